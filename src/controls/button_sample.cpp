// Rendering one push button in a chosen look, without a window around it.
#include "controls/button_sample.h"

#include "controls/ctl_button.h"

namespace vl {

namespace {

struct LookEntry {
  ButtonLook look;
  std::string_view name;
};
constexpr LookEntry kLooks[] = {
    {ButtonLook::Normal, "normal"},   {ButtonLook::Hot, "hot"},
    {ButtonLook::Pressed, "pressed"}, {ButtonLook::PressedAway, "pressed-away"},
    {ButtonLook::Space, "space"},     {ButtonLook::Disabled, "disabled"},
};

constexpr std::string_view kSampleFontName = "Tahoma";
constexpr double kSampleFontSize = 8.25;

// The flags as the events of each look leave them: a mouse press sets the frame flag, and the
// space bar reaches only the focused button, whose focus set the frame flag too.
ButtonFlags flags_for(const ButtonSample& sample) {
  ButtonFlags f;
  f.frame = sample.focus || sample.is_default;
  f.default_flag = sample.is_default;
  switch (sample.look) {
    case ButtonLook::Normal:
    case ButtonLook::Disabled: break;
    case ButtonLook::Hot: f.hover = f.hover_look = true; break;
    case ButtonLook::Pressed:
      f.mouse_state = ButtonFlags::kMouseDown;
      f.hover = f.hover_look = f.frame = true;
      break;
    case ButtonLook::PressedAway:
      f.mouse_state = ButtonFlags::kMouseDown;
      f.frame = true;
      break;
    case ButtonLook::Space:
      f.mouse_state = ButtonFlags::kMouseDown;
      f.key = f.frame = true;
      break;
  }
  return f;
}

}  // namespace

std::string_view look_name(ButtonLook look) {
  for (const LookEntry& e : kLooks)
    if (e.look == look) return e.name;
  return {};
}

std::optional<ButtonLook> parse_button_look(std::string_view name) {
  for (const LookEntry& e : kLooks)
    if (e.name == name) return e.look;
  return std::nullopt;
}

Picture render_button_sample(const ButtonSample& sample) {
  ctlButton button;
  button.Name = "Sample";
  button.set_rect({0, 0, sample.width, sample.height});
  button.InitProperties();
  button.SetCaption(sample.caption);
  button.SetFont(sample.font ? sample.font
                             : make_font(std::string(kSampleFontName), kSampleFontSize));
  button.SetForeColor(sample.fore_color);
  button.SetPicture(sample.picture);
  button.SetColorStyle(sample.scheme);
  button.SetCornerColor(sample.corner_color);
  button.SetMoveCaptionAtDown(sample.move_caption_at_down);
  if (sample.look == ButtonLook::Disabled) button.SetEnabled(false);
  button.set_flags(flags_for(sample));
  button.Redraw();
  return button.surface().device_picture();
}

}  // namespace vl
