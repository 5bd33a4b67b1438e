// The behaviour that the check box and the option button share: a 13 × 13 glyph that follows
// the pointer (a mouse move sets the hover flag, a 1 ms timer polls until the pointer has
// left), the mouse state "down" between press and release, the space bar acting as a click,
// repaints on focus changes and a size that snaps back to the glyph's. Each control adds its
// value, its click and its painter.
#pragma once

#include <string>
#include <string_view>

#include "controls/property_write.h"
#include "host/intrinsics.h"

namespace vl {

// The looks of an XP-style glyph control, tested in this order: disabled, normal, hot (pointer
// over the control), pressed (mouse button down over it, or space bar held).
enum class GlyphLook { Normal, Hot, Pressed, Disabled };

// Run-time state of a glyph control; none of it is stored.
struct GlyphInput {
  bool hover = false;       // the pointer is over the control
  std::string mouse_state;  // "down" from a mouse-button press on the control until its release
  bool key_down = false;    // the space bar is held while the control has the focus
  bool mouse_down() const { return mouse_state == kMouseDown; }
  static constexpr std::string_view kMouseDown = "down";
};

// A mouse move (in the control's pixels) counts as over the control with inclusive bounds:
// x equal to the surface's width, or y equal to its height, still counts.
bool over_on_mouse_move(float x, float y, int scale_width, int scale_height);
// A timer tick counts the pointer as over the control only when the window under it is the
// control's own and it lies strictly inside the window rectangle (right and bottom exclusive
// as GetWindowRect gives them, so the rightmost column and bottom row count and the leftmost
// column and top row do not).
bool over_on_tick(host::Handle under_cursor, host::Handle own, const Rect& window,
                  host::Point cursor);

class GlyphControl : public host::UserControl {
 public:
  ~GlyphControl() override;

  // Paints the glyph for the current value and look. Reports its own failures.
  virtual void Redraw() = 0;

  // --- Host events ---
  void on_click() override;
  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_move(int button, int shift, float x, float y) override;
  void on_mouse_up(int button, int shift, float x, float y) override;
  void on_key_down(int key, int shift) override;
  void on_key_up(int key, int shift) override;
  void on_got_focus() override;
  void on_lost_focus() override;
  void on_resize() override;
  // The one action, "click", does what a click does.
  bool accessible_action(int index) override;

  // --- For tests ---
  const GlyphInput& input() const { return m_input; }
  bool hover_timer_running() const { return Timer1.TimerEnabled(); }
  host::Timer& hover_timer() { return Timer1; }

 protected:
  // `object` names the control in error reports ("ctlCheck"); it must outlive the control.
  GlyphControl(std::string_view object, int glyph_width, int glyph_height);

  // The steps of a write of Value or BackColor: report the change, then repaint the glyph,
  // even when the value is the stored one. A host shows the current look that way (a box
  // disabled since its last repaint), and a click clears the buttons of its group that are
  // clear already, each with its report and repaint.
  WriteSteps redraw_after_report() {
    return {Then::ReportRepaint, [this] { Redraw(); }, {}, true};
  }

  // The click of the control (mouse click or released space bar).
  virtual void UserControl_Click() = 0;
  // The hover timer's tick.
  void Timer1_Timer();

  std::string_view m_object;
  GlyphInput m_input;
  host::Timer& Timer1;

 private:
  int m_glyph_width;
  int m_glyph_height;
};

}  // namespace vl
