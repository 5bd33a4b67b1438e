// Laying out the gallery sheet. Each cell is the control rendered alone (render_controls.h)
// and copied onto the sheet, which has the box's own background, so the corners of the
// buttons and the surroundings of the glyphs look as they do in a box.
#include "render_gallery.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "controls/color_styles.h"
#include "render_args.h"
#include "render_controls.h"

namespace vlcli {

namespace {

using vl::ButtonLook;

// One line of the sheet. Rows of the same kind must stand together in kRows, because a heading is
// drawn wherever the kind differs from the row before. A kind split into two runs would get its
// heading twice.
struct GalleryRow {
  ControlKind kind;
  ButtonLook look;
  bool focus;
  bool is_default;
  std::string_view label;
};

// clang-format off
constexpr GalleryRow kRows[] = {
    {ControlKind::Button, ButtonLook::Normal,      false, false, "normal"},
    {ControlKind::Button, ButtonLook::Normal,      true,  false, "normal, focus"},
    {ControlKind::Button, ButtonLook::Normal,      false, true,  "normal, default"},
    {ControlKind::Button, ButtonLook::Hot,         false, false, "hot"},
    {ControlKind::Button, ButtonLook::Pressed,     false, false, "pressed"},
    {ControlKind::Button, ButtonLook::PressedAway, false, false, "pressed-away"},
    {ControlKind::Button, ButtonLook::Space,       false, false, "space"},
    {ControlKind::Button, ButtonLook::Disabled,    false, false, "disabled"},
    {ControlKind::Check,  ButtonLook::Normal,      false, false, "normal"},
    {ControlKind::Check,  ButtonLook::Hot,         false, false, "hot"},
    {ControlKind::Check,  ButtonLook::Pressed,     false, false, "pressed"},
    {ControlKind::Check,  ButtonLook::PressedAway, false, false, "pressed-away"},
    {ControlKind::Check,  ButtonLook::Space,       false, false, "space"},
    {ControlKind::Check,  ButtonLook::Disabled,    false, false, "disabled"},
    {ControlKind::Option, ButtonLook::Normal,      false, false, "normal"},
    {ControlKind::Option, ButtonLook::Hot,         false, false, "hot"},
    {ControlKind::Option, ButtonLook::Pressed,     false, false, "pressed"},
    {ControlKind::Option, ButtonLook::PressedAway, false, false, "pressed-away"},
    {ControlKind::Option, ButtonLook::Space,       false, false, "space"},
    {ControlKind::Option, ButtonLook::Disabled,    false, false, "disabled"},
    {ControlKind::Text,   ButtonLook::Normal,      false, false, "normal"},
    {ControlKind::Text,   ButtonLook::Normal,      true,  false, "normal, focus"},
    {ControlKind::Text,   ButtonLook::Disabled,    false, false, "disabled"},
};
// clang-format on

struct Heading {
  ControlKind kind;
  std::string_view title;
  // An entry is read only for the check box and option button headings, and only up to
  // glyph_count(). The third entry of the option buttons stays empty and is not drawn.
  std::string_view values[3];  // the value above each glyph of a cell
};
constexpr Heading kHeadings[] = {
    {ControlKind::Button, "Push button", {}},
    {ControlKind::Check, "Check box", {"0", "1", "2"}},
    {ControlKind::Option, "Option button", {"False", "True"}},
    {ControlKind::Text, "Text field", {}},
};

constexpr std::int16_t kColumns[] = {vl::cXPBlue, vl::cXPSilver, vl::cXPOlive};
// The sheet's width and the loops over the schemes follow from this count, so a scheme added to
// kColumns gets its column without further change.
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kCheckValues = 3;
constexpr int kOptionValues = 2;

// Sheet geometry, in pixels.
constexpr int kMargin = 12;
constexpr int kTitleHeight = 26;
constexpr int kHeaderHeight = 22;
constexpr int kHeadingHeight = 24;
constexpr int kRowHeight = 30;
constexpr int kLabelColumn = 130;
constexpr int kColumnWidth = 130;
constexpr int kGlyphGap = 18;  // between the glyphs of one cell, centre to centre minus 13
constexpr int kLabelIndent = 14;

// The lowest byte is red and the highest blue: 0xD8E9EC holds red 0xEC = 236, green 0xE9 = 233 and
// blue 0xD8 = 216.
constexpr vl::Color kSheet = 0xD8E9EC;     // (236,233,216) the box's background
constexpr vl::Color kInk = 0x000000;       // (0,0,0) label text
constexpr vl::Color kRule = 0x99A8AC;      // (172,168,153) lines under the headings
constexpr vl::Color kValueInk = 0x646F71;  // (113,111,100) the values above the glyphs

constexpr std::string_view kTitle = "Vorlane controls: every scheme and look";
constexpr std::string_view kSampleText = "Text";

const Heading& heading_of(ControlKind kind) {
  for (const Heading& h : kHeadings)
    if (h.kind == kind) return h;
  // Reached only for a kind without an entry in kHeadings, which would then be titled as a push
  // button. The four kinds in kRows have their own entries.
  return kHeadings[0];
}

// Gives the option button's count for every kind but the check box, so call it only for those two
// kinds. The callers sort out buttons and text fields first.
int glyph_count(ControlKind kind) {
  return kind == ControlKind::Check ? kCheckValues : kOptionValues;
}

// The left edge of glyph i of a cell whose left edge is x, with the glyphs centred in it.
int glyph_left(ControlKind kind, int x, int i) {
  const int glyph = default_size(kind).width;
  const int n = glyph_count(kind);
  // With a glyph 13 pixels wide, three check boxes span 3 * 13 + 2 * 18 = 75 pixels. The first
  // then starts (130 - 75) / 2 = 27 pixels into the cell, the others at 58 and 89.
  const int span = n * glyph + (n - 1) * kGlyphGap;
  return x + (kColumnWidth - span) / 2 + i * (glyph + kGlyphGap);
}

// Owns the surface and the two fonts that the whole sheet is drawn with. Later drawing covers
// earlier drawing, so the constructor lays down the background before a label or cell arrives.
class Sheet {
 public:
  Sheet(int width, int height)
      : m_surface(width, height),
        m_font(vl::make_font("Tahoma", 8.25)),
        m_bold(vl::make_font("Tahoma", 8.25, 700)) {
    m_surface.fill_rect({0, 0, width, height}, kSheet);
  }
  int line_height() const { return vl::text_height(*m_font); }
  void label(int x, int y, std::string_view text, bool bold = false, vl::Color ink = kInk) {
    m_surface.draw_text(x, y, text, bold ? *m_bold : *m_font, ink);
  }
  // Measures with the same font that label() then draws with; the bold flag must reach both or the
  // text sits off centre. Text wider than the given width sticks out on both sides.
  void centred(int x, int width, int y, std::string_view text, bool bold = false,
               vl::Color ink = kInk) {
    const int w = vl::text_width(bold ? *m_bold : *m_font, text);
    label(x + (width - w) / 2, y, text, bold, ink);
  }
  void rule(int y) {
    // The rectangle is given by its edges, so y to y + 1 is a line one pixel high. It keeps the
    // margin free on both sides.
    m_surface.fill_rect({kMargin, y, m_surface.ScaleWidth() - kMargin, y + 1}, kRule);
  }
  void paste(const vl::Picture& picture, int x, int y) {
    m_surface.PaintDevicePicture(picture, x, y);
  }
  vl::Picture picture() const { return m_surface.device_picture(); }

