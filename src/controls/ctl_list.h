// ctlList: the library's list box in the XP look: a white box in the scheme's thin frame with
// one line per row, the chosen row in the highlight colour, a vertical scroll bar at the right
// when the rows do not fit. With columns, a header of the column names stands above the rows
// and each row shows its cells in columns of equal width. A multi list has a check box at the
// start of each row: its value is the ticked rows, while the highlighted row only marks where
// the keys act.
//
// Only the rows in view are measured and drawn, so a list of many thousand rows costs no more
// to paint than one of ten.
//
// Keys: Up/Down a row, PageUp/PageDown a page, Home/End the first and last row, a typed letter
// the next row that starts with the letters typed (within a second of each other), Space ticks
// or clears the row of a multi list. Mouse: a click chooses a row (on the check box of a multi
// list it ticks it), the wheel scrolls three rows a notch, the scroll bar works as everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/ctl_scroll_bar.h"
#include "host/intrinsics.h"

namespace vl {

inline constexpr int kListScrollBarWidth = 17;
inline constexpr int kListRowPadding = 3;  // a row is the font's line and this much
inline constexpr int kListHeaderPadding = 6;
inline constexpr int kListTextIndent = 3;
inline constexpr int kListCheckGap = 3;  // around a multi list's check box
inline constexpr int kListWheelRows = 3;
inline constexpr std::uint64_t kListTypeAheadPause = 1000;  // ms until typed letters start anew

// The rows and where the user stands in them; no pixels.
struct ListState {
  std::vector<std::vector<std::string>> rows;  // each row's cells
  std::vector<std::string> columns;            // the header; empty for none
  bool multi = false;
  int current = -1;          // the highlighted row; a single list's value; -1 none
  int top = 0;               // the first row in view
  std::vector<char> ticked;  // multi: one per row

  int count() const { return int(rows.size()); }
  // The chosen rows, ascending: the ticked ones of a multi list, the current one of a single.
  std::vector<std::int32_t> chosen() const;
  // Ticks exactly these rows (multi) or makes the first of them current (single; none: -1).
  void choose(const std::vector<int>& rows);
};

// The row a key moves to from `current` with `page` rows in view (vk codes); -1 stays -1
// except for keys that go somewhere. Other keys give `current`.
int list_key_target(int current, int count, int key, int page);
// The first row from `from` on (wrapping) whose first cell starts with `prefix`, letter case
// aside; -1 when none does.
int list_find_prefix(const ListState& state, std::u32string_view prefix, int from);
// The first row in view after `row` was brought into a view of `page` rows starting at `top`.
int list_top_for(int row, int top, int page, int count);

// Where the parts stand in a list of width × height.
struct ListGeometry {
  Rect inner;   // inside the frame
  Rect header;  // empty for none
  Rect rows;    // where the rows are drawn
  Rect bar;     // the scroll bar; empty when the rows fit
  int row_height = 1;
  int page = 1;  // whole rows in view (at least 1)
  int column_width(int columns) const {
    return columns > 0 ? rows.width() / columns : rows.width();
  }
  // The row under y (pixels of the control), -1 outside the rows.
  int row_at(int y, int top, int count) const;
};
ListGeometry list_geometry(int width, int height, int line_height, bool header, int count);
// The scroll bar's geometry for this state (its pixels from the bar's top left).
ScrollGeometry list_bar_geometry(const ListGeometry& g, const ListState& state);

// How row `row` reads to a screen reader: a list item named by its cells, selectable,
// selected when it is `selected` (where the keys act), checkable and checked in a multi list;
// placed where it is drawn (`rows`: the rows' rectangle, `row_height` each row's), without a
// size while out of view. False for no such row.
bool describe_list_row(const ListState& state, int row, int selected, const Rect& rows,
                       int row_height, host::AccessibleInfo& info);

struct ListLook {
  std::int16_t scheme = 0;
  bool focused = false;
  bool enabled = true;
  Color fore = 0;
};
void paint_list(Surface& s, const ListState& state, const ListGeometry& g, const ListLook& look,
                const Font& font);

class ctlList : public host::UserControl {
 public:
  ctlList();

  const ListState& state() const { return m_state; }
  void SetRows(std::vector<std::vector<std::string>> rows, std::vector<std::string> columns,
               bool multi);
  // Ticks these rows (multi) or chooses the first of them (single).
  void Choose(const std::vector<int>& rows);
  std::vector<std::int32_t> Chosen() const { return m_state.chosen(); }
  // The chosen rows' texts, a row's cells joined by ";".
  std::vector<std::string> ChosenTexts() const;
  void SetColorStyle(std::int16_t style);
  void SetFont(FontRef font);
  void SetForeColor(Color c);
  ListGeometry geometry() const;

  bool accepts_focus() const override { return true; }
  bool takes_arrows() const override { return true; }
  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_move(int button, int shift, float x, float y) override;
  void on_mouse_up(int button, int shift, float x, float y) override;
  bool on_mouse_wheel(int steps) override;
  void on_key_down(int key, int shift) override;
  void on_key_press(int ascii, std::string_view utf8) override;
  void on_got_focus() override { Redraw(); }
  void on_lost_focus() override;
  void on_resize() override { Redraw(); }
  void SetEnabled(bool e) override;
  void describe(host::AccessibleInfo& info) const override;
  bool describe_row(int row, host::AccessibleInfo& info) const override;
  bool choose_row(int row) override;

  // Marks the list for painting: it paints when its window is composed next, once for all
  // the changes since (setting a list up changes it six times).
  void Redraw();
  bool paints_on_render() const override { return true; }
  void on_paint() override;

 private:
  void move_to(int row);
  void scroll_to(int top);
  void toggle(int row);
  void press_bar(ScrollPart part, int y);
  ListState m_state;
  std::int16_t m_scheme = 0;
  FontRef m_font;
  Color m_fore = 0;
  ScrollPart m_bar_pressed = ScrollPart::None;
  int m_bar_grab = 0;  // where in the thumb the pointer took it
  bool m_dirty = true;
  std::u32string m_typed;
  std::uint64_t m_typed_at = 0;
};

}  // namespace vl
