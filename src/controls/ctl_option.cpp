// ctlOption: the click's walk over the form's controls, properties, the handshake and the
// glyph painter. Hover, mouse, keyboard, focus and size are the glyph controls'.
#include "controls/ctl_option.h"

#include <algorithm>

#include "controls/option_glyphs.h"
#include "host/host.h"
#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::string_view kObject = "ctlOption";

// Glyph and mask per look, one row per look as the images are laid out.
struct OptionRow {
  GlyphLook look;
  int glyph_clear, glyph_set, mask_clear, mask_set;
};
constexpr OptionRow kOptionImages[] = {
    //  look                glyph: clear set   mask: clear              set
    {GlyphLook::Normal, 4, 6, kOptionMaskDisc, kOptionMaskDisc},
    {GlyphLook::Hot, 3, 5, kOptionMaskDisc, kOptionMaskDisc},
    {GlyphLook::Pressed, 1, 2, kOptionMaskDisc, kOptionMaskDisc},
    {GlyphLook::Disabled, 0, 7, kOptionMaskRing, kOptionMaskRingDot},
};
}  // namespace

GlyphLook option_look(bool enabled, const GlyphInput& in) {
  if (!enabled) return GlyphLook::Disabled;
  if (in.hover || in.key_down)
    return in.mouse_down() || in.key_down ? GlyphLook::Pressed : GlyphLook::Hot;
  return GlyphLook::Normal;
}

OptionImages option_glyph_index(bool value, GlyphLook look) {
  for (const OptionRow& row : kOptionImages)
    if (row.look == look)
      return value ? OptionImages{row.glyph_set, row.mask_set}
                   : OptionImages{row.glyph_clear, row.mask_clear};
  return {4, kOptionMaskDisc};
}

ctlOption::ctlOption() : GlyphControl(kObject, kOptionGlyphSize, kOptionGlyphSize) {
  set_rect({0, 0, kOptionGlyphSize, kOptionGlyphSize});
}

bool ctlOption::Value() const { return m_value; }

void ctlOption::SetValue(bool value) {
  Trap t{kObject, Kind::UserControl, "Value"};
  // A click clears the other buttons of its group through here, the clear ones too: each
  // reports and repaints (see redraw_after_report).
  write_property(t, *this, "Value", m_value, value, redraw_after_report());
}

void ctlOption::SetGroupValue(bool value) {
  SetValue(value);
  if (value) clear_group_members();
}

Color ctlOption::BackColor() const { return m_back_color; }

void ctlOption::SetBackColor(Color color) {
  Trap t{kObject, Kind::UserControl, "BackColor"};
  write_property(t, *this, "BackColor", m_back_color, color, redraw_after_report());
}

std::int32_t ctlOption::OptionGroup() const { return m_option_group; }

void ctlOption::SetOptionGroup(std::int32_t group) {
  Trap t{kObject, Kind::UserControl, "OptionGroup"};
  write_property(t, *this, "OptionGroup", m_option_group, group, {.then = Then::Report});
}

bool ctlOption::AllowUnValue() const { return m_allow_un_value; }

void ctlOption::SetAllowUnValue(bool allow) {
  Trap t{kObject, Kind::UserControl, "AllowUnValue"};
  write_property(t, *this, "AllowUnValue", m_allow_un_value, allow, {.then = Then::Report});
}

std::int32_t ctlOption::RegisterAsXPOption(const std::string& SecString) {
  std::int32_t answer = 0;
  Trap t{kObject, Kind::UserControl, "RegisterAsXPOption"};
  t([&] { answer = SecString == kXPOptionHandshake ? kXPOptionAnswer : 0; });
  return answer;
}

// A click sets the button and clears the other buttons of its group on the same form. A set
// button with AllowUnValue is cleared instead, quietly: the hover timer's next tick or the
// key release shows it.
void ctlOption::UserControl_Click() {
  Trap t{kObject, Kind::UserControl, "UserControl_Click"};
  bool cleared = false;
  t([&] {
    if (m_allow_un_value && m_value) {
      m_value = false;
      cleared = true;
    }
  });
  if (!t || cleared) return;
  t([&] { m_value = true; });
  t([&] { clear_group_members(); });
  t([&] { Redraw(); });
}

// Walks the form's controls in creation order. Every failure here is part of the walk (a
// control without the handshake, without OptionGroup or Index, a refused write) and only
// moves on to the next step.
void ctlOption::clear_group_members() {
  host::Form* container = form();
  if (!container) return;
  const std::vector<host::Variant> handshake{host::Variant(std::string(kXPOptionHandshake))};
  for (host::Widget* other : container->Controls()) {
    std::int32_t answer = 0;
    Trap::ignore([&] { answer = other->call("RegisterAsXPOption", handshake).as_long(); });
    if (answer == 0) continue;
    if (is_self(*other)) continue;
    bool same_group = false;
    Trap::ignore([&] { same_group = other->get("OptionGroup").as_long() == m_option_group; });
    if (same_group) Trap::ignore([&] { other->set("Value", host::Variant(false)); });
  }
}

std::vector<ctlOption*> ctlOption::reachable_group() {
  std::vector<ctlOption*> out;
  host::Form* f = form();
  if (!f) return out;
  for (host::Widget* w : f->Controls())
    if (auto* o = dynamic_cast<ctlOption*>(w);
        o && o->m_option_group == m_option_group &&
        (o == this || (o->effectively_visible() && o->effectively_enabled())))
      out.push_back(o);
  return out;
}

