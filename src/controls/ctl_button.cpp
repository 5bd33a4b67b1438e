// ctlButton: properties, loading and saving, and the event table. The painter draws what the
// flags say; this file only decides the flags and when to repaint.
//
//   event            condition                  effect
//   mouse press      not D, not right alone     take focus; F; M; D; DrawAdded; repaint
//   mouse move       —                          no button: clear D; first hot move repaints;
//                                               start timer; frame orange (D or M) / blue (F)
//   mouse release    —                          clear D; repaint; with F: orange (M) / blue
//   host click       —                          Click
//   key down/up      space                      D and K / clear both, repaint, Click
//   access key       13, 27                     Click
//   access key       other, with both Alt keys  F; repaint; Click
//   got / lost focus —                          F, blue frame, repaint / clear F and D, repaint
//   ambient change   "DisplayAsDefault"         default flag = Default; then F follows it
//   hover tick       —                          M while the pointer is strictly inside
#include "controls/ctl_button.h"

#include "host/host.h"
#include "host/system/utf8.h"

#include "msgbox/bas_msg_input.h"
#include "services/error_trap.h"

namespace vl {

namespace {

constexpr std::string_view kObject = "ctlButton";
constexpr std::int32_t kHoverInterval = 1;  // ms: the pointer is polled while it is over the button
constexpr int kSpaceKey = host::vk::Space;
// The font the designer gave lblFont; the container's font replaces it when loading.
constexpr std::string_view kDesignerFontName = "Verdana";
constexpr double kDesignerFontSize = 9.75;

Trap trap(std::string_view procedure) { return Trap{kObject, Kind::UserControl, procedure}; }

// A number stored for a signed 16-bit property: out of range is an overflow, as the run time has
// it.
std::int16_t to_int16(std::int32_t v) {
  if (v < INT16_MIN || v > INT16_MAX) raise(err::Overflow);
  return static_cast<std::int16_t>(v);
}

}  // namespace

ctlButton::ctlButton() : tmrMouseIn(add(std::make_unique<host::Timer>())) {
  tmrMouseIn.Name = "tmrMouseIn";
  tmrMouseIn.SetInterval(kHoverInterval);
  tmrMouseIn.Tick = [this](int) { tmrMouseIn_Timer(); };
  lblFont.Font = make_font(std::string(kDesignerFontName), kDesignerFontSize);
  m_scale = host::ScaleMode::Pixels;
}

ctlButton::~ctlButton() { tmrMouseIn.Tick = nullptr; }

// ---------------------------------------------------------------- properties

// Every value read while loading goes through its setter and reports its change, equal to
// the stored one or not; the repaints it asks for do nothing until loading ends.
WriteSteps ctlButton::steps(Then then, std::function<void()> apply) {
  return {then, [this] { Redraw(); }, std::move(apply), m_flags.loading};
}

void ctlButton::SetCaption(std::string caption) {
  Trap t = trap("Caption");
  write_property(t, *this, "Caption", m_caption, std::move(caption),
                 steps(Then::RepaintReport, [this] {
                   Label1.caption = m_caption;
                   AccessKeys = GetAccessKey(m_caption);
                 }));
}

void ctlButton::SetFont(FontRef font) {
  Trap t = trap("Font");
  write_property(t, *this, "Font", m_font, CloneFont(font),
                 steps(Then::RepaintReport, [this] { SetUCFont(surface(), m_font); }));
}

void ctlButton::SetForeColor(Color color) {
  Trap t = trap("ForeColor");
  write_property(t, *this, "ForeColor", m_fore_color, color, steps(Then::ReportRepaint));
}

void ctlButton::SetPicture(PictureRef picture) {
  Trap t = trap("Picture");
  // Image1 takes the picture only while the button is enabled; it keeps the older size else.
  write_property(t, *this, "Picture", m_picture, std::move(picture),
                 steps(Then::RepaintReport, [this] {
                   if (!Enabled()) return;
                   Image1.width = m_picture ? m_picture->Width() : 0;
                   Image1.height = m_picture ? m_picture->Height() : 0;
                 }));
}

void ctlButton::SetColorStyle(std::int16_t style) {
  Trap t = trap("ColorStyle");
  write_property(t, *this, "ColorStyle", m_color_style, style, steps(Then::RepaintReport));
}

void ctlButton::SetCornerColor(Color color) {
  Trap t = trap("CornerColor");
  write_property(t, *this, "CornerColor", m_corner_color, color, steps(Then::RepaintReport));
}

void ctlButton::SetMoveCaptionAtDown(bool move) {
  Trap t = trap("MoveCaptionAtDown");
  write_property(t, *this, "MoveCaptionAtDown", m_move_caption_at_down, move, steps(Then::Report));
}

std::int32_t ctlButton::hwnd() const {
  std::int32_t handle = 0;
  Trap t = trap("hwnd");
  t([&] { handle = hWnd(); });
  return handle;
}

std::string ctlButton::GetAccessKey(std::string_view caption) {
  try {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
      if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') ++i;
      else text += caption[i];
    }
    if (!text.empty() && text.back() == '&') text.pop_back();
    if (text.empty()) return {};
    std::size_t amp = text.rfind('&');
    std::size_t at = amp == std::string::npos ? 0 : amp + 1;
    if (at >= text.size()) return {};
    std::size_t end = at;
    utf8::next(text, end);  // one character, as the one decoder splits the text
    return text.substr(at, end - at);
  } catch (...) {
    return {};  // no access key
  }
}

