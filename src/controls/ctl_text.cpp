// ctlText: properties passed on to the inner text box, the border layout and its colours,
// and the property bag.
#include "controls/ctl_text.h"

#include <algorithm>

#include "controls/color_styles.h"
#include "controls/property_write.h"
#include "msgbox/bas_msg_input.h"
#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::string_view kObject = "ctlText";
constexpr int kPieceTwips = TwipsPerPixel;  // the border is one pixel wide
constexpr int kInnerOffsetTwips = 35;       // border plus a gap of about one pixel
constexpr int kInnerShrinkTwips = 50;       // the gap shows on the top and left only

FontRef default_font() { return make_font("Verdana", 9.75); }
}  // namespace

TextFieldLayout text_field_layout(int w, int h) {
  TextFieldLayout l;
  l.pieces[0] = {0, 0, w, kPieceTwips};                // top
  l.pieces[1] = {w - kPieceTwips, 0, kPieceTwips, h};  // right
  l.pieces[2] = {0, h - kPieceTwips, w, kPieceTwips};  // bottom
  l.pieces[3] = {0, 0, kPieceTwips, h};                // left
  // Below 50 twips there is no room for the text box: it shrinks to nothing instead of
  // getting a negative size, which the host refuses.
  l.inner = {kInnerOffsetTwips, kInnerOffsetTwips, std::max(0, w - kInnerShrinkTwips),
             std::max(0, h - kInnerShrinkTwips)};
  return l;
}

ctlText::ctlText()
    : Text1(add(std::make_unique<host::TextBox>())), lblFont(add(std::make_unique<host::Label>())) {
  Text1.Name = "Text1";
  Text1.MultiLine = false;
  Text1.BorderStyle = false;
  lblFont.Name = "lblFont";
  lblFont.Font = default_font();
  lblFont.SetVisible(false);
  for (int i = 0; i < 4; ++i) {
    host::PictureBox& piece = add(std::make_unique<host::PictureBox>());
    piece.Name = "pBord";
    piece.set_array_index(i);
    piece.TabStop = false;
    m_pBord[std::size_t(i)] = &piece;
  }
  // A fresh field shows its defaults before any property arrives.
  m_font = CloneFont(lblFont.Font);
  Text1.Font = m_font;
  Text1.ForeColor = m_fore_color;
  Text1.BackColor = m_back_color;
  surface().SetBackColor(m_back_color);
  Trap t{kObject, Kind::UserControl, "UserControl_Initialize"};
  t([&] { DrawBorder(); });
}

std::string ctlText::Text() const {
  std::string text;
  Trap t{kObject, Kind::UserControl, "Text"};
  t([&] { text = Text1.Text(); });
  return text;
}

void ctlText::SetText(std::string text) {
  Trap t{kObject, Kind::UserControl, "Text"};
  if (Text1.Text() == text) return;
  t([&] { Text1.SetText(std::move(text)); });
  t([&] { PropertyChanged("Text"); });
}

FontRef ctlText::Font() const { return m_font; }

void ctlText::SetFont(FontRef font) {
  Trap t{kObject, Kind::UserControl, "Font"};
  write_property(t, *this, "Font", m_font, CloneFont(font),
                 inner_steps([this] { Text1.Font = m_font; }));
}

std::int16_t ctlText::Alignment() const { return m_alignment; }

void ctlText::SetAlignment(std::int16_t alignment) {
  Trap t{kObject, Kind::UserControl, "Alignment"};
  write_property(t, *this, "Alignment", m_alignment, alignment,
                 inner_steps([this] { Text1.Alignment = m_alignment; }));
}

Color ctlText::ForeColor() const { return m_fore_color; }

void ctlText::SetForeColor(Color color) {
  Trap t{kObject, Kind::UserControl, "ForeColor"};
  write_property(t, *this, "ForeColor", m_fore_color, color,
                 inner_steps([this] { Text1.ForeColor = m_fore_color; }));
}

Color ctlText::BackColor() const { return m_back_color; }

// The gap between the border and the text box shows the control's own background, which
// stays the text box's colour.
void ctlText::SetBackColor(Color color) {
  Trap t{kObject, Kind::UserControl, "BackColor"};
  write_property(t, *this, "BackColor", m_back_color, color,
                 {.then = Then::Report, .apply = [this] {
                    Text1.BackColor = m_back_color;
                    Text1.invalidate();
                    surface().SetBackColor(m_back_color);
                    invalidate();
                  }});
}

std::int16_t ctlText::ColorStyle() const { return m_color_style; }

void ctlText::SetColorStyle(std::int16_t style) {
  Trap t{kObject, Kind::UserControl, "ColorStyle"};
  write_property(t, *this, "ColorStyle", m_color_style, style,
                 {.then = Then::RepaintReport, .repaint = [this] { DrawBorder(); }});
}

