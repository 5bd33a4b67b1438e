// Text in every script on the surface: characters the box font lacks drawn from the face that
// has them (checked against FreeType's own rendering of that face), Arabic joined, marks on
// their base, right-to-left lines in bidirectional order, and the grapheme clusters that the
// caret steps over.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/drawing_surface.h"
#include "host/surface/script_faces.h"
#include "host/system/utf8.h"

using namespace vl;

namespace {

constexpr Color kPaper = 0xFFFFFF;
constexpr Color kInk = 0x000000;
constexpr const char* kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";
constexpr int kTahomaPixels = 11;  // 8.25 pt at 96 dpi

FontRef tahoma() { return make_font("Tahoma", 8.25); }

Surface page(int w, int h) {
  Surface s(w, h);
  s.SetBackColor(kPaper);
  s.SetForeColor(kInk);
  s.SetFont(tahoma());
  return s;
}

Surface drawn(std::u32string_view text, int w = 120, int h = 30, int x = 10, int y = 5) {
  Surface s = page(w, h);
  s.draw_text(x, y, utf8::encode(text), *tahoma(), kInk);
  return s;
}

// A glyph as FreeType renders it on its own, straight from the face's file.
struct Reference {
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<int> alpha;     // rows × width
  std::vector<Color> colors;  // colour glyphs only
  bool found = false;
};

Reference freetype_glyph(const FaceFile& file, int px, char32_t cp, bool by_index = false) {
  Reference ref;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return ref;
  if (FT_New_Face(lib, file.file.c_str(), file.index, &face) == 0) {
    if (FT_IS_SCALABLE(face)) FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    else FT_Select_Size(face, 0);
    const FT_UInt index = by_index ? FT_UInt(cp) : FT_Get_Char_Index(face, cp);
    ref.found = by_index || index != 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_COLOR | FT_LOAD_RENDER) == 0) {
      const FT_Bitmap& bm = face->glyph->bitmap;
      ref.left = face->glyph->bitmap_left;
      ref.top = face->glyph->bitmap_top;
      ref.width = int(bm.width);
      ref.rows = int(bm.rows);
      ref.advance = int((face->glyph->advance.x + 32) >> 6);
      for (int r = 0; r < ref.rows; ++r)
        for (int c = 0; c < ref.width; ++c) {
          const unsigned char* row = bm.buffer + r * bm.pitch;
          if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
            const unsigned char* p = row + 4 * c;
            ref.alpha.push_back(p[3]);
            ref.colors.push_back(p[3] ? RGB(p[2] * 255 / p[3], p[1] * 255 / p[3], p[0] * 255 / p[3])
                                      : 0);
          } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            ref.alpha.push_back((row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0);
          } else {
            ref.alpha.push_back(row[c]);
          }
        }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return ref;
}

int ink_count(const Surface& s) {
  int n = 0;
  for (int y = 0; y < s.ScaleHeight(); ++y)
    for (int x = 0; x < s.ScaleWidth(); ++x) n += s.pixel(x, y) != kPaper;
  return n;
}

// Every pixel of the surface is paper but where the reference glyph, drawn with its pen at
// pen_x on the baseline, covers it: there black ink over white paper leaves 255 - coverage.
void expect_glyph_at(const Surface& s, const Reference& ref, int pen_x, int baseline,
                     const std::string& what) {
  int wrong = 0;
  for (int y = 0; y < s.ScaleHeight(); ++y)
    for (int x = 0; x < s.ScaleWidth(); ++x) {
      const int gx = x - pen_x - ref.left, gy = y - (baseline - ref.top);
      int a = 0;
      if (gx >= 0 && gy >= 0 && gx < ref.width && gy < ref.rows)
        a = ref.alpha[size_t(gy) * size_t(ref.width) + size_t(gx)];
      const int expected = 255 - a, got = red_of(s.pixel(x, y));
      if (std::abs(expected - got) > 1 && wrong++ < 5)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << got
                      << ", FreeType gives " << expected;
    }
  EXPECT_EQ(wrong, 0) << what;
}

