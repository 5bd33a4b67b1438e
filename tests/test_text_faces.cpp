// Stretches of a box's message in the font's bold or italic face: the plan measures them in
// that face and keeps them in runs of their own; the box draws them with the font's own face
// where it has one, and upright where it has none (Tahoma has no italic).
#include <gtest/gtest.h>

#include "host/drawing_surface.h"
#include "msgbox/frm_box.h"
#include "msgbox/layout.h"
#include "msgbox/vl_msg_input.h"
#include "support/box_fixture.h"

namespace {

using vl::FaceSpan;
using vl::TextFace;

// Every character 10 wide upright; 14 in the bold face, 12 in the italic ones; lines 13 high.
class FacedMetrics final : public vl::TextMetrics {
 public:
  explicit FacedMetrics(float advance = 10) : m_advance(advance) {}
  float run_width(std::u32string_view run) const override { return m_advance * float(run.size()); }
  float line_height() const override { return 13; }
  const vl::TextMetrics& in_face(TextFace face) const override {
    if (!m_bold) return *this;  // a font of one face
    switch (face) {
      case TextFace::Bold: return *m_bold;
      case TextFace::Italic:
      case TextFace::BoldItalic: return *m_italic;
      case TextFace::Regular: break;
    }
    return *this;
  }
  void with_faces() {
    m_bold = std::make_unique<FacedMetrics>(14);
    m_italic = std::make_unique<FacedMetrics>(12);
  }

 private:
  float m_advance;
  std::unique_ptr<FacedMetrics> m_bold, m_italic;
};

vl::BoxPlan plan(std::string_view message, std::vector<FaceSpan> faces, float screen = 1000) {
  static vl::MarkupText text;
  text = vl::MarkupText(message);
  vl::LayoutRequest r;
  r.text = &text;
  r.faces = std::move(faces);
  r.limits.screen_client_width = screen;
  FacedMetrics m;
  m.with_faces();
  return vl::plan_box(r, m);
}

TEST(TextFaces, AStretchInAnotherFaceIsARunMeasuredInThatFace) {
  // "ab" upright, "cd" bold, "e" upright, "f" italic.
  const vl::BoxPlan p = plan("abcdef", {{2, 2, TextFace::Bold}, {5, 1, TextFace::Italic}});
  ASSERT_EQ(p.runs.size(), 4u) << "each face change starts a run of its own";
  const struct {
    std::u32string text;
    float x, width;
    TextFace face;
  } want[] = {{U"ab", 12, 20, TextFace::Regular},
              {U"cd", 32, 28, TextFace::Bold},
              {U"e", 60, 10, TextFace::Regular},
              {U"f", 70, 12, TextFace::Italic}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p.runs[i].text, want[i].text) << i;
    EXPECT_EQ(p.runs[i].x, want[i].x) << "run " << i << " stands after the wider bold letters";
    EXPECT_EQ(p.runs[i].width, want[i].width) << i;
    EXPECT_EQ(p.runs[i].face, want[i].face) << i;
  }
  EXPECT_EQ(p.widest, 82);
}

TEST(TextFaces, SpansCountTagsAndLineBreaksAndWrapInTheirFace) {
  // Code points: "a" 0, CR 1, LF 2, "bbbb" 3..6 bold. The wrap limit 12 + 40 - 12 = 40 lets
  // two bold letters (14 each) start on the line: 12 and 26; the third starts at 40, the
  // fourth at 54 > 40 and wraps.
  const vl::BoxPlan p = plan("a\r\nbbbb", {{3, 4, TextFace::Bold}}, 52);
  ASSERT_EQ(p.runs.size(), 3u);
  EXPECT_EQ(p.runs[0].text, U"a");
  EXPECT_EQ(p.runs[1].text, U"bbb");
  EXPECT_EQ(p.runs[1].face, TextFace::Bold);
  EXPECT_EQ(p.runs[2].text, U"b");
  EXPECT_EQ(p.runs[2].face, TextFace::Bold);
  EXPECT_EQ(p.runs[2].y, p.runs[1].y + 13);
}

TEST(TextFaces, WithoutFacesTheMetricsIsItsOwn) {
  vl::MarkupText text("abc");
  vl::LayoutRequest r;
  r.text = &text;
  r.faces = {{0, 3, TextFace::Bold}};
  r.limits.screen_client_width = 1000;
  const vl::BoxPlan p = vl::plan_box(r, FacedMetrics{});  // a font of one face
  ASSERT_EQ(p.runs.size(), 1u);
  EXPECT_EQ(p.runs[0].width, 30);
}

// What a box showed: its text runs and its client area's pixels.
struct Shown {
  std::vector<vl::TextRun> runs;
  vorlane::Picture picture;
};

class FacedBoxTest : public BoxFixture {
 protected:
  Shown show(const std::string& text, std::vector<FaceSpan> faces, const std::string& font = "") {
    auto* control = static_cast<vl::vlMsgInputControl*>(ctl->native_control());
    control->text_faces = std::move(faces);
    if (!font.empty()) ctl->SetFont(vl::make_font(font, 9.75));
    Shown seen;
    control->BoxComposed = [&](vl::frmBox& b) {
      seen.runs = b.plan().runs;
      seen.picture = b.render(false);
      ctl->CloseBox(vorlane::cMIOK);
    };
    ctl->Show({.sText = text});
    control->BoxComposed = nullptr;
    return seen;
  }
};

TEST_F(FacedBoxTest, BoldStretchesAreDrawnInTheFontsBoldFace) {
  const Shown plain = show("Datei fehlt", {});
  const Shown bold = show("Datei fehlt", {{0, 5, TextFace::Bold}});
  ASSERT_EQ(bold.runs.size(), 2u);
  vorlane::Font tahoma_bold = *vl::make_font("Tahoma", 8.25, 700);
  EXPECT_EQ(bold.runs[0].width, float(vl::text_width(tahoma_bold, "Datei")))
      << "the bold word is as wide as Tahoma Bold makes it";
  EXPECT_EQ(bold.runs[1].x, bold.runs[0].x + bold.runs[0].width);
  EXPECT_NE(bold.picture.pixels(), plain.picture.pixels()) << "the bold word looks bold";
}

TEST_F(FacedBoxTest, AFaceTheFontLacksShowsUpright) {
  // Tahoma has no italic face: the stretch is drawn exactly as the upright text, not slanted.
  const Shown plain = show("Datei fehlt", {});
  const Shown italic = show("Datei fehlt", {{0, 5, TextFace::Italic}});
  EXPECT_EQ(italic.picture.pixels(), plain.picture.pixels());
  // Verdana's stand-in has one: there the stretch changes.
  const Shown v_plain = show("Datei fehlt", {}, "Verdana");
  const Shown v_italic = show("Datei fehlt", {{0, 5, TextFace::Italic}}, "Verdana");
  EXPECT_NE(v_italic.picture.pixels(), v_plain.picture.pixels());
}

}  // namespace