// A property of the inner text box: set it there and let the text box repaint, then report.
WriteSteps ctlText::inner_steps(std::function<void()> set_inner) {
  return {.then = Then::Report, .apply = [this, set = std::move(set_inner)] {
            set();
            Text1.invalidate();
          }};
}

// Lays the four pieces around the edge, colours them by the scheme and puts the text box
// inside, behind the pieces. A scheme outside the table leaves the pieces' colours as they are.
void ctlText::DrawBorder() {
  Trap t{kObject, Kind::UserControl, "DrawBorder"};
  const TextFieldLayout layout =
      text_field_layout(rect().width() * TwipsPerPixel, rect().height() * TwipsPerPixel);
  for (std::size_t i = 0; i < m_pBord.size(); ++i) {
    const TwipsRect& r = layout.pieces[i];
    t([&] { m_pBord[i]->Move(float(r.left), float(r.top), float(r.width), float(r.height)); });
  }
  t([&] {
    for (host::PictureBox* piece : m_pBord) piece->SetVisible(true);
  });
  t([&] {
    const int scheme = scheme_index(m_color_style);
    if (scheme < 0) return;
    for (host::PictureBox* piece : m_pBord) piece->SetBackColor(kTextFieldBorder[scheme]);
  });
  t([&] {
    const TwipsRect& r = layout.inner;
    Text1.Move(float(r.left), float(r.top), float(r.width), float(r.height));
  });
  t([&] { Text1.ZOrder(1); });
}

void ctlText::on_resize() {
  Trap t{kObject, Kind::UserControl, "UserControl_Resize"};
  t([&] { DrawBorder(); });
}

void ctlText::InitProperties() {
  Trap t{kObject, Kind::UserControl, "UserControl_InitProperties"};
  t([&] { DrawBorder(); });
  t([&] { SetText(""); });
  // The default font comes from lblFont; a failure to take it is no reason to stop.
  Trap::ignore([&] { SetFont(lblFont.Font); });
  t([&] { SetForeColor(0); });
  t([&] { SetBackColor(kDefaultBackColor); });
}

void ctlText::ReadProperties(host::PropertyBag& bag) {
  Trap t{kObject, Kind::UserControl, "UserControl_ReadProperties"};
  t([&] { SetAlignment(std::int16_t(bag.ReadProperty("Alignment", 0).as_long())); });
  t([&] { SetFont(bag.ReadProperty("Font", host::Variant(lblFont.Font)).as_font()); });
  t([&] { SetForeColor(Color(bag.ReadProperty("ForeColor", 0).as_long())); });
  t([&] { SetBackColor(Color(bag.ReadProperty("BackColor", kDefaultBackColor).as_long())); });
  t([&] { SetText(bag.ReadProperty("Text", "").as_string()); });
  t([&] { SetColorStyle(std::int16_t(bag.ReadProperty("ColorStyle", 0).as_long())); });
}

void ctlText::WriteProperties(host::PropertyBag& bag) {
  Trap t{kObject, Kind::UserControl, "UserControl_WriteProperties"};
  t([&] { bag.WriteProperty("Alignment", m_alignment, 0); });
  t([&] { bag.WriteProperty("Font", host::Variant(m_font), host::Variant(lblFont.Font)); });
  t([&] { bag.WriteProperty("ForeColor", m_fore_color, 0); });
  t([&] { bag.WriteProperty("BackColor", m_back_color, kDefaultBackColor); });
  t([&] { bag.WriteProperty("Text", Text1.Text(), ""); });
  t([&] { bag.WriteProperty("ColorStyle", m_color_style, 0); });
}

host::Variant ctlText::get(std::string_view property) {
  if (property == "Text") return host::Variant(Text());
  if (property == "Alignment") return host::Variant(int(m_alignment));
  if (property == "ForeColor") return host::Variant(m_fore_color);
  if (property == "BackColor") return host::Variant(m_back_color);
  if (property == "ColorStyle") return host::Variant(int(m_color_style));
  if (property == "Font") return host::Variant(m_font);
  return host::UserControl::get(property);
}

void ctlText::set(std::string_view property, const host::Variant& value) {
  if (property == "Text") SetText(value.as_string());
  else if (property == "Alignment") SetAlignment(std::int16_t(value.as_long()));
  else if (property == "ForeColor") SetForeColor(Color(value.as_long()));
  else if (property == "BackColor") SetBackColor(Color(value.as_long()));
  else if (property == "ColorStyle") SetColorStyle(std::int16_t(value.as_long()));
  else if (property == "Font") SetFont(value.as_font());
  else host::UserControl::set(property, value);
}

}  // namespace vl