// ---------------------------------------------------------------- by name

host::Variant ctlButton::get(std::string_view property) {
  if (property == "Caption") return host::Variant(m_caption);
  if (property == "Font") return host::Variant(m_font);
  if (property == "ForeColor") return host::Variant(m_fore_color);
  if (property == "Picture") return host::Variant(m_picture);
  if (property == "ColorStyle") return host::Variant(int(m_color_style));
  if (property == "CornerColor") return host::Variant(m_corner_color);
  if (property == "MoveCaptionAtDown") return host::Variant(m_move_caption_at_down);
  if (property == "hwnd") return host::Variant(hwnd(), 0);
  return UserControl::get(property);
}

void ctlButton::set(std::string_view property, const host::Variant& value) {
  if (property == "Caption") SetCaption(value.as_string());
  else if (property == "Font") SetFont(value.as_font());
  else if (property == "ForeColor") SetForeColor(static_cast<Color>(value.as_long()));
  else if (property == "Picture") SetPicture(value.as_picture());
  else if (property == "ColorStyle") SetColorStyle(to_int16(value.as_long()));
  else if (property == "CornerColor") SetCornerColor(static_cast<Color>(value.as_long()));
  else if (property == "MoveCaptionAtDown") SetMoveCaptionAtDown(value.as_bool());
  else UserControl::set(property, value);
}

// ---------------------------------------------------------------- container

FontRef ctlButton::container_font() const {
  Widget* parent = Parent();
  if (!parent) raise(err::ObjectRequired);
  if (auto* form = dynamic_cast<host::Form*>(parent)) return form->Font();
  return parent->get("Font").as_font();
}

Color ctlButton::container_back_color() const {
  Widget* parent = Parent();
  if (!parent) raise(err::ObjectRequired);
  if (auto* form = dynamic_cast<host::Form*>(parent)) return form->BackColor();
  return static_cast<Color>(parent->get("BackColor").as_long());
}

// ---------------------------------------------------------------- property bag

void ctlButton::InitProperties() {
  Trap t = trap("UserControl_InitProperties");
  t([&] { stop_hover_timer(); });
  host::PropertyBag empty;
  t([&] { ReadProperties(empty); });
}

