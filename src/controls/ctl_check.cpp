// ctlCheck: value cycle, properties and the glyph painter. The hover, mouse, keyboard, focus
// and size handling is the glyph controls' (glyph_control.cpp).
#include "controls/ctl_check.h"

#include <limits>

#include "controls/check_glyphs.h"
#include "services/error_trap.h"

namespace vl {

namespace {
// Runs a three-state check glyph: free functions turn a value, the enabled flag and the pointer
// and key input into a look, an image index and the next value, and the class keeps the properties
// and paints from them. Clicks, loading and assignment by name go through the setters, so a change
// takes the same path whatever its source. Redraw works the look out afresh from m_value and
// m_input, so state has to be set before it is called.
constexpr std::string_view kObject = "ctlCheck";

constexpr int look_offset(GlyphLook look) {
  switch (look) {
    case GlyphLook::Normal: return kCheckLookNormal;
    case GlyphLook::Hot: return kCheckLookHot;
    case GlyphLook::Pressed: return kCheckLookPressed;
    case GlyphLook::Disabled: return kCheckLookDisabled;
  }
  return kCheckLookNormal;
}
}  // namespace

// A held mouse button with the pointer moved off the glyph gives Normal, while a held key gives
// Pressed even without hover.
GlyphLook check_look(bool enabled, const GlyphInput& in) {
  if (!enabled) return GlyphLook::Disabled;
  if (!in.hover && !in.key_down) return GlyphLook::Normal;
  if (!in.mouse_down() && !in.key_down) return GlyphLook::Hot;
  return GlyphLook::Pressed;
}

int check_glyph_index(std::int32_t value, GlyphLook look) {
  // Added in 64 bits so that a value near the 32-bit limit cannot overflow: 2147483647 with offset
  // 3 exceeds int and gives -1. Value 2 with offset 3 gives 5. Value 3 with offset 0 gives 3, the
  // same image as value 0 with offset 3.
  const std::int64_t index = std::int64_t(value) + look_offset(look);
  if (index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max()) return -1;
  return int(index);
}

// With the intermediate state: 0 → 1 → 2 → 0. Without: 0 → 1 → 0, and 2 goes to 0. Any other
// value, negative ones included, counts up by one (values far beyond 2 are the host's doing).
std::int32_t check_next_value(std::int32_t value, bool intermediate_allowed) {
  // The sum is made in 64 bits and then narrowed, so 2147483647 wraps to -2147483648 without
  // signed overflow.
  if (intermediate_allowed) return value != 2 ? std::int32_t(std::int64_t(value) + 1) : 0;
  return value != 1 && value != 2 ? std::int32_t(std::int64_t(value) + 1) : 0;
}

ctlCheck::ctlCheck() : GlyphControl(kObject, kCheckGlyphSize, kCheckGlyphSize) {
  set_rect({0, 0, kCheckGlyphSize, kCheckGlyphSize});
}

std::int32_t ctlCheck::Value() const { return m_value; }

void ctlCheck::SetValue(std::int32_t value) {
  Trap t{kObject, Kind::UserControl, "Value"};
  write_property(t, *this, "Value", m_value, value, redraw_after_report());
}

Color ctlCheck::BackColor() const { return m_back_color; }

void ctlCheck::SetBackColor(Color color) {
  Trap t{kObject, Kind::UserControl, "BackColor"};
  write_property(t, *this, "BackColor", m_back_color, color, redraw_after_report());
}

bool ctlCheck::Do_cZwischenzustand() const { return m_intermediate; }

void ctlCheck::SetDo_cZwischenzustand(bool allowed) {
  Trap t{kObject, Kind::UserControl, "Do_cZwischenzustand"};
  // No repaint, because the glyph does not depend on this flag. A value of 2 stays when the flag
  // is cleared; the next click takes it to 0.
  write_property(t, *this, "Do_cZwischenzustand", m_intermediate, allowed, {.then = Then::Report});
}

void ctlCheck::UserControl_Click() {
  Trap t{kObject, Kind::UserControl, "UserControl_Click"};
  t([&] { SetValue(check_next_value(m_value, m_intermediate)); });
  t([&] { Redraw(); });
}

// Clears to BackColor and copies the glyph of the value in the current look. A value whose
// index has no image fails here and is reported; the value itself stays.
void ctlCheck::Redraw() {
  Trap t{kObject, Kind::UserControl, "Redraw"};
  t([&] {
    surface().Cls();
    surface().SetBackColor(m_back_color);
  });
  t([&] {
    const int index = check_glyph_index(m_value, check_look(effectively_enabled(), m_input));
    Surface& s = surface();
    // Without a device raster the plain glyph is enough; with one, a second image made for the
    // device pixels that the glyph's side covers goes along with it.
    if (!s.has_device_raster()) return s.PaintPicture(check_glyph(index), 0, 0);
    s.PaintPicture(check_glyph(index), check_glyph_at(index, s.device_span(0, kCheckGlyphSize)), 0,
                   0);
  });
  t([&] { invalidate(); });
}

void ctlCheck::InitProperties() {
  Trap t{kObject, Kind::UserControl, "UserControl_InitProperties"};
  t([&] { SetValue(0); });
  t([&] { SetBackColor(kDefaultBackColor); });
  t([&] { SetDo_cZwischenzustand(false); });
}

// The defaults here have to match those of InitProperties and WriteProperties, or a property
// missing from the bag would load as something else.
void ctlCheck::ReadProperties(host::PropertyBag& bag) {
  Trap t{kObject, Kind::UserControl, "UserControl_ReadProperties"};
  t([&] { SetValue(bag.ReadProperty("Value", 0).as_long()); });
  t([&] { SetBackColor(Color(bag.ReadProperty("BackColor", kDefaultBackColor).as_long())); });
  t([&] { SetDo_cZwischenzustand(bag.ReadProperty("Do_cZwischenzustand", false).as_bool()); });
  // Hover is set directly, not through a setter, so the Redraw after it is what brings the look up
  // to date.
  t([&] { m_input.hover = false; });
  t([&] { Redraw(); });
}

void ctlCheck::WriteProperties(host::PropertyBag& bag) {
  Trap t{kObject, Kind::UserControl, "UserControl_WriteProperties"};
  t([&] { bag.WriteProperty("Value", m_value, 0); });
  t([&] { bag.WriteProperty("BackColor", m_back_color, kDefaultBackColor); });
  t([&] { bag.WriteProperty("Do_cZwischenzustand", m_intermediate, false); });
}

host::Variant ctlCheck::get(std::string_view property) {
  if (property == "Value") return host::Variant(m_value);
  if (property == "BackColor") return host::Variant(m_back_color);
  if (property == "Do_cZwischenzustand") return host::Variant(m_intermediate);
  return GlyphControl::get(property);
}

void ctlCheck::set(std::string_view property, const host::Variant& value) {
  if (property == "Value") SetValue(value.as_long());
  else if (property == "BackColor") SetBackColor(Color(value.as_long()));
  else if (property == "Do_cZwischenzustand") SetDo_cZwischenzustand(value.as_bool());
  else GlyphControl::set(property, value);
}

}  // namespace vl

namespace vl {

void ctlCheck::describe(host::AccessibleInfo& info) const {
  info.role = host::AccessibleRole::CheckBox;
  info.name = Tag;
  info.states |= host::astate::Checkable;
  if (m_value == 1) info.states |= host::astate::Checked;
  if (m_value == 2) info.states |= host::astate::Indeterminate;
  // A mouse button held away from the glyph still counts as pressed here, though check_look then
  // paints Normal.
  if (m_input.mouse_down() || m_input.key_down) info.states |= host::astate::Pressed;
  info.actions = {"click"};
}

}  // namespace vl