// Whether the process has a file mapped whose path holds the text: a library, a font cache.
bool mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// Draws and measures text as a box and its fields do, then exits with a bit for each of
// HarfBuzz (1), FriBidi (2) and fontconfig's font caches (4) that the process has mapped.
[[noreturn]] void draw_and_report(std::u32string_view text) {
  Surface s = drawn(text);
  (void)s.TextAdvances(text);
  (void)starts_right_to_left(text);
  (void)grapheme_bounds(text);
  (void)text_needs_shaping(*tahoma(), text);
  std::_Exit((mapped("libharfbuzz") ? 1 : 0) | (mapped("libfribidi") ? 2 : 0) |
             (mapped(".cache-") ? 4 : 0));
}

// fontconfig's own choice for a character of Tahoma's text, asked as the library asked before
// it had its table: the first face in fontconfig's ranking for the font that has the
// character; Tahoma's own face when none has it.
class FontconfigChoice {
 public:
  explicit FontconfigChoice(bool bold) {
    m_fc = FcInitLoadConfigAndFonts();
    FcConfigAppFontAddDir(m_fc, reinterpret_cast<const FcChar8*>("/usr/share/wine/fonts"));
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("Tahoma"));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(m_fc, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    m_set = FcFontSort(m_fc, p, FcFalse, nullptr, &result);
    FcPatternDestroy(p);
  }
  ~FontconfigChoice() {
    if (m_set) FcFontSetDestroy(m_set);
    FcConfigDestroy(m_fc);
  }
  FontconfigChoice(const FontconfigChoice&) = delete;
  FontconfigChoice& operator=(const FontconfigChoice&) = delete;

  std::optional<FaceFile> operator()(char32_t cp) const {
    for (int i = 0; m_set && i < m_set->nfont; ++i) {
      FcCharSet* chars = nullptr;
      if (FcPatternGetCharSet(m_set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
          !FcCharSetHasChar(chars, cp))
        continue;
      FcChar8* file = nullptr;
      int index = 0;
      FcPatternGetString(m_set->fonts[i], FC_FILE, 0, &file);
      FcPatternGetInteger(m_set->fonts[i], FC_INDEX, 0, &index);
      return FaceFile{reinterpret_cast<const char*>(file), index};
    }
    return std::nullopt;
  }

 private:
  FcConfig* m_fc = nullptr;
  FcFontSet* m_set = nullptr;
};

std::string hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
  return buf;
}

// In a new process: the face of every character of the table's blocks, regular and bold, with
// fontconfig not started, then the same characters asked of fontconfig. Exits 0 when all agree,
// 3 when the library started fontconfig, 4 (with the first differences on stderr) otherwise.
[[noreturn]] void table_against_fontconfig() {
  // A letter of each script of the table first: these alone must not start fontconfig (a
  // character the table's faces lack may).
  for (char32_t cp : {U'\u05E9', U'\u06C1', U'\u0915', U'\u0E01', U'\u3001', U'\u3042', U'\u4E2D',
                      U'\uAC00', U'\uFF01', U'\u1100'}) {
    (void)font_face_for(*make_font("Tahoma", 8.25), cp);
    (void)font_face_for(*make_font("Tahoma", 8.25, 700), cp);
  }
  if (mapped(".cache-")) {
    std::fprintf(stderr, "fontconfig was started\n");
    std::_Exit(3);
  }
  std::vector<FaceFile> ours[2];
  for (int bold = 0; bold < 2; ++bold) {
    const FontRef font = make_font("Tahoma", 8.25, bold ? 700 : 400);
    for (const host::ScriptBlock& b : host::table_blocks())
      for (char32_t cp = b.first; cp <= b.last; ++cp)
        ours[bold].push_back(font_face_for(*font, cp));
  }
  int wrong = 0;
  for (int bold = 0; bold < 2; ++bold) {
    const FontconfigChoice choice(bold == 1);
    const FaceFile own{bold ? "/usr/share/wine/fonts/tahomabd.ttf" : kTahomaFile, 0};
    std::size_t i = 0;
    for (const host::ScriptBlock& b : host::table_blocks())
      for (char32_t cp = b.first; cp <= b.last; ++cp, ++i) {
        const FaceFile want = choice(cp).value_or(own);
        if (want.file == ours[bold][i].file && want.index == ours[bold][i].index) continue;
        if (wrong++ < 10)
          std::fprintf(stderr, "%s %s: fontconfig %s:%d, the table %s:%d\n", hex(cp).c_str(),
                       bold ? "bold" : "regular", want.file.c_str(), want.index,
                       ours[bold][i].file.c_str(), ours[bold][i].index);
      }
  }
  std::_Exit(wrong ? 4 : 0);
}