// Every value goes through its property, so copies and change reports happen; their
// repaints do nothing until the loading flag is cleared. A failure is reported and skips the
// remaining reads, but the button still finishes loading and paints once: a stored value of
// the wrong kind must not leave a button that never paints.
void ctlButton::ReadProperties(host::PropertyBag& bag) {
  Trap t = trap("UserControl_ReadProperties");
  Trap::ignore([&] { lblFont.Font = container_font(); });
  m_flags.loading = true;
  Trap::ignore([&] { SetCaption(bag.ReadProperty("Caption", host::Variant(Name)).as_string()); });
  t([&] { SetFont(bag.ReadProperty("Font", host::Variant(lblFont.Font)).as_font()); });
  t([&] {
    SetForeColor(static_cast<Color>(bag.ReadProperty("ForeColor", host::Variant(0)).as_long()));
  });
  t([&] { SetPicture(bag.ReadProperty("Picture", host::Variant(PictureRef{})).as_picture()); });
  t([&] { m_flags.default_flag = bag.ReadProperty("Default", host::Variant(false)).as_bool(); });
  if (t)
    Trap::ignore([&] {
      Color back = container_back_color();
      SetCornerColor(
          static_cast<Color>(bag.ReadProperty("CornerColor", host::Variant(back)).as_long()));
    });
  t([&] {
    SetColorStyle(to_int16(bag.ReadProperty("ColorStyle", host::Variant(int(cXPBlue))).as_long()));
  });
  t([&] {
    SetMoveCaptionAtDown(bag.ReadProperty("MoveCaptionAtDown", host::Variant(false)).as_bool());
  });
  m_flags.loading = false;
  if (m_flags.default_flag) m_flags.frame = true;
  Trap finish = trap("UserControl_ReadProperties");
  finish([&] { Redraw(); });
  finish([&] { start_hover_timer(); });
}

void ctlButton::WriteProperties(host::PropertyBag& bag) {
  Trap t = trap("UserControl_WriteProperties");
  Trap::ignore(
      [&] { bag.WriteProperty("Caption", host::Variant(m_caption), host::Variant(Name)); });
  t([&] { bag.WriteProperty("Font", host::Variant(m_font), host::Variant(lblFont.Font)); });
  t([&] { bag.WriteProperty("ForeColor", host::Variant(m_fore_color), host::Variant(0)); });
  t([&] { bag.WriteProperty("Picture", host::Variant(m_picture), host::Variant(PictureRef{})); });
  t([&] {
    bag.WriteProperty("ColorStyle", host::Variant(int(m_color_style)), host::Variant(int(cXPBlue)));
  });
  if (t)
    Trap::ignore([&] {
      bag.WriteProperty("CornerColor", host::Variant(m_corner_color),
                        host::Variant(container_back_color()));
    });
  t([&] {
    bag.WriteProperty("MoveCaptionAtDown", host::Variant(m_move_caption_at_down),
                      host::Variant(false));
  });
}

// ---------------------------------------------------------------- painting

ButtonPaintState ctlButton::paint_state() const {
  ButtonPaintState st;
  st.down = m_flags.down();
  st.hover = m_flags.hover;
  st.key = m_flags.key;
  st.frame = m_flags.frame;
  st.enabled = Enabled();
  st.ColorStyle = m_color_style;
  st.CornerColor = m_corner_color;
  st.ForeColor = m_fore_color;
  st.Font = &m_font;
  st.Caption = m_caption;
  st.Picture = m_picture.get();
  st.MoveCaptionAtDown = m_move_caption_at_down;
  st.image_width = Image1.width;
  st.image_height = Image1.height;
  return st;
}

void ctlButton::Redraw() {
  if (m_flags.loading) return;
  ++m_redraws;
  vl::Redraw(surface(), paint_state());
  invalidate();
}

void ctlButton::draw_frame(std::string_view word) {
  drawMLine(surface(), paint_state(), word);
  invalidate();
}

