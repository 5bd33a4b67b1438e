// ctlCombo: the library's drop-down list in the XP look: a white field in the scheme's thin
// frame showing the chosen row, with the XP drop button (a rounded face with a chevron) at its
// right end. Opened, the list of rows drops below the field, over what stands there, as many
// rows as fit in the window below (at most kComboDropRows), with a scroll bar when there are
// more.
//
// Keys, closed: Up/Down choose the row before or after, Home/End the first and last, a letter
// the next row starting with it, Alt+Down or F4 open. Open: Up/Down, PageUp/PageDown,
// Home/End move the highlight, Enter or Alt+Up or F4 choose it and close, Esc closes and keeps
// the row chosen before. Mouse: a click on the field or the button opens or closes it, a click
// on a row chooses it and closes, the wheel moves the choice (closed) or the view (open).
//
// With Edit, the field is a text box the user may type into: the value is the text typed,
// and its index the row of that exact text (-1 for a text of the user's own). Choosing a row
// puts its text into the field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/ctl_list.h"
#include "host/intrinsics.h"

namespace vl {

inline constexpr int kComboButtonWidth = 17;
inline constexpr int kComboDropRows = 8;

// The looks of the drop button, tested in this order: disabled, pressed (open), hot, normal.
enum class ComboLook { Normal, Hot, Pressed, Disabled };
ComboLook combo_look(bool enabled, bool open, bool hover);

// Where the parts of a combo stand: the field is `field_height` high at the top, the drop
// list (when open) below it.
struct ComboGeometry {
  Rect field;   // the whole field, frame included
  Rect text;    // where the chosen text is written
  Rect button;  // the drop button
  Rect drop;    // the opened list, frame included; empty when closed
};
ComboGeometry combo_geometry(int width, int field_height, int drop_height);
// How tall the opened list is: its rows (at most kComboDropRows) and frame, held to `room`
// (the window's pixels below the field), at least one row.
int combo_drop_height(int rows, int row_height, int room);

struct ComboPaint {
  std::string text;  // the field's text
  ComboLook look = ComboLook::Normal;
  bool focused = false;
  bool editable = false;  // an Edit combo's text box paints the text itself
  std::int16_t scheme = 0;
  Color fore = 0;
};
// Paints field and button onto the surface's top `g.field.height()` rows.
void paint_combo_field(Surface& s, const ComboGeometry& g, const ComboPaint& p, const Font& font);

class ctlCombo : public host::UserControl {
 public:
  ctlCombo();

  void SetRows(std::vector<std::vector<std::string>> rows);
  void SetEditable(bool edit);
  bool Editable() const { return m_edit != nullptr; }
  // An Edit combo's text box (it takes the focus and the typing); null for the others.
  host::TextBox* edit_box() const { return m_edit; }
  // The chosen row, -1 for none (an Edit combo's own text).
  int Index() const;
  void SetIndex(int row);
  // The text the field shows: the chosen row's (cells joined by ";"), or what was typed.
  std::string Text() const;
  void SetText(const std::string& text);
  bool IsOpen() const { return m_open; }
  void Open();
  // Closes the list; with `choose` the highlighted row becomes the chosen one.
  void Close(bool choose);
  const ListState& rows() const { return m_list; }
  void SetColorStyle(std::int16_t style);
  void SetFont(FontRef font);
  void SetForeColor(Color c);
  ComboGeometry geometry() const;
  // The height of a row of the opened list.
  int row_height() const;
  // The field's own height: the control is this tall while closed.
  int field_height() const { return m_field_height; }

  bool accepts_focus() const override { return m_edit == nullptr; }
  bool takes_arrows() const override { return true; }
  bool wants_return() const override { return m_open; }
  bool wants_escape() const override { return m_open; }
  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_move(int button, int shift, float x, float y) override;
  bool on_mouse_wheel(int steps) override;
  void on_key_down(int key, int shift) override;
  void on_key_press(int ascii, std::string_view utf8) override;
  void on_got_focus() override { Redraw(); }
  void on_lost_focus() override;
  void on_resize() override;
  void SetEnabled(bool e) override;
  void describe(host::AccessibleInfo& info) const override;
  bool describe_row(int row, host::AccessibleInfo& info) const override;
  bool choose_row(int row) override;
  bool paints_on_render() const override { return true; }
  void on_paint() override;

  void Redraw();
  // The keys the Edit field hands on (arrows, F4, Enter and Esc while open).
  bool field_key(int key, int shift);

 private:
  int drop_room() const;
  void move_highlight(int row);
  void choose(int row);
  ListState m_list;        // the rows; current is the highlighted row while open
  int m_chosen = -1;       // the chosen row
  std::string m_own_text;  // an Edit combo's text of the user's own
  bool m_open = false;
  bool m_hover = false;
  bool m_dirty = true;
  int m_field_height = 21;
  host::TextBox* m_edit = nullptr;
  std::int16_t m_scheme = 0;
  FontRef m_font;
  Color m_fore = 0;
  std::u32string m_typed;
  std::uint64_t m_typed_at = 0;
};

}  // namespace vl