// The environment of a process whose fontconfig reads only the system's configuration: a home
// without a user's configuration or fonts, the language in one variable.
class CleanFontEnvironment {
 public:
  CleanFontEnvironment() {
    m_home =
        std::filesystem::path(::testing::TempDir()) / ("vl_font_home_" + std::to_string(getpid()));
    // A death test's child ends without cleaning up, so a folder of this name may be left by
    // an earlier process of the same number, with a user's fontconfig folder in it.
    std::filesystem::remove_all(m_home);
    std::filesystem::create_directories(m_home);
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", m_home.c_str(), 1);
  }
  ~CleanFontEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
    std::filesystem::remove_all(m_home);
  }
  CleanFontEnvironment(const CleanFontEnvironment&) = delete;
  CleanFontEnvironment& operator=(const CleanFontEnvironment&) = delete;
  const std::filesystem::path& home() const { return m_home; }

 private:
  static constexpr const char* kNames[] = {
      "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "FC_LANG",           "LC_ALL", "LC_CTYPE",
      "LANG", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"};
  std::filesystem::path m_home;
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

struct ScriptCase {
  const char* name;
  char32_t cp;
  bool tahoma_has;  // Tahoma covers most of Arabic itself
};

}  // namespace

// One letter of each script (Tahoma lacks all but the alef): the face the text takes it from
// has it, and the drawn pixels are that face's glyph as FreeType renders it, on Tahoma's
// baseline.
TEST(Scripts, LettersTahomaLacksAreTheFallbackFacesOwnGlyphs) {
  const ScriptCase cases[] = {
      {"Greek lambda", U'\u03BB', false},        {"Chinese zhong", U'\u4E2D', false},
      {"Japanese hiragana a", U'\u3042', false}, {"Japanese katakana ka", U'\u30AB', false},
      {"Hebrew shin", U'\u05E9', false},         {"Arabic heh goal", U'\u06C1', false},
      {"Arabic alef", U'\u0627', true},          {"Devanagari ka", U'\u0915', false},
  };
  const int baseline = 5 + font_metrics(*tahoma()).ascent;
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FaceFile face = font_face_for(*tahoma(), c.cp);
    if (c.tahoma_has) EXPECT_EQ(face.file, kTahomaFile) << "Tahoma's own letter comes first";
    else
      EXPECT_NE(face.file, kTahomaFile) << "Tahoma has no such letter; another face must draw it";
    const Reference ref = freetype_glyph(face, kTahomaPixels, c.cp);
    ASSERT_TRUE(ref.found) << face.file << " should have the letter";
    ASSERT_GT(ref.width * ref.rows, 0);
    const Surface s = drawn(std::u32string(1, c.cp));
    expect_glyph_at(s, ref, 10, baseline, c.name);
    EXPECT_EQ(text_width(*tahoma(), utf8::encode(std::u32string(1, c.cp))), ref.advance)
        << "its width is its advance";
  }
}

