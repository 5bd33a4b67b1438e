// ctlCheck: the library's check box, a 13 × 13 glyph in the XP look without a caption. Its
// value is 0 (unchecked), 1 (checked) or 2 (intermediate, "Zwischenzustand"), which a click
// reaches only when Do_cZwischenzustand allows it. The glyph is one of twelve pre-rendered
// images (check_glyphs.h): index = value + look offset.
#pragma once

#include <cstdint>

#include "controls/glyph_control.h"
#include "host/system/property_bag.h"

namespace vl {

// The look of a check box, tested as its table reads: disabled; else normal unless the
// pointer is over it or the space bar is held; else hot unless a mouse button or the space
// bar is down; else pressed.
GlyphLook check_look(bool enabled, const GlyphInput& input);
// The image index of a value in a look (value + 0, 3, 6 or 9). Values far outside the table
// give -1 rather than overflowing; any result outside 0 to 11 has no image.
int check_glyph_index(std::int32_t value, GlyphLook look);
// The value that a click leads to from `value`.
std::int32_t check_next_value(std::int32_t value, bool intermediate_allowed);

class ctlCheck : public GlyphControl {
 public:
  ctlCheck();

  // --- Properties (none checks its value) ---
  std::int32_t Value() const;
  void SetValue(std::int32_t value);  // reports the change and repaints
  Color BackColor() const;
  void SetBackColor(Color color);  // reports the change and repaints
  bool Do_cZwischenzustand() const;
  void SetDo_cZwischenzustand(bool allowed);  // reports the change; no repaint

  // --- Property bag: "Value" (0), "BackColor" (&H8000000F), "Do_cZwischenzustand" (False) ---
  void InitProperties() override;
  void ReadProperties(host::PropertyBag& bag) override;
  void WriteProperties(host::PropertyBag& bag) override;

  // Properties by name: "Value", "BackColor", "Do_cZwischenzustand".
  host::Variant get(std::string_view property) override;
  void set(std::string_view property, const host::Variant& value) override;

  void Redraw() override;
  // A check box named by its Tag (a box's element name); its action "click" is a click.
  void describe(host::AccessibleInfo& info) const override;

 protected:
  void UserControl_Click() override;

 private:
  std::int32_t m_value = 0;
  Color m_back_color = kDefaultBackColor;
  bool m_intermediate = false;

  static constexpr Color kDefaultBackColor = 0x8000000F;  // the system's button face
};

}  // namespace vl
