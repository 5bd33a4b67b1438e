// ctlSlider: the library's slider (track bar) in the XP look: a sunken channel across the
// control with a thumb on it, and the value written to the right of it. The value runs from
// Min to Max in whole steps of Step from Min. The user drags the thumb, clicks the channel
// (the thumb moves a page towards the click), or uses the keys: Left/Down and Right/Up one
// step, PageDown/PageUp a page (a tenth of the range, at least a step), Home and End the ends;
// the mouse wheel a step a notch.
#pragma once

#include <cstdint>
#include <string>

#include "host/intrinsics.h"

namespace vl {

struct SliderRange {
  double min = 0, max = 100, step = 1;
};

// The value held to the range and put on the nearest step from Min (Max itself is always
// reachable, also when the range is no whole number of steps).
double slider_snap(double value, const SliderRange& range);
// A page: a tenth of the range rounded to steps, at least one step.
double slider_page(const SliderRange& range);
// The value after a key (vk codes; PageUp 33, PageDown 34); the same value for other keys.
double slider_key(double value, int key, const SliderRange& range);

// The looks of the thumb, tested in this order: disabled, pressed (dragged), hot, normal.
enum class SliderLook { Normal, Hot, Pressed, Disabled };
SliderLook slider_look(bool enabled, bool dragging, bool hover);

// Where the parts stand in a control of width × height with a value text `text_width` wide.
struct SliderGeometry {
  Rect channel;  // the sunken line
  Rect thumb;
  int text_left = 0;                      // where the value is written
  int travel_left = 0, travel_right = 0;  // the thumb's centre runs between these
};
inline constexpr int kSliderThumbWidth = 11;
inline constexpr int kSliderChannelHeight = 4;
inline constexpr int kSliderTextGap = 6;
SliderGeometry slider_geometry(int width, int height, int text_width, double value,
                               const SliderRange& range);
// The value under x of the thumb's centre, snapped.
double slider_value_at(int x, const SliderGeometry& g, const SliderRange& range);

struct SliderState {
  double value = 0;
  SliderRange range;
  SliderLook look = SliderLook::Normal;
  bool focused = false;
  std::int16_t scheme = 0;
};
void paint_slider(Surface& s, const SliderState& state, const Font& font, Color fore);

class ctlSlider : public host::UserControl {
 public:
  ctlSlider();

  double Value() const { return m_value; }
  // Snapped to the range; repaints when it changes.
  void SetValue(double value);
  const SliderRange& Range() const { return m_range; }
  void SetRange(const SliderRange& range);
  void SetColorStyle(std::int16_t style);
  void SetFont(FontRef font);
  void SetForeColor(Color c);
  // The widest value text the range shows, in pixels of the font.
  int value_text_width() const;

  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_move(int button, int shift, float x, float y) override;
  void on_mouse_up(int button, int shift, float x, float y) override;
  void on_key_down(int key, int shift) override;
  // A notch away from the user moves the thumb a step up, towards the user a step down.
  bool on_mouse_wheel(int steps) override;
  bool takes_arrows() const override { return true; }
  void on_got_focus() override { Redraw(); }
  void on_lost_focus() override;
  void on_resize() override { Redraw(); }
  void SetEnabled(bool e) override;
  void describe(host::AccessibleInfo& info) const override;

  void Redraw();

 private:
  SliderGeometry geometry() const;
  double m_value = 0;
  SliderRange m_range;
  bool m_dragging = false;
  bool m_hover = false;
  int m_grab_offset = 0;  // where the thumb was taken, from its centre
  std::int16_t m_scheme = 0;
  FontRef m_font;
  Color m_fore = 0;
};

}  // namespace vl