TEST(Scripts, ACharacterNoFaceHasIsTahomasMissingGlyphSignOnce) {
  const char32_t unassigned = 0x10FFFD;  // a private-use point of the last plane: no face names it
  const FaceFile face = font_face_for(*tahoma(), unassigned);
  EXPECT_EQ(face.file, kTahomaFile);
  const Reference sign = freetype_glyph({kTahomaFile, 0}, kTahomaPixels, 0, true);
  ASSERT_GT(sign.width * sign.rows, 0);
  const Surface s = drawn(std::u32string(1, unassigned));
  expect_glyph_at(s, sign, 10, 5 + font_metrics(*tahoma()).ascent, "missing-glyph sign");
  EXPECT_EQ(text_width(*tahoma(), utf8::encode(std::u32string(1, unassigned))), sign.advance);
}

TEST(Scripts, EmojiComeInTheColourFacesColours) {
  const char32_t grin = 0x1F600;
  const FaceFile face = font_face_for(*tahoma(), grin);
  const Reference ref = freetype_glyph(face, kTahomaPixels, grin);
  ASSERT_TRUE(ref.found) << face.file;
  ASSERT_FALSE(ref.colors.empty()) << face.file << " should be a colour face";
  // The reference picture's colour, weighted by its coverage, and the drawn one's.
  auto mean = [](auto&& each) {
    double r = 0, g = 0, b = 0, w = 0;
    each([&](Color c, double a) {
      r += red_of(c) * a, g += green_of(c) * a, b += blue_of(c) * a, w += a;
    });
    return std::vector<double>{r / w, g / w, b / w};
  };
  const auto want = mean([&](auto add) {
    for (size_t i = 0; i < ref.alpha.size(); ++i) add(ref.colors[i], ref.alpha[i] / 255.0);
  });
  const Surface s = drawn(std::u32string(1, grin));
  int left = 1000, right = -1, top = 1000, bottom = -1;
  const auto got = mean([&](auto add) {
    for (int y = 0; y < s.ScaleHeight(); ++y)
      for (int x = 0; x < s.ScaleWidth(); ++x)
        if (s.pixel(x, y) != kPaper) {
          add(s.pixel(x, y), 1.0);
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
          bottom = std::max(bottom, y);
        }
  });
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], want[size_t(k)], 40) << "channel " << k;
  EXPECT_GT(got[0], got[2] + 60) << "a yellow face, not black ink";
  EXPECT_LE(bottom - top + 1, 16) << "the picture is brought to the line's size";
  EXPECT_GE(bottom - top + 1, 8);
  EXPECT_LE(right - left + 1, 16);
}

// The letters of an Arabic word join: the joined word is drawn in other forms than the letters
// alone, and its ink runs along the baseline without a gap from its first letter to its last.
TEST(Scripts, AnArabicWordIsDrawnInJoinedForms) {
  const std::u32string word = U"\u0633\u0644\u0645";  // sin lam mim
  const Surface joined = drawn(word);
  Surface apart = page(120, 30);
  int x = 10;
  for (char32_t c : word) x += int(apart.TextWidth(utf8::encode(std::u32string(1, c))));
  // Letters drawn alone, right to left as the word reads.
  int pen = x;
  for (char32_t c : word) {
    const std::string one = utf8::encode(std::u32string(1, c));
    pen -= int(apart.TextWidth(one));
    apart.draw_text(pen, 5, one, *tahoma(), kInk);
  }
  EXPECT_NE(joined.pixels(), apart.pixels()) << "joined forms differ from the letters alone";
  EXPECT_LT(text_width(*tahoma(), utf8::encode(word)), x - 10)
      << "joined letters are narrower than alone";
  // Columns with ink in the band of rows around the baseline: one stretch without a gap.
  const int baseline = 5 + font_metrics(*tahoma()).ascent;
  std::vector<bool> inked(size_t(joined.ScaleWidth()), false);
  for (int y = baseline - 3; y <= baseline + 1; ++y)
    for (int c = 0; c < joined.ScaleWidth(); ++c)
      inked[size_t(c)] = inked[size_t(c)] || joined.pixel(c, y) != kPaper;
  int first = -1, last = -1, gaps = 0;
  for (int c = 0; c < joined.ScaleWidth(); ++c)
    if (inked[size_t(c)]) {
      if (first < 0) first = c;
      else if (c != last + 1) ++gaps;
      last = c;
    }
  EXPECT_GT(last - first, 8);
  EXPECT_EQ(gaps, 0) << "the joined word's ink has no gap along its baseline";
}

