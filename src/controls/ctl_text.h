// ctlText: the library's one-line text field. It wraps a borderless single-line host text box,
// Text1, and frames it with a one-pixel border of four plain pieces, pBord(0) to pBord(3)
// (top, right, bottom, left), in the colour of the chosen scheme. The control works in twips.
// It has no looks of its own and raises no events; its container reads Text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controls/property_write.h"
#include "host/intrinsics.h"
#include "host/system/property_bag.h"

namespace vl {

// One rectangle of the border layout, in twips.
struct TwipsRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// Where DrawBorder puts the pieces and the inner text box in a field of W × H twips.
struct TextFieldLayout {
  std::array<TwipsRect, 4> pieces;  // top, right, bottom, left
  TwipsRect inner;                  // Text1
};
// The pieces are one pixel (15 twips) thick. The inner box starts 35 twips in and is 50 twips
// smaller than the field; in a field smaller than 50 twips its size is 0 rather than negative.
TextFieldLayout text_field_layout(int width_twips, int height_twips);

class ctlText : public host::UserControl {
 public:
  ctlText();

  // --- Properties (none checks its value) ---
  // The inner text box's current text, what the user typed included.
  std::string Text() const;
  void SetText(std::string text);
  // The field's own copy of the font last set.
  FontRef Font() const;
  // Keeps a copy of the given font (CloneFont) and gives it to the inner text box; later
  // changes to the caller's object do not reach the field.
  void SetFont(FontRef font);
  std::int16_t Alignment() const;  // 0 left, 1 right, 2 centred
  void SetAlignment(std::int16_t alignment);
  Color ForeColor() const;
  void SetForeColor(Color color);
  // Background of the inner text box and of the control (the gap beside the text box).
  Color BackColor() const;
  void SetBackColor(Color color);
  // Border scheme: 0 blue, 1 silver, 2 olive; any other value keeps the current colours.
  std::int16_t ColorStyle() const;
  void SetColorStyle(std::int16_t style);

  // --- Property bag: "Alignment" (0), "Font" (Verdana 9.75), "ForeColor" (0),
  // "BackColor" (&HFFFFFF), "Text" (empty), "ColorStyle" (0) ---
  void InitProperties() override;
  void ReadProperties(host::PropertyBag& bag) override;
  void WriteProperties(host::PropertyBag& bag) override;

  void on_resize() override;
  // The field itself takes no focus: Text1 does.
  bool accepts_focus() const override { return false; }

  // Properties by name: "Text", "Alignment", "ForeColor", "BackColor", "ColorStyle".
  host::Variant get(std::string_view property) override;
  void set(std::string_view property, const host::Variant& value) override;

  // Constituents fixed at design time.
  host::TextBox& Text1;
  host::PictureBox& pBord(int index) { return *m_pBord.at(std::size_t(index)); }
  host::Label& lblFont;

 private:
  void DrawBorder();
  WriteSteps inner_steps(std::function<void()> set_inner);

  std::array<host::PictureBox*, 4> m_pBord{};
  FontRef m_font;
  std::int16_t m_alignment = 0;
  Color m_fore_color = 0;
  Color m_back_color = kDefaultBackColor;
  std::int16_t m_color_style = 0;

  static constexpr Color kDefaultBackColor = 0xFFFFFF;  // (255,255,255)
};

}  // namespace vl