// ---------------------------------------------------------------- events

void ctlButton::on_mouse_down(int button, int, float, float) { UserControl_MouseDown(button); }
void ctlButton::on_mouse_move(int button, int, float, float) { UserControl_MouseMove(button); }
void ctlButton::on_mouse_up(int, int, float, float) { UserControl_MouseUp(); }
void ctlButton::on_key_down(int key, int) { UserControl_KeyDown(key); }
void ctlButton::on_key_up(int key, int) { UserControl_KeyUp(key); }
void ctlButton::on_access_key_press(int key) { UserControl_AccessKeyPress(key); }
void ctlButton::on_ambient_changed(std::string_view name) { UserControl_AmbientChanged(name); }

void ctlButton::on_click() {
  Trap t = trap("UserControl_Click");
  t([&] { raise_click(); });
}

void ctlButton::on_got_focus() {
  Trap t = trap("UserControl_GotFocus");
  t([&] { m_flags.frame = true; });
  t([&] { draw_frame(kFrameBlue); });
  t([&] { Redraw(); });
}

void ctlButton::on_lost_focus() {
  Trap t = trap("UserControl_LostFocus");
  t([&] { m_flags.frame = false; });
  t([&] { m_flags.mouse_state.clear(); });
  t([&] { Redraw(); });
}

void ctlButton::on_resize() {
  Trap t = trap("UserControl_Resize");
  t([&] { Redraw(); });
}

void ctlButton::on_paint() {
  Trap t = trap("UserControl_Paint");
  t([&] { Redraw(); });
}

void ctlButton::SetEnabled(bool enabled) {
  const bool changed = enabled != Enabled();
  UserControl::SetEnabled(enabled);
  if (changed) on_paint();
}

// The host control's one parameterless call before any flag changes: the button takes the
// keyboard focus, as a pressed button does. A button that cannot take it is pressed all the same.
void ctlButton::UserControl_MouseDown(int button) {
  Trap t = trap("UserControl_MouseDown");
  if (m_flags.down() || button == host::mouse::Right) return;
  Trap::ignore([&] {
    if (accepts_focus() && !has_focus()) SetFocus();
  });
  t([&] { m_flags.frame = true; });
  t([&] { m_flags.hover = true; });
  t([&] { m_flags.mouse_state = ButtonFlags::kMouseDown; });
  t([&] { DrawAdded(); });
  t([&] { Redraw(); });
}

void ctlButton::UserControl_MouseMove(int button) {
  Trap t = trap("UserControl_MouseMove");
  if (button == host::mouse::None) t([&] { m_flags.mouse_state.clear(); });
  if (m_flags.hover && !m_flags.hover_look)
    t([&] {
      m_flags.hover_look = true;
      Redraw();
    });
  t([&] { start_hover_timer(); });
  if (m_flags.down()) t([&] { draw_frame(kFrameOrange); });
  else if (m_flags.hover) t([&] { draw_frame(kFrameOrange); });
  else if (m_flags.frame) t([&] { draw_frame(kFrameBlue); });
}

// The release redraws the frame directly; no property of the host control is toggled around it.
void ctlButton::UserControl_MouseUp() {
  Trap t = trap("UserControl_MouseUp");
  t([&] { m_flags.mouse_state.clear(); });
  t([&] { Redraw(); });
  if (m_flags.frame) t([&] { draw_frame(m_flags.hover ? kFrameOrange : kFrameBlue); });
}

void ctlButton::UserControl_KeyDown(int key) {
  Trap t = trap("UserControl_KeyDown");
  if (key != kSpaceKey) return;
  t([&] { m_flags.mouse_state = ButtonFlags::kMouseDown; });
  t([&] { m_flags.key = true; });
  t([&] { Redraw(); });
}