// A Greek word with a combining accent, written as letter and mark: the fallback face draws
// the pair as its own accented letter, the one FreeType renders for the precomposed character.
TEST(Scripts, ALetterWithACombiningMarkIsTheFallbackFacesAccentedLetter) {
  const FaceFile face = font_face_for(*tahoma(), U'\u03B1');
  ASSERT_NE(face.file, kTahomaFile);
  const Reference accented = freetype_glyph(face, kTahomaPixels, U'\u03AC');  // alpha with tonos
  ASSERT_TRUE(accented.found) << face.file;
  const Surface s = drawn(U"\u03B1\u0301");
  expect_glyph_at(s, accented, 10, 5 + font_metrics(*tahoma()).ascent,
                  "alpha with a combining acute");
  EXPECT_EQ(text_width(*tahoma(), "\u03B1\u0301"), accented.advance);
}

// A combining mark takes no room of its own and sits over its base letter.
TEST(Scripts, ACombiningMarkSitsOnItsBase) {
  const std::u32string decomposed = U"xa\u0303x";  // a with a combining tilde
  const Surface with_mark = drawn(decomposed);
  const Surface without = drawn(U"xax");
  EXPECT_EQ(text_width(*tahoma(), utf8::encode(decomposed)), text_width(*tahoma(), "xax"));
  const int a_left = 10 + text_width(*tahoma(), "x"), a_right = a_left + text_width(*tahoma(), "a");
  int mark_ink = 0, outside = 0;
  for (int y = 0; y < with_mark.ScaleHeight(); ++y)
    for (int c = 0; c < with_mark.ScaleWidth(); ++c) {
      if (with_mark.pixel(c, y) == without.pixel(c, y)) continue;
      ++mark_ink;
      outside += c < a_left - 1 || c > a_right;
    }
  EXPECT_GT(mark_ink, 3) << "the tilde is drawn";
  EXPECT_EQ(outside, 0) << "and only over the a";
}

// A line whose first strong letter is Hebrew runs right to left: a Latin word and a number
// after the Hebrew one stand to its left, each in its own order.
TEST(Scripts, AMixedHebrewLatinLineRunsInBidirectionalOrder) {
  const std::u32string hebrew = U"\u05E9\u05DC\u05D5\u05DD";  // shalom
  const std::u32string line = hebrew + U" abc 123";
  const Surface whole = drawn(line, 160);
  const int full = text_width(*tahoma(), utf8::encode(line));
  // Visual order: "abc 123 " (the number takes the direction of the Latin word before it),
  // then the Hebrew word at the right end.
  const Surface latin = drawn(U"abc 123", 160);
  const Surface word =
      drawn(hebrew, 160, 30, 10 + full - text_width(*tahoma(), utf8::encode(hebrew)));
  const int latin_w = text_width(*tahoma(), "abc 123");
  int differ_left = 0, differ_right = 0;
  for (int y = 0; y < whole.ScaleHeight(); ++y)
    for (int c = 0; c < whole.ScaleWidth(); ++c) {
      if (c < 10 + latin_w) differ_left += whole.pixel(c, y) != latin.pixel(c, y);
      else differ_right += whole.pixel(c, y) != word.pixel(c, y);
    }
  EXPECT_EQ(differ_left, 0)
      << "the number and the Latin word stand at the left, in their own order";
  EXPECT_EQ(differ_right, 0) << "the Hebrew word stands at the right";
  EXPECT_GT(ink_count(word), 10);
  // The clusters say the same: the Hebrew letters are right to left, the first at the right.
  const std::vector<TextCluster> clusters = text_clusters(*tahoma(), line);
  ASSERT_EQ(clusters.size(), line.size());
  EXPECT_EQ(clusters.back().begin, 0u) << "the first letter shows rightmost";
  EXPECT_TRUE(clusters.back().rtl);
  EXPECT_EQ(clusters.front().begin, line.find(U'a')) << "the Latin word shows leftmost";
}