// The arrow keys walk the group as radio buttons do; every other key is the glyph control's
// (the space bar).
void ctlOption::on_key_down(int key, int shift) {
  const int step = key == host::vk::Down || key == host::vk::Right ? 1
                   : key == host::vk::Up || key == host::vk::Left  ? -1
                                                                   : 0;
  if (!ArrowKeys || step == 0) {
    GlyphControl::on_key_down(key, shift);
    return;
  }
  Trap t{kObject, Kind::UserControl, "UserControl_KeyDown"};
  t([&] {
    const std::vector<ctlOption*> group = reachable_group();
    const auto n = std::ptrdiff_t(group.size());
    const auto at = std::find(group.begin(), group.end(), this) - group.begin();
    if (n < 2 || at == n) return;
    ctlOption* next = group[std::size_t(((at + step) % n + n) % n)];
    if (host::Form* f = form()) f->set_focus_to(next);
    next->SetGroupValue(true);
  });
}

// An option button of the same name is this one unless both are members of one control array
// with different indexes: a control outside an array answers Index with error 343.
bool ctlOption::is_self(host::Widget& other) {
  bool same_name = false;
  Trap::ignore([&] { same_name = other.get("Name").as_string() == Name; });
  if (!same_name) return false;
  std::int32_t other_index = 0;
  try {
    other_index = other.get("Index").as_long();
  } catch (const Failure& f) {
    return f.number() == err::NotAnArray && !in_array();
  } catch (...) {
    return false;
  }
  return in_array() && other_index == Index();
}

// An image of the button; a device raster gets it drawn from its geometry at the device size.
void ctlOption::paint_image(int index, RasterOp op) {
  Surface& s = surface();
  if (!s.has_device_raster()) return s.PaintPicture(option_glyph(index), 0, 0, {}, {}, op);
  s.PaintPicture(option_glyph(index), option_glyph_at(index, s.device_span(0, kOptionGlyphSize)), 0,
                 0, op);
}

// Clears to BackColor, whitens the button's area through its mask and ANDs the glyph over it,
// so BackColor shows in the corners and inside the disabled ring.
void ctlOption::Redraw() {
  Trap t{kObject, Kind::UserControl, "Redraw"};
  t([&] {
    surface().Cls();
    surface().SetBackColor(m_back_color);
  });
  const OptionImages images =
      option_glyph_index(m_value, option_look(effectively_enabled(), m_input));
  t([&] { paint_image(images.mask, RasterOp::MergePaint); });
  t([&] { paint_image(images.glyph, RasterOp::SrcAnd); });
  t([&] { invalidate(); });
}

void ctlOption::InitProperties() {
  Trap t{kObject, Kind::UserControl, "UserControl_InitProperties"};
  t([&] { SetValue(false); });
  t([&] { SetBackColor(kDefaultBackColor); });
  t([&] { SetOptionGroup(0); });
  t([&] { SetAllowUnValue(false); });
}

void ctlOption::ReadProperties(host::PropertyBag& bag) {
  Trap t{kObject, Kind::UserControl, "UserControl_ReadProperties"};
  t([&] { SetValue(bag.ReadProperty("Value", 0).as_bool()); });
  t([&] { SetBackColor(Color(bag.ReadProperty("BackColor", kDefaultBackColor).as_long())); });
  t([&] { SetOptionGroup(bag.ReadProperty("OptionGroup", 0).as_long()); });
  t([&] { SetAllowUnValue(bag.ReadProperty("AllowUnValue", false).as_bool()); });
  t([&] { m_input.hover = false; });
  t([&] { Redraw(); });
}

void ctlOption::WriteProperties(host::PropertyBag& bag) {
  Trap t{kObject, Kind::UserControl, "UserControl_WriteProperties"};
  // The default 0 is False: compared as a Boolean, an unset button stores nothing.
  t([&] { bag.WriteProperty("Value", m_value, false); });
  t([&] { bag.WriteProperty("BackColor", m_back_color, kDefaultBackColor); });
  t([&] { bag.WriteProperty("OptionGroup", m_option_group, 0); });
  t([&] { bag.WriteProperty("AllowUnValue", m_allow_un_value, false); });
}

host::Variant ctlOption::call(std::string_view method, const std::vector<host::Variant>& args) {
  if (method == "RegisterAsXPOption") {
    if (args.size() != 1) raise(err::InvalidCall);
    return host::Variant(RegisterAsXPOption(args[0].as_string()));
  }
  return GlyphControl::call(method, args);
}

host::Variant ctlOption::get(std::string_view property) {
  if (property == "Value") return host::Variant(m_value);
  if (property == "BackColor") return host::Variant(m_back_color);
  if (property == "OptionGroup") return host::Variant(m_option_group);
  if (property == "AllowUnValue") return host::Variant(m_allow_un_value);
  return GlyphControl::get(property);
}

void ctlOption::set(std::string_view property, const host::Variant& value) {
  if (property == "Value") SetValue(value.as_bool());
  else if (property == "BackColor") SetBackColor(Color(value.as_long()));
  else if (property == "OptionGroup") SetOptionGroup(value.as_long());
  else if (property == "AllowUnValue") SetAllowUnValue(value.as_bool());
  else GlyphControl::set(property, value);
}

}  // namespace vl

namespace vl {

void ctlOption::describe(host::AccessibleInfo& info) const {
  info.role = host::AccessibleRole::RadioButton;
  info.name = Tag;
  info.states |= host::astate::Checkable;
  if (m_value) info.states |= host::astate::Checked;
  if (m_input.mouse_down() || m_input.key_down) info.states |= host::astate::Pressed;
  info.actions = {"click"};
  host::Form* f = const_cast<ctlOption*>(this)->form();
  if (!f) return;
  for (host::Widget* w : f->Controls())
    if (auto* o = dynamic_cast<ctlOption*>(w);
        o && o->Visible() && o->m_option_group == m_option_group)
      info.group.push_back(o->hWnd());
}

}  // namespace vl
