// Rendering one control alone. The looks are set as the event handlers leave the controls'
// state (pointer over the control, mouse button down, space bar held, disabled), and then the
// control repaints itself once, so each look is exactly what the control shows for it.
#include "render_controls.h"

#include <memory>

#include "controls/check_glyphs.h"
#include "controls/ctl_check.h"
#include "controls/ctl_option.h"
#include "controls/ctl_text.h"
#include "controls/glyph_control.h"
#include "controls/option_glyphs.h"
#include "host/form.h"

namespace vlcli {

namespace {

struct KindName {
  ControlKind kind;
  std::string_view name;
};
constexpr KindName kKinds[] = {
    {ControlKind::Button, "button"},
    {ControlKind::Check, "check"},
    {ControlKind::Option, "option"},
    {ControlKind::Text, "text"},
};

// The box's default font, which its buttons and text fields show.
constexpr std::string_view kBoxFontName = "Tahoma";
constexpr double kBoxFontSize = 8.25;
vl::FontRef box_font() { return vl::make_font(std::string(kBoxFontName), kBoxFontSize); }

constexpr std::string_view kButtonSizeText = "Wiederholen";  // the widest caption of the sets
constexpr int kButtonWidthAllowance = 12;
constexpr int kButtonHeightAllowance = 9;
constexpr int kTextFieldWidth = 100;
constexpr int kTextFieldHeightAllowance = 4;

constexpr vl::Color kButtonFace = 0x8000000F;  // the default background of the box and the glyphs
constexpr vl::Color kWhite = 0xFFFFFF;         // the text field's default background

// The input state that the events of a look leave a glyph control in. A held space bar
// presses the control wherever the pointer is; a mouse button held after the pointer has
// left shows the normal glyph.
vl::GlyphInput glyph_input(vl::ButtonLook look) {
  vl::GlyphInput in;
  switch (look) {
    case vl::ButtonLook::Hot: in.hover = true; break;
    case vl::ButtonLook::Pressed:
      in.hover = true;
      in.mouse_state = vl::GlyphInput::kMouseDown;
      break;
    case vl::ButtonLook::PressedAway: in.mouse_state = vl::GlyphInput::kMouseDown; break;
    case vl::ButtonLook::Space: in.key_down = true; break;
    case vl::ButtonLook::Normal:
    case vl::ButtonLook::Disabled: break;
  }
  return in;
}

// The check box and the option button with their input state set from outside; the repaint
// is the control's own.
template <class Control>
class GlyphSample final : public Control {
 public:
  void show(const vl::GlyphInput& input) {
    this->m_input = input;
    this->Redraw();
  }
};

// Prepares a glyph control as a sample asks; the size goes through the control, which keeps
// its glyph's size whatever it is given.
template <class Control>
vl::Picture render_glyph(GlyphSample<Control>& control, const ControlSample& sample) {
  control.Name = std::string(kind_name(sample.kind));
  if (sample.width && sample.height) control.set_rect({0, 0, *sample.width, *sample.height});
  if (sample.look == vl::ButtonLook::Disabled) control.SetEnabled(false);
  control.show(glyph_input(sample.look));
  return control.surface().device_picture();
}

vl::Picture render_button(const ControlSample& sample) {
  vl::ButtonSample b;
  b.scheme = sample.scheme;
  b.look = sample.look;
  b.focus = sample.focus;
  b.is_default = sample.is_default;
  b.caption = sample.caption;
  const PixelSize size = default_button_size();
  b.width = sample.width.value_or(size.width);
  b.height = sample.height.value_or(size.height);
  b.fore_color = sample.fore_color.value_or(0);
  // CornerColor takes the container's BackColor unless it is set.
  b.corner_color = sample.corner_color.value_or(sample.back_color.value_or(kButtonFace));
  b.font = box_font();
  return vl::render_button_sample(b);
}

vl::Picture render_check(const ControlSample& sample) {
  GlyphSample<vl::ctlCheck> check;
  check.InitProperties();
  check.SetBackColor(sample.back_color.value_or(kButtonFace));
  check.SetValue(sample.check_value);
  return render_glyph(check, sample);
}

vl::Picture render_option(const ControlSample& sample) {
  GlyphSample<vl::ctlOption> option;
  option.InitProperties();
  option.SetBackColor(sample.back_color.value_or(kButtonFace));
  option.SetValue(sample.option_value);
  return render_glyph(option, sample);
}

// The text field lives on a form of its own size, which composes its border pieces and inner
// text box as a box does. With the focus the inner text box selects its text, as on entry.
vl::Picture render_text(const ControlSample& sample) {
  const PixelSize own = default_text_size();
  const int w = sample.width.value_or(own.width), h = sample.height.value_or(own.height);
  vl::host::Form form;
  form.scale_mode = vl::host::ScaleMode::Twips;  // a box sizes its fields in twips
  form.set_rect({0, 0, w, h});
  auto& field = form.add(std::make_unique<vl::ctlText>());
  field.Name = "Text";
  field.InitProperties();
  field.SetFont(box_font());
  field.SetForeColor(sample.fore_color.value_or(0));
  field.SetBackColor(sample.back_color.value_or(kWhite));
  field.SetColorStyle(sample.scheme);
  field.SetText(sample.text);
  field.Move(0, 0, float(w * vl::TwipsPerPixel), float(h * vl::TwipsPerPixel));
  if (sample.look == vl::ButtonLook::Disabled) field.SetEnabled(false);
  if (sample.focus) form.set_focus_to(&field.Text1);
  return form.render_device(false);
}

}  // namespace

std::optional<ControlKind> parse_kind(std::string_view name) {
  for (const KindName& k : kKinds)
    if (k.name == name) return k.kind;
  return std::nullopt;
}

std::string_view kind_name(ControlKind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.name;
  return {};
}

bool kind_has_look(ControlKind kind, vl::ButtonLook look) {
  if (kind != ControlKind::Text) return true;
  return look == vl::ButtonLook::Normal || look == vl::ButtonLook::Disabled;
}

PixelSize default_button_size() {
  const vl::FontRef font = box_font();
  return {vl::text_width(*font, kButtonSizeText) + kButtonWidthAllowance,
          vl::text_height(*font) + kButtonHeightAllowance};
}

PixelSize default_text_size() {
  return {kTextFieldWidth, vl::text_height(*box_font()) + kTextFieldHeightAllowance};
}

PixelSize default_size(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button: return default_button_size();
    case ControlKind::Text: return default_text_size();
    case ControlKind::Check: return {vl::kCheckGlyphSize, vl::kCheckGlyphSize};
    case ControlKind::Option: return {vl::kOptionGlyphSize, vl::kOptionGlyphSize};
  }
  return {};
}

vl::Picture render_control(const ControlSample& sample) {
  switch (sample.kind) {
    case ControlKind::Button: return render_button(sample);
    case ControlKind::Check: return render_check(sample);
    case ControlKind::Option: return render_option(sample);
    case ControlKind::Text: return render_text(sample);
  }
  return {};
}

}  // namespace vlcli