void ctlButton::UserControl_KeyUp(int key) {
  Trap t = trap("UserControl_KeyUp");
  if (key != kSpaceKey) return;
  t([&] { m_flags.mouse_state.clear(); });
  t([&] { m_flags.key = false; });
  t([&] { Redraw(); });
  t([&] { raise_click(); });
}

// Enter and Esc arrive here only for the container's default and cancel button (the focused
// button being the default while it has the focus); the button does not check which it is.
void ctlButton::UserControl_AccessKeyPress(int key) {
  Trap t = trap("UserControl_AccessKeyPress");
  if (key == host::vk::Return || key == host::vk::Escape) {
    t([&] { raise_click(); });
    return;
  }
  if (key == 0) return;
  bool alt = false;
  t([&] {
    // Both keys are asked, so both "pressed since" marks are consumed.
    const bool menu = host::host().GetAsyncKeyState(host::vk::Menu) != 0;
    const bool left_menu = host::host().GetAsyncKeyState(host::vk::LMenu) != 0;
    alt = menu && left_menu;
  });
  if (!alt) return;
  t([&] { m_flags.frame = true; });
  t([&] { Redraw(); });
  t([&] { raise_click(); });
}

void ctlButton::UserControl_AmbientChanged(std::string_view name) {
  Trap t = trap("UserControl_AmbientChanged");
  if (name == "DisplayAsDefault") Trap::ignore([&] { m_flags.default_flag = Default(); });
  if (m_flags.default_flag != m_flags.frame)
    t([&] {
      m_flags.frame = m_flags.default_flag;
      Redraw();
    });
}

// Runs pending messages first, so a release, a tick or a focus change may come in between.
void ctlButton::DrawAdded() {
  Trap t = trap("DrawAdded");
  t([&] { host::host().DoEvents(); });
  t([&] { Redraw(); });
  if (!m_flags.down()) {
    t([&] { Redraw(); });
    if (m_flags.hover) t([&] { draw_frame(kFrameOrange); });
    else if (m_flags.frame) t([&] { draw_frame(kFrameBlue); });
  } else if (!m_flags.hover) {
    t([&] { draw_frame(kFrameOrange); });
  }
}

void ctlButton::tmrMouseIn_Timer() {
  Trap t = trap("tmrMouseIn_Timer");
  bool designing = false;
  Trap::ignore([&] { designing = !Ambient_UserMode(); });
  if (designing) {
    t([&] { stop_hover_timer(); });
    return;
  }
  bool inside = false;
  t([&] {
    host::Host& h = host::host();
    const Rect r = h.GetWindowRect(hWnd());
    const host::Point p = h.GetCursorPos();
    const host::Handle under = h.WindowFromPoint(p);
    inside = under == hWnd() && r.left < p.x && r.top < p.y && r.right > p.x && r.bottom > p.y;
  });
  if (!t) return;
  if (inside) {
    m_flags.hover = true;
    return;
  }
  t([&] { m_flags.hover = false; });
  if (m_flags.hover_look)
    t([&] {
      m_flags.hover_look = false;
      Redraw();
    });
  t([&] { stop_hover_timer(); });
}

void ctlButton::start_hover_timer() {
  if (!tmrMouseIn.TimerEnabled()) tmrMouseIn.SetTimerEnabled(true);
}

void ctlButton::stop_hover_timer() { tmrMouseIn.SetTimerEnabled(false); }

void ctlButton::describe(host::AccessibleInfo& info) const {
  info.role = host::AccessibleRole::PushButton;
  info.name = host::spoken_caption(m_caption);
  if ((m_flags.down() && m_flags.hover) || m_flags.key) info.states |= host::astate::Pressed;
  if (m_flags.default_flag || Default()) info.states |= host::astate::Default;
  info.actions = {"click"};
}

bool ctlButton::accessible_action(int index) {
  if (index != 0) return false;
  on_click();
  return true;
}

void ctlButton::raise_click() {
  if (Click) Click();
}

}  // namespace vl