TEST(Scripts, StartsRightToLeftByTheFirstStrongCharacter) {
  const struct {
    std::u32string text;
    bool rtl;
  } cases[] = {
      {U"\u05E9\u05DC\u05D5\u05DD", true},
      {U"123 \u0633\u0644\u0645", true},
      {U"abc \u05E9", false},
      {U"  ... 42", false},
      {U"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(starts_right_to_left(c.text), c.rtl) << utf8::encode(c.text);
}

TEST(Scripts, GraphemeClustersHoldMarksEmojiSequencesFlagsAndCrLf) {
  const struct {
    std::u32string text;
    std::vector<std::size_t> bounds;
  } cases[] = {
      {U"abc", {0, 1, 2, 3}},
      {U"e\u0301a", {0, 2, 3}},                                  // e with an acute, a
      {U"\U0001F469\u200D\U0001F467x", {0, 3, 4}},               // woman ZWJ girl, x
      {U"\U0001F44D\U0001F3FD!", {0, 2, 3}},                     // thumbs up, skin tone
      {U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {0, 2, 4}},  // two flags
      {U"a\r\nb", {0, 1, 3, 4}},
      {U"\u05E9\u05B8\u05DC", {0, 2, 3}},  // shin with qamats, lamed
      {U"\u0928\u092E\u0938\u094D\u0924\u0947",
       {0, 1, 2, 4, 6}},  // Devanagari: marks stay on their letter
  };
  for (const auto& c : cases) EXPECT_EQ(grapheme_bounds(c.text), c.bounds) << utf8::encode(c.text);
}

// Logical advances of a shaped line: where each character starts counting the clusters before
// it in reading order, and the line's width at the end.
TEST(Scripts, AdvancesOfAShapedLineFollowTheReadingOrder) {
  const std::u32string line = U"\u05E9\u05DC ab";
  const std::vector<int> starts = text_advances(*tahoma(), line);
  ASSERT_EQ(starts.size(), line.size() + 1);
  EXPECT_EQ(starts.front(), 0);
  EXPECT_EQ(starts.back(), text_width(*tahoma(), utf8::encode(line)));
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i], starts[i - 1]);
  EXPECT_EQ(starts[3] - starts[2], text_width(*tahoma(), " "));
}

// Latin text is drawn glyph by glyph at Tahoma's own advances, whether or not other text was
// shaped before it.
TEST(Scripts, LatinTextKeepsTahomasAdvancesAfterShapedText) {
  (void)text_width(*tahoma(), "\u05E9\u05DC\u05D5\u05DD \u4E2D");
  const std::u32string word = U"Wiederholen, AVATAR";  // kerning pairs Tahoma would close up
  int sum = 0;
  for (char32_t c : word) sum += freetype_glyph({kTahomaFile, 0}, kTahomaPixels, c).advance;
  EXPECT_EQ(text_width(*tahoma(), utf8::encode(word)), sum);
  EXPECT_FALSE(text_needs_shaping(*tahoma(), U"Grüße, Łódź – 12 €"));
  EXPECT_TRUE(text_needs_shaping(*tahoma(), U"\u05E9"));
  EXPECT_TRUE(text_needs_shaping(*tahoma(), U"a\u0303"));
}

