// ctlScrollBar: a vertical scroll bar in the XP look, beside a box's message when the message
// is taller than the screen leaves room for. Its value runs from 0 to Max (pixels of the
// message hidden above the view); it takes the keyboard focus, so the arrow keys move it.
#pragma once

#include <functional>

#include "host/intrinsics.h"

namespace vl {

// The parts of a vertical scroll bar, top to bottom.
enum class ScrollPart { None, UpArrow, PageUp, Thumb, PageDown, DownArrow };

// Where the parts of a bar of this size lie (pixels of the bar): the arrows are square at
// either end, the thumb as long as the view's share of the whole (at least kLeastThumb) and
// placed by the value's share of Max.
struct ScrollGeometry {
  int width = 0, height = 0;
  int arrow = 0;  // height of each arrow button
  int thumb_top = 0, thumb_height = 0;
  ScrollPart part_at(int y) const;
};
inline constexpr int kLeastThumb = 8;
ScrollGeometry scroll_geometry(int width, int height, int value, int max, int page,
                               int least_thumb = kLeastThumb);

// What one input does to the value, as the control's event table reads:
//   press on the up arrow     value - small      press on the down arrow   value + small
//   press above the thumb     value - page       press below the thumb     value + page
//   Up / Down key             value -+ small     PageUp / PageDown key     value -+ page
//   Home / End key            0 / Max            drag of the thumb         by the pointer
// and every result is clamped to 0 .. Max.
int scroll_step(int value, int max, int delta);

class ctlScrollBar : public host::Widget {
 public:
  std::string_view kind() const override { return "ScrollBar"; }

  int Value() const { return m_value; }
  // Clamped to 0 .. Max; calls Change when it moved; repaints.
  void SetValue(int v);
  int Max() const { return m_max; }
  void SetRange(int max, int page, int small);
  int LargeChange() const { return m_page; }
  int SmallChange() const { return m_small; }
  std::function<void(int value)> Change;

  bool accepts_focus() const override { return true; }
  bool takes_arrows() const override { return true; }
  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_move(int button, int shift, float x, float y) override;
  void on_mouse_up(int button, int shift, float x, float y) override;
  void on_key_down(int key, int shift) override;
  bool on_mouse_wheel(int steps) override;
  void on_got_focus() override { Redraw(); }
  void on_lost_focus() override { Redraw(); }
  void on_resize() override { Redraw(); }

  void Redraw();

 private:
  ScrollGeometry geometry() const;

  int m_value = 0, m_max = 0, m_page = 1, m_small = 1;
  ScrollPart m_pressed = ScrollPart::None;
  int m_grab = 0;  // where in the thumb the pointer took it
};

// Paints a bar of the surface's size: track, arrow buttons and thumb in the XP look; the
// pressed part darker, a focused bar with a dotted line inside its thumb.
void paint_scroll_bar(Surface& s, const ScrollGeometry& g, ScrollPart pressed, bool focused);

}  // namespace vl
