// A form: a top-level window with a dialog frame, a caption, a system menu and controls.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "host/cell_view.h"
#include "host/intrinsics.h"

namespace vl::host {

// A form: a top-level window with a dialog frame, a caption, a system menu and controls.
class Form : public Widget {
 public:
  Form();
  ~Form() override;
  std::string_view kind() const override { return "Form"; }

  // The form loads on first use: every public operation below loads it first (Form_Load).
  void ensure_loaded();
  bool loaded() const { return m_loaded; }

  const std::string& Caption();
  void SetCaption(std::string c);
  Color BackColor();
  void SetBackColor(Color c);  // fills the client area, as Cls does
  Color ForeColor();
  void SetForeColor(Color c);
  FontRef Font();
  void SetFont(FontRef f);
  ScaleMode scale_mode = ScaleMode::Pixels;
  float ScaleWidth();
  float ScaleHeight();
  // Outer rectangle in twips, frame included.
  float FormLeft();
  float FormTop();
  float FormWidth();
  float FormHeight();
  void SetFormLeft(float twips);
  void SetFormTop(float twips);
  void SetFormWidth(float twips);
  void SetFormHeight(float twips);
  // Client size in pixels.
  int client_width() const { return rect().width(); }
  int client_height() const { return rect().height(); }

  // The system menu's close command; without it the close button and Alt+F4 do nothing.
  int system_menu_items() const { return m_menu_items; }
  void remove_system_menu_items_from(int position);  // RemoveMenu by position, count down
  bool has_close_command() const { return m_menu_items >= 7; }

  // Shows the form; modal waits in a nested event loop until the form is unloaded.
  void Show(bool modal = false);
  void Hide();
  // Unloads the form: Form_QueryUnload(mode), then Form_Unload and removal of all controls'
  // windows. Mode 0 is the title bar's close command, 1 code.
  void Unload(int unload_mode = 1);
  // The close command of the title bar or Alt+F4: ignored when the close command was removed.
  void request_close();
  bool modal() const { return m_modal; }
  // A window of another program this form belongs to (an X11 window id; 0: none): the
  // window system keeps the form above it as its dialog.
  std::uint64_t native_parent = 0;
  bool is_shown() const { return m_shown; }

  // Every control on the form in creation order (not those inside user controls).
  std::vector<Widget*> Controls();
  Widget* find_control(std::string_view name, int index = -1);

  Widget* focused() const { return m_focus; }
  void set_focus_to(Widget* w);
  // The first visible, enabled widget marked Default / Cancel.
  Widget* default_button();
  Widget* cancel_button();
  // Tab order: focusable widgets, depth first in creation order.
  std::vector<Widget*> tab_order();

  // Form events.
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_QueryUnload(int& /*cancel*/, int /*unload_mode*/) {}
  virtual void Form_Unload() {}
  virtual void Form_Paint() {}
  // A key the form may take before its focused control, after Enter, Esc, Tab and access keys
  // were decided (a box that scrolls takes PageUp and PageDown). Returns whether it used it.
  virtual bool form_key(int /*vkey*/, int /*shift*/) { return false; }
  // The keyboard focus has moved to `now` (null: to no control).
  virtual void focus_moved(Widget* /*now*/) {}

  // The form laid out in cells for a terminal whose client area may be at most this many
  // columns wide; nothing when the form has no cell view of its own (the terminal then shows
  // its caption, labels and buttons). A view without cells asks the terminal to wait. A form
  // taller than max_rows (0: no limit) may scroll its content within that height.
  virtual std::optional<CellBox> cell_box(int /*max_columns*/, int /*max_rows*/ = 0) {
    return std::nullopt;
  }

  // Composes the whole window (frame, client area, controls) into one picture.
  Picture render(bool with_frame = true);
  // The client pixels of one rectangle (client coordinates, inside the client area), composed
  // as render(false) composes them.
  Picture render_area(const Rect& area);
  // The same at the device scale its surfaces were made at (device_quarters): the picture a
  // screen of that scale shows, render's own at scale 1.
  Picture render_device(bool with_frame = true);
  // A dialog named by its caption.
  void describe(AccessibleInfo& info) const override;
  // The owner whose input this modal form blocks (a form shown modally blocks all others).
  bool fixed_border = true;
  // The form's icon in the window system's title bar and task list (with a mask, black where
  // the icon is opaque; no mask: all of it opaque).
  PictureRef window_icon, window_icon_mask;
  // The same icon and mask drawn at size × size pixels, for window systems that take several
  // sizes (kept by the caller for the run); empty: only the one picture.
  std::function<std::pair<const Picture*, const Picture*>(int size)> window_icon_at;

 protected:
  ScaleMode child_scale() const override { return scale_mode; }

 private:
  friend class Host;
  Surface composed(bool with_frame);
  bool m_loaded = false;
  bool m_loading = false;
  bool m_shown = false;
  bool m_modal = false;
  bool m_unloading = false;
  std::string m_caption;
  Color m_fore = 0x80000012;
  FontRef m_font;
  Widget* m_focus = nullptr;
  int m_menu_items = 7;  // Restore, Move, Size, Minimize, Maximize, separator, Close
  Point m_pos;           // outer top-left on the screen, pixels
};

}  // namespace vl::host