// Latin text that Tahoma covers costs nothing new: neither HarfBuzz nor FriBidi is opened and
// fontconfig reads none of its caches. Hebrew opens both, and the fallback needs fontconfig.
TEST(ScriptsDeathTest, LatinTextOpensNoShapingLibraryAndAsksNoFontconfig) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process: nothing opened yet
  EXPECT_EXIT(
      draw_and_report(U"Gr\u00FC\u00DFe, \u0141\u00F3d\u017A \u2013 12 \u20AC \u201Cok\u201D"),
      ::testing::ExitedWithCode(0), "");
  // Hebrew and Arabic need shaping; their faces come from the table, without fontconfig.
  EXPECT_EXIT(draw_and_report(U"\u05E9\u05DC\u05D5\u05DD \u0633\u0644\u0627\u0645"),
              ::testing::ExitedWithCode(1 | 2), "");
  // Ethiopic is not in the table: its face is fontconfig's.
  EXPECT_EXIT(draw_and_report(U"\u1230\u120B\u121D"), ::testing::ExitedWithCode(1 | 2 | 4), "");
}

// Every character of the table, in every language it is meant for (set as fontconfig reads
// it), is drawn by the face fontconfig would choose, and fontconfig is not started for it.
struct LanguageCase {
  const char* variable;
  std::string value;
};
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.variable << '=' << c.value; }
class ScriptTableDeathTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ScriptTableDeathTest, IsFontconfigsOwnChoice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const CleanFontEnvironment clean;
  setenv(GetParam().variable, GetParam().value.c_str(), 1);
  EXPECT_EXIT(table_against_fontconfig(), ::testing::ExitedWithCode(0), "");
}

std::vector<LanguageCase> language_cases() {
  std::vector<LanguageCase> cases;
  for (std::string_view lang : host::table_languages())
    cases.push_back({"FC_LANG", std::string(lang)});
  // The locale's own variables, as fontconfig reads them.
  cases.push_back({"LANG", "ko_KR.UTF-8"});
  cases.push_back({"LC_ALL", "zh_TW.UTF-8"});
  cases.push_back({"LANG", "C.UTF-8"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Languages, ScriptTableDeathTest, ::testing::ValuesIn(language_cases()),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                           std::string name =
                               std::string(info.param.variable) + "_" + info.param.value;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// DejaVu Sans, in which the tool measures window titles, is opened from its file: exits 0 when
// fontconfig was not started for it and then names the same file.
[[noreturn]] void measure_title_font() {
  const FontRef font = make_font("DejaVu Sans", 10, 700);
  (void)text_width(*font, "Vorlane");
  if (mapped(".cache-")) std::_Exit(3);
  FcConfig* fc = FcInitLoadConfigAndFonts();
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
  FcConfigSubstitute(fc, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fc, p, &result);
  FcChar8* file = nullptr;
  const bool same = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                    font_file(*font) == reinterpret_cast<const char*>(file);
  std::_Exit(same ? 0 : 4);
}

TEST(ScriptsDeathTest, TheTitleFaceIsOpenedWithoutFontconfig) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(measure_title_font(), ::testing::ExitedWithCode(0), "");
}

// A user who set up fontconfig gets fontconfig's choice: here a serif face for Chinese
// characters in Tahoma's text, which the table would not give.
[[noreturn]] void report_han_face() {
  const FaceFile face = font_face_for(*tahoma(), U'\u4E2D');
  std::_Exit(face.file.find("NotoSerifCJK") != std::string::npos ? 0 : 1);
}

TEST(ScriptsDeathTest, AUsersFontconfigSetUpIsFollowed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const CleanFontEnvironment clean;
  setenv("LANG", "C.UTF-8", 1);
  std::filesystem::create_directories(clean.home() / ".config/fontconfig");
  std::ofstream(clean.home() / ".config/fontconfig/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         "<match target=\"pattern\"><test name=\"family\"><string>Tahoma</string></test>\n"
         "<edit name=\"family\" mode=\"append\" binding=\"strong\"><string>Noto Serif CJK "
         "JP</string></edit></match>\n</fontconfig>\n";
  EXPECT_EXIT(report_han_face(), ::testing::ExitedWithCode(0), "");
}
