// ctlOption: the library's option button, a round 13 × 13 glyph in the XP look without a
// caption. There is no group container: a click walks the controls of the form that holds
// the button, recognises other option buttons by the RegisterAsXPOption handshake and clears
// those with the same OptionGroup. The glyph is drawn from the images of option_glyphs.h: the
// mask with MergePaint, then the glyph with SrcAnd, so BackColor shows around the button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/glyph_control.h"
#include "host/system/property_bag.h"

namespace vl {

// The look of an option button: disabled; else, with the pointer over it or the space bar
// held, pressed when a mouse button or the space bar is down and hot otherwise; else normal.
GlyphLook option_look(bool enabled, const GlyphInput& input);

// The glyph and the mask that a look and value are drawn with.
struct OptionImages {
  int glyph = 0;
  int mask = 0;
  friend bool operator==(const OptionImages&, const OptionImages&) = default;
};
OptionImages option_glyph_index(bool value, GlyphLook look);

// The text by which option buttons recognise each other, and the answer they give to it.
inline constexpr std::string_view kXPOptionHandshake = "vlXPOption/Gruppe";
inline constexpr std::int32_t kXPOptionAnswer = 0x58504F50;  // "XPOP"

class ctlOption : public GlyphControl {
 public:
  ctlOption();

  // --- Properties (none checks its value) ---
  bool Value() const;
  void SetValue(bool value);  // reports the change and repaints; other buttons stay as they are
  // The value as a user chooses it: setting it clears the other buttons of its group on the
  // same form, as a click does; clearing it touches only this button.
  void SetGroupValue(bool value);
  Color BackColor() const;
  void SetBackColor(Color color);  // reports the change and repaints
  std::int32_t OptionGroup() const;
  void SetOptionGroup(std::int32_t group);  // reports the change; no repaint
  bool AllowUnValue() const;
  void SetAllowUnValue(bool allow);  // reports the change; no repaint
  // Whether the arrow keys move the choice as radio buttons do: Down and Right set the next
  // button of the group (in the form's order, past the last to the first), Up and Left the one
  // before; the button set also takes the focus. Off by default, when only the space bar counts;
  // the message box turns it on for its buttons. Not stored.
  bool ArrowKeys = false;

  // The handshake: kXPOptionAnswer for kXPOptionHandshake, 0 for any other text.
  std::int32_t RegisterAsXPOption(const std::string& SecString);

  // --- Property bag: "Value" (0), "BackColor" (&H8000000F), "OptionGroup" (0),
  // "AllowUnValue" (False) ---
  void InitProperties() override;
  void ReadProperties(host::PropertyBag& bag) override;
  void WriteProperties(host::PropertyBag& bag) override;

  // Calls and properties by name, through which option buttons reach each other:
  // "RegisterAsXPOption"; "Value", "BackColor", "OptionGroup", "AllowUnValue" (and the
  // extender's "Name" and "Index").
  host::Variant call(std::string_view method, const std::vector<host::Variant>& args) override;
  host::Variant get(std::string_view property) override;
  void set(std::string_view property, const host::Variant& value) override;

  void Redraw() override;
  void on_key_down(int key, int shift) override;
  // A radio button named by its Tag; its group the option buttons of its form with the same
  // OptionGroup; its action "click" is a click.
  void describe(host::AccessibleInfo& info) const override;

 protected:
  void UserControl_Click() override;

 private:
  void paint_image(int index, RasterOp op);
  void clear_group_members();
  // The buttons of this one's group that a user can reach, in the form's order.
  std::vector<ctlOption*> reachable_group();
  bool is_self(host::Widget& other);

  bool m_value = false;
  Color m_back_color = kDefaultBackColor;
  std::int32_t m_option_group = 0;
  bool m_allow_un_value = false;

  static constexpr Color kDefaultBackColor = 0x8000000F;  // the system's button face
};

}  // namespace vl