 private:
  vl::Surface m_surface;
  vl::FontRef m_font;
  vl::FontRef m_bold;
};

// Renders one row's control in one scheme. A button or text field is pasted once, centred in the
// cell; a check box or option button is pasted once for each value it can have.
void draw_cell(Sheet& sheet, const GalleryRow& row, std::int16_t scheme, int x, int top) {
  ControlSample s;
  s.kind = row.kind;
  s.scheme = scheme;
  s.look = row.look;
  s.focus = row.focus;
  s.is_default = row.is_default;
  s.text = std::string(kSampleText);
  const PixelSize size = default_size(row.kind);
  // Centres the control in the row's height: one 13 pixels high starts (30 - 13) / 2 = 8 pixels
  // below top.
  const int y = top + (kRowHeight - size.height) / 2;
  if (row.kind == ControlKind::Button || row.kind == ControlKind::Text) {
    sheet.paste(render_control(s), x + (kColumnWidth - size.width) / 2, y);
    return;
  }
  // The same sample is reused for each glyph and only its value changes: 0, 1, 2 for a check box,
  // false then true for an option button. This order must match the values in kHeadings.
  for (int i = 0; i < glyph_count(row.kind); ++i) {
    if (row.kind == ControlKind::Check) s.check_value = i;
    else s.option_value = i != 0;
    sheet.paste(render_control(s), glyph_left(row.kind, x, i), y);
  }
}

void draw_heading(Sheet& sheet, const Heading& h, int top) {
  // Places the title so that it ends 4 pixels above the bottom of the heading strip. The rule, 2
  // pixels above that bottom, therefore runs clear below the text.
  const int y = top + kHeadingHeight - sheet.line_height() - 4;
  sheet.label(kMargin, y, h.title, true);
  if (h.kind == ControlKind::Check || h.kind == ControlKind::Option) {
    const int glyph = default_size(h.kind).width;
    for (int c = 0; c < kColumnCount; ++c) {
      const int x = kMargin + kLabelColumn + c * kColumnWidth;
      // Each value is centred in a slot that reaches half a gap beyond its glyph on either side,
      // so it shares the glyph's centre. Using glyph_left() here as in draw_cell() keeps values
      // and glyphs in line.
      for (int i = 0; i < glyph_count(h.kind); ++i)
        sheet.centred(glyph_left(h.kind, x, i) - kGlyphGap / 2, glyph + kGlyphGap, y, h.values[i],
                      false, kValueInk);
    }
  }
  sheet.rule(top + kHeadingHeight - 2);
}

// Counts the runs of equal kinds with the same test that render_gallery() uses to draw headings.
// The two must agree, or the height worked out beforehand no longer fits what is drawn.
int heading_count() {
  int n = 0;
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (i == 0 || kRows[i].kind != kRows[i - 1].kind) ++n;
  return n;
}

}  // namespace

vl::Picture render_gallery() {
  const int width = 2 * kMargin + kLabelColumn + kColumnCount * kColumnWidth;
  // The 23 rows in 4 groups give 24 + 26 + 22 + 4 * 24 + 23 * 30 = 858 pixels. Each height added
  // here is matched by a step of y below, which ends at 846, one margin above the bottom.
  const int height = 2 * kMargin + kTitleHeight + kHeaderHeight + heading_count() * kHeadingHeight +
                     int(std::size(kRows)) * kRowHeight;
  Sheet sheet(width, height);
  int y = kMargin;
  sheet.label(kMargin, y, kTitle, true);
  y += kTitleHeight;
  for (int c = 0; c < kColumnCount; ++c) {
    const std::string name = scheme_name(kColumns[c]) + " (" + std::to_string(kColumns[c]) + ")";
    sheet.centred(kMargin + kLabelColumn + c * kColumnWidth, kColumnWidth, y, name, true);
  }
  y += kHeaderHeight;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const GalleryRow& row = kRows[i];
    // The test for i == 0 comes first, so the row before is looked at only when there is one.
    if (i == 0 || row.kind != kRows[i - 1].kind) {
      draw_heading(sheet, heading_of(row.kind), y);
      y += kHeadingHeight;
    }
    sheet.label(kMargin + kLabelIndent, y + (kRowHeight - sheet.line_height()) / 2, row.label);
    for (int c = 0; c < kColumnCount; ++c)
      draw_cell(sheet, row, kColumns[c], kMargin + kLabelColumn + c * kColumnWidth, y);
    y += kRowHeight;
  }
  return sheet.picture();
}

}  // namespace vlcli
