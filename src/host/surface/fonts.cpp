// Font objects, their faces and text metrics. Faces come from FreeType; the two faces the
// library uses by default are opened from their known files, any other name is looked up
// through fontconfig once and remembered. Glyphs are rendered once per face, pixel size and
// code point and kept, so drawing the same text again costs only the copying of pixels.
//
// A character the font's face lacks is taken from another installed face: the first that has
// it in fontconfig's list of faces nearest to the font (asked once per font and kept), the
// face found once per character and kept too. For Tahoma and the scripts of the table in
// script_faces.h the same face is found without fontconfig. Text that the font's own face
// covers never asks fontconfig.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/surface/font_engine.h"
#include "host/surface/script_faces.h"
#include "host/surface/shaping_libs.h"
#include "host/system/utf8.h"

namespace vl {
namespace {

// Faces opened straight from their files: asking fontconfig costs milliseconds at start-up.
// "Verdana" is not shipped here; DejaVu Sans has nearly its proportions.
struct KnownFace {
  std::string_view name;                                // lower case
  std::string_view regular, bold, italic, bold_italic;  // empty: synthesised from the upright face
};
// DejaVu Sans under its own name too: the tool measures window titles in it.
constexpr std::array<KnownFace, 3> kKnownFaces = {{
    {"tahoma", "/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf", "", ""},
    {"verdana", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"},
    {"dejavu sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"},
}};
// Wine's fonts are not in fontconfig's own folders.
constexpr const char* kExtraFontDir = "/usr/share/wine/fonts";
// The face that stands in for a name no installed face carries.
constexpr std::string_view kFallbackName = "tahoma";

constexpr double kScreenDpi = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr int kMaxPixelSize = 1000;
constexpr int kFarAway = 1000000000;  // pixels
// Slant of a synthesised italic: x moves by a fifth of the height above the baseline.
constexpr FT_Fixed kItalicShear = 0x3333;
constexpr int kItalicRowsPerShift = 5;  // the same for bitmap glyphs, whole pixels

}  // namespace

namespace host {
namespace {

struct FaceSpec {
  std::string file;
  int index = 0;
  bool synth_bold = false;
  bool synth_italic = false;
};

struct Glyph {
  int advance = 0;
  int left = 0;  // from the pen position to the bitmap's first column
  int top = 0;   // from the baseline up to the bitmap's first row
  int width = 0, rows = 0;
  std::vector<std::uint8_t> coverage;  // rows × width, 0 to 255
  bool solid = false;                  // 1-bit glyph: every covered pixel takes the colour
  std::vector<Color> colors;           // a colour glyph's own colours (coverage its alpha)
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool file_exists(std::string_view path) {
  return !path.empty() && ::access(std::string(path).c_str(), R_OK) == 0;
}

int pixel_size_of(double size_pt) {
  double px = size_pt * kScreenDpi / kPointsPerInch;
  if (!std::isfinite(px)) return 1;
  return std::clamp(static_cast<int>(std::lround(px)), 1, kMaxPixelSize);
}

// Shifts each row of a bitmap glyph right by its height above the baseline / kItalicRowsPerShift.
void shear_bitmap(Glyph& g) {
  auto shift_of = [&](int row) {
    int above = g.top - 1 - row;
    return above >= 0 ? above / kItalicRowsPerShift
                      : -((-above + kItalicRowsPerShift - 1) / kItalicRowsPerShift);
  };
  if (g.rows == 0) return;
  int lo = std::min(shift_of(0), shift_of(g.rows - 1)),
      hi = std::max(shift_of(0), shift_of(g.rows - 1));
  int width = g.width + hi - lo;
  std::vector<std::uint8_t> out(size_t(width) * size_t(g.rows), 0);
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.width; ++c)
      out[size_t(r) * size_t(width) + size_t(c + shift_of(r) - lo)] =
          g.coverage[size_t(r) * size_t(g.width) + size_t(c)];
  g.coverage = std::move(out);
  g.width = width;
  g.left += lo;
}

// Bold from an upright bitmap glyph: each covered pixel also covers its right neighbour.
void embolden_bitmap(Glyph& g) {
  int width = g.width + 1;
  std::vector<std::uint8_t> out(size_t(width) * size_t(g.rows), 0);
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.width; ++c) {
      std::uint8_t v = g.coverage[size_t(r) * size_t(g.width) + size_t(c)];
      auto& a = out[size_t(r) * size_t(width) + size_t(c)];
      auto& b = out[size_t(r) * size_t(width) + size_t(c + 1)];
      a = std::max(a, v);
      b = std::max(b, v);
    }
  g.coverage = std::move(out);
  g.width = width;
  g.advance += 1;
}

// A colour bitmap glyph (emoji faces carry one strike of large pictures) brought to the
// face's pixel size by averaging the source pixels that fall on each target pixel.
void scale_color_glyph(Glyph& g, double scale) {
  if (g.rows == 0 || g.width == 0 || scale >= 1.0) return;
  const int w = std::max(1, int(std::lround(g.width * scale))),
            h = std::max(1, int(std::lround(g.rows * scale)));
  Glyph out = g;
  out.width = w;
  out.rows = h;
  out.coverage.assign(size_t(w) * size_t(h), 0);
  out.colors.assign(size_t(w) * size_t(h), 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int r0 = r * g.rows / h, r1 = std::max(r0 + 1, (r + 1) * g.rows / h);
      const int c0 = c * g.width / w, c1 = std::max(c0 + 1, (c + 1) * g.width / w);
      long a = 0, rs = 0, gs = 0, bs = 0, n = 0;
      for (int y = r0; y < r1; ++y)
        for (int x = c0; x < c1; ++x, ++n) {
          const size_t i = size_t(y) * size_t(g.width) + size_t(x);
          const long alpha = g.coverage[i];
          a += alpha;
          rs += red_of(g.colors[i]) * alpha;
          gs += green_of(g.colors[i]) * alpha;
          bs += blue_of(g.colors[i]) * alpha;
        }
      const size_t o = size_t(r) * size_t(w) + size_t(c);
      out.coverage[o] = std::uint8_t(a / n);
      if (a > 0) out.colors[o] = RGB(int(rs / a), int(gs / a), int(bs / a));
    }
  out.left = int(std::lround(g.left * scale));
  out.top = int(std::lround(g.top * scale));
  out.advance = int(std::lround(g.advance * scale));
  g = std::move(out);
}

}  // namespace

// One face at one pixel size, with its platform-style metrics and its rendered glyphs.
class SizedFace {
 public:
  SizedFace(FT_Library lib, FaceSpec face, int px) : m_spec(std::move(face)), m_px(px) {
    if (FT_New_Face(lib, m_spec.file.c_str(), m_spec.index, &m_face) != 0) {
      m_face = nullptr;
      return;
    }
    set_size();
    read_metrics();
  }
  ~SizedFace() {
    if (m_hb) shaping_libs()->hb_font_destroy(m_hb);
    if (m_face) FT_Done_Face(m_face);
  }
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;

  const FaceSpec& face() const { return m_spec; }
  int ascent() const { return m_ascent; }
  int descent() const { return m_descent; }
  int underline_offset() const { return m_underline; }
  int strike_offset() const { return m_strike; }

  const Glyph& glyph(char32_t cp) {
    if (cp < m_latin.size()) {
      auto& slot = m_latin[cp];
      if (!slot) slot = render(index_of(cp));
      return *slot;
    }
    auto it = m_others.find(cp);
    if (it == m_others.end()) it = m_others.emplace(cp, render(index_of(cp))).first;
    return it->second;
  }

  // A glyph by its index in the face, as shaping names glyphs.
  const Glyph& glyph_at(unsigned index) {
    auto it = m_by_index.find(index);
    if (it == m_by_index.end()) it = m_by_index.emplace(index, render(index)).first;
    return it->second;
  }

  unsigned index(char32_t cp) const { return index_of(cp); }

  bool has(char32_t cp) {
    if (!m_face) return false;
    if (cp >= m_has_latin.size()) return FT_Get_Char_Index(m_face, cp) != 0;
    auto& known = m_has_latin[cp];
    if (known < 0) known = FT_Get_Char_Index(m_face, cp) != 0 ? 1 : 0;
    return known == 1;
  }

  // The face for HarfBuzz, made on first use; its advances are FreeType's hinted ones, as the
  // glyphs drawn.
  hb_font_t* shaper() {
    const ShapingLibs* libs = shaping_libs();
    if (!m_hb && m_face && libs) {
      m_hb = libs->hb_ft_font_create_referenced(m_face);
      libs->hb_ft_font_set_load_flags(m_hb, load_flags());
    }
    return m_hb;
  }
  // Shaped positions and drawn glyphs of a colour bitmap face come at its strike's size and
  // are scaled by this; 1 for every other face.
  double scale() const { return m_scale; }

 private:
  void set_size() {
    if (FT_IS_SCALABLE(m_face) || m_face->num_fixed_sizes == 0) {
      FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(m_px));
      return;
    }
    // A bitmap-only face: the strike nearest to the size asked for.
    int best = 0;
    for (int i = 1; i < m_face->num_fixed_sizes; ++i)
      if (std::abs(m_face->available_sizes[i].height - m_px) <
          std::abs(m_face->available_sizes[best].height - m_px))
        best = i;
    FT_Select_Size(m_face, best);
    // Colour faces have one strike of large pictures, shown at the size asked for.
    const int strike = int(m_face->size->metrics.y_ppem);
    if (FT_HAS_COLOR(m_face) && strike > m_px) m_scale = double(m_px) / strike;
  }

  FT_UInt index_of(char32_t cp) const { return m_face ? FT_Get_Char_Index(m_face, cp) : 0; }
  FT_Int32 load_flags() const {
    return FT_LOAD_DEFAULT | (m_face && FT_HAS_COLOR(m_face) ? FT_LOAD_COLOR : 0);
  }

  void read_metrics() {
    // The platform's line is the face's Windows ascent and descent, not its typographic ones.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    double upem = m_face->units_per_EM;
    if (os2 && os2->version != 0xFFFF && upem > 0) {
      m_ascent = static_cast<int>(std::lround(os2->usWinAscent * m_px / upem));
      m_descent = static_cast<int>(std::lround(os2->usWinDescent * m_px / upem));
      m_strike = static_cast<int>(std::lround(os2->yStrikeoutPosition * m_px / upem));
    } else {
      m_ascent = static_cast<int>((m_face->size->metrics.ascender + 63) >> 6);
      m_descent = static_cast<int>((-m_face->size->metrics.descender + 63) >> 6);
      m_strike = m_ascent / 3;
    }
    int ul =
        upem > 0 ? static_cast<int>(std::lround(-m_face->underline_position * m_px / upem)) : 1;
    m_underline = std::max(1, ul);
    if (m_descent >= 2) m_underline = std::min(m_underline, m_descent - 1);
    if (m_strike <= 0) m_strike = std::max(1, m_ascent / 3);
  }

  Glyph render(FT_UInt index) {
    Glyph g;
    if (!m_face) return g;
    // Default load flags: the face's own bitmap strikes where it has them, hinting otherwise.
    if (FT_Load_Glyph(m_face, index, load_flags()) != 0 &&
        FT_Load_Glyph(m_face, 0, load_flags()) != 0)
      return g;
    FT_GlyphSlot slot = m_face->glyph;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
    if (outline) transform_outline(slot, g);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
      return g;
    copy_bitmap(slot, g);
    if (!outline && m_spec.synth_bold) embolden_bitmap(g);
    if (!outline && m_spec.synth_italic) shear_bitmap(g);
    if (!g.colors.empty()) scale_color_glyph(g, m_scale);
    return g;
  }

  void transform_outline(FT_GlyphSlot slot, Glyph& g) const {
    if (m_spec.synth_bold) {
      FT_Outline_EmboldenXY(&slot->outline, 64, 0);
      g.advance += 1;
    }
    if (m_spec.synth_italic) {
      FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }

  static void copy_bitmap(FT_GlyphSlot slot, Glyph& g) {
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.solid = bm.pixel_mode == FT_PIXEL_MODE_MONO;
    g.coverage.assign(size_t(g.width) * size_t(g.rows), 0);
    if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
      copy_color_bitmap(bm, g);
      return;
    }
    for (int r = 0; r < g.rows; ++r) {
      const unsigned char* row = bm.buffer + std::ptrdiff_t(r) * bm.pitch;
      for (int c = 0; c < g.width; ++c) {
        std::uint8_t v = 0;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
        else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) v = row[c];
        g.coverage[size_t(r) * size_t(g.width) + size_t(c)] = v;
      }
    }
  }

  // Premultiplied BGRA rows: coverage takes the alpha, colors the colour undone from it.
  static void copy_color_bitmap(const FT_Bitmap& bm, Glyph& g) {
    g.colors.assign(g.coverage.size(), 0);
    for (int r = 0; r < g.rows; ++r) {
      const unsigned char* row = bm.buffer + std::ptrdiff_t(r) * bm.pitch;
      for (int c = 0; c < g.width; ++c) {
        const unsigned char* p = row + 4 * c;
        const int a = p[3];
        const size_t i = size_t(r) * size_t(g.width) + size_t(c);
        g.coverage[i] = std::uint8_t(a);
        if (a > 0)
          g.colors[i] = RGB(std::min(255, p[2] * 255 / a), std::min(255, p[1] * 255 / a),
                            std::min(255, p[0] * 255 / a));
      }
    }
  }

  FaceSpec m_spec;
  int m_px;
  double m_scale = 1.0;
  FT_Face m_face = nullptr;
  hb_font_t* m_hb = nullptr;
  std::array<signed char, 0x300> m_has_latin = make_unknown();
  std::unordered_map<unsigned, Glyph> m_by_index;
  int m_ascent = 0, m_descent = 0, m_underline = 1, m_strike = 1;
  std::array<std::optional<Glyph>, 256> m_latin;
  std::unordered_map<char32_t, Glyph> m_others;

  static std::array<signed char, 0x300> make_unknown() {
    std::array<signed char, 0x300> a{};
    a.fill(-1);
    return a;
  }
};

namespace {

// The library's one text engine: FreeType, fontconfig (started only when a name needs it),
// the faces found for names and the sized faces in use.
class FontEngine {
 public:
  FontEngine() {
    if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
  }
  ~FontEngine() {
    m_sized.clear();
    for (auto& [style, set] : m_candidates)
      if (set) FcFontSetDestroy(set);
    if (m_library) FT_Done_FreeType(m_library);
    if (m_fc) FcConfigDestroy(m_fc);
  }
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  SizedFace& sized(const Font& font) {
    int px = pixel_size_of(font.Size);
    bool bold = font.Bold(), italic = font.Italic;
    if (m_last && m_last_px == px && m_last_bold == bold && m_last_italic == italic &&
        m_last_name == font.Name)
      return *m_last;
    m_last = &sized_for(face_spec(font.Name, bold, italic), px);
    m_last_name = font.Name;
    m_last_px = px;
    m_last_bold = bold;
    m_last_italic = italic;
    return *m_last;
  }

  // The face that draws a character the font's own face lacks, or none when no installed
  // face has it. The list of candidate faces is asked for once per font name and style; the
  // face chosen, once per character.
  SizedFace* fallback(const Font& font, char32_t cp) {
    const bool bold = font.Bold(), italic = font.Italic;
    const std::string style = lower(font.Name) + (bold ? "\nb" : "\n") + (italic ? "i" : "");
    const int px = pixel_size_of(font.Size);
    auto& chosen = m_fallbacks[style + '\n' + std::to_string(px)];
    auto known = chosen.find(cp);
    if (known != chosen.end()) return known->second;
    SizedFace* face = table_face(font, cp, px);
    if (face) {
      chosen.emplace(cp, face);
      return face;
    }
    FcFontSet* set = candidates(style, font.Name, bold, italic);
    // Emoji come from a colour face where one is installed, as readers expect them.
    for (int pass = is_emoji(cp) ? 0 : 1; set && pass < 2 && !face; ++pass) {
      for (int i = 0; i < set->nfont && !face; ++i) {
        FcCharSet* chars = nullptr;
        FcBool color = FcFalse;
        if (pass == 0 &&
            (FcPatternGetBool(set->fonts[i], FC_COLOR, 0, &color) != FcResultMatch || !color))
          continue;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
            !FcCharSetHasChar(chars, cp))
          continue;
        std::optional<FaceSpec> file = face_file_of(set->fonts[i], bold, italic);
        if (!file) continue;
        SizedFace& candidate = sized_for(*file, px);
        if (candidate.has(cp)) face = &candidate;
      }
    }
    chosen.emplace(cp, face);
    return face;
  }

 private:
  // The face the table of scripts names for the character, without fontconfig: only for the
  // library's own Tahoma, as that is the face the table follows fontconfig's ranking for.
  SizedFace* table_face(const Font& font, char32_t cp, int px) {
    const bool bold = font.Bold();
    const std::vector<TableFace> faces = table_faces(font.Name, bold, font.Italic, cp);
    if (faces.empty() || !is_tahoma(sized(font).face().file)) return nullptr;
    for (const TableFace& f : faces) {
      SizedFace& candidate = sized_for(FaceSpec{std::string(f.file), f.index, bold && !f.bold}, px);
      if (candidate.has(cp)) return &candidate;
    }
    return nullptr;
  }
  static bool is_tahoma(std::string_view file) {
    return file == kKnownFaces[0].regular || file == kKnownFaces[0].bold;
  }

  static bool is_emoji(char32_t cp) {
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF);
  }

  SizedFace& sized_for(const FaceSpec& face, int px) {
    std::string key = face.file + '\n' + std::to_string(face.index) + '\n' + std::to_string(px) +
                      (face.synth_bold ? "b" : "") + (face.synth_italic ? "i" : "");
    auto it = m_sized.find(key);
    if (it == m_sized.end())
      it = m_sized.emplace(key, std::make_unique<SizedFace>(m_library, face, px)).first;
    return *it->second;
  }

  // fontconfig's faces nearest to the font, best first, with their character sets.
  FcFontSet* candidates(const std::string& style, const std::string& name, bool bold, bool italic) {
    auto it = m_candidates.find(style);
    if (it != m_candidates.end()) return it->second;
    FcFontSet* set = nullptr;
    if (FcConfig* fc = fontconfig()) {
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
      FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      FcConfigSubstitute(fc, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      set = FcFontSort(fc, pattern, FcFalse, nullptr, &result);
      FcPatternDestroy(pattern);
    }
    m_candidates.emplace(style, set);
    return set;
  }
  FaceSpec face_spec(const std::string& name, bool bold, bool italic) {
    std::string key = lower(name) + (bold ? "\nb" : "\n") + (italic ? "i" : "");
    auto it = m_specs.find(key);
    if (it != m_specs.end()) return it->second;
    FaceSpec face = find_face(lower(name), bold, italic);
    m_specs.emplace(key, face);
    return face;
  }

  FaceSpec find_face(const std::string& name, bool bold, bool italic) {
    if (auto known = known_face(name, bold, italic)) return *known;
    if (auto matched = fontconfig_face(name, bold, italic)) return *matched;
    // No installed face carries the name: the library's own face stands in, as the platform
    // substitutes its default face.
    if (auto fallback = known_face(std::string(kFallbackName), bold, italic)) return *fallback;
    return fontconfig_face("sans-serif", bold, italic, false).value_or(FaceSpec{});
  }

  static std::optional<FaceSpec> known_face(const std::string& name, bool bold, bool italic) {
    for (const KnownFace& k : kKnownFaces) {
      if (k.name != name) continue;
      std::string_view file =
          bold ? (italic ? k.bold_italic : k.bold) : (italic ? k.italic : k.regular);
      FaceSpec face;
      if (file_exists(file)) {
        face.file = std::string(file);
      } else {
        std::string_view upright = bold && file_exists(k.bold) ? k.bold : k.regular;
        if (!file_exists(upright)) return std::nullopt;
        face.file = std::string(upright);
        face.synth_bold = bold && upright != k.bold;
        face.synth_italic = italic;
      }
      return face;
    }
    return std::nullopt;
  }

  FcConfig* fontconfig() {
    if (!m_fc) {
      m_fc = FcInitLoadConfigAndFonts();
      if (m_fc) FcConfigAppFontAddDir(m_fc, reinterpret_cast<const FcChar8*>(kExtraFontDir));
    }
    return m_fc;
  }

  std::optional<FaceSpec> fontconfig_face(const std::string& name, bool bold, bool italic,
                                          bool same_family = true) {
    FcConfig* fc = fontconfig();
    if (!fc) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(fc, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(fc, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FaceSpec> face;
    // fontconfig always answers with some face; only one of the family asked for counts.
    if (!same_family || has_family(match, name)) face = face_file_of(match, bold, italic);
    FcPatternDestroy(match);
    return face;
  }

  static bool has_family(FcPattern* match, const std::string& name) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
      if (lower(reinterpret_cast<const char*>(family)) == name) return true;
    return false;
  }

  static std::optional<FaceSpec> face_file_of(FcPattern* match, bool bold, bool italic) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FaceSpec face;
    face.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    face.synth_bold = bold && weight < FC_WEIGHT_DEMIBOLD;
    face.synth_italic = italic && slant == FC_SLANT_ROMAN;
    return face;
  }

  FT_Library m_library = nullptr;
  FcConfig* m_fc = nullptr;
  std::unordered_map<std::string, FaceSpec> m_specs;
  std::unordered_map<std::string, std::unique_ptr<SizedFace>> m_sized;
  std::unordered_map<std::string, FcFontSet*> m_candidates;
  std::unordered_map<std::string, std::unordered_map<char32_t, SizedFace*>> m_fallbacks;
  SizedFace* m_last = nullptr;
  std::string m_last_name;
  int m_last_px = 0;
  bool m_last_bold = false, m_last_italic = false;
};

FontEngine& engine() {
  static FontEngine instance;  // one per process, created on the first text call
  return instance;
}

void put_coverage(host::PixelTarget& t, int x, int y, std::uint8_t a, bool solid, Color c) {
  if (a == 0 || !t.clip.contains(x, y)) return;
  Color& d = t.pixels[size_t(y) * size_t(t.width) + size_t(x)];
  if (solid || a == 255) {
    d = c;
    return;
  }
  auto mix = [a](int dst, int src) {
    return dst + ((src - dst) * a + (src > dst ? 127 : -127)) / 255;
  };
  d = RGB(mix(red_of(d), red_of(c)), mix(green_of(d), green_of(c)), mix(blue_of(d), blue_of(c)));
}

void draw_glyph(host::PixelTarget& t, int pen_x, int baseline, const Glyph& g, Color c) {
  int x0 = pen_x + g.left, y0 = baseline - g.top;
  if (x0 >= t.clip.right || y0 >= t.clip.bottom || x0 + g.width <= t.clip.left ||
      y0 + g.rows <= t.clip.top)
    return;
  for (int r = 0; r < g.rows; ++r)
    for (int col = 0; col < g.width; ++col) {
      const size_t i = size_t(r) * size_t(g.width) + size_t(col);
      put_coverage(t, x0 + col, y0 + r, g.coverage[i], g.solid, g.colors.empty() ? c : g.colors[i]);
    }
}

void hline(host::PixelTarget& t, int x, int y, int width, Color c) {
  if (y < t.clip.top || y >= t.clip.bottom) return;
  int from = std::max(x, t.clip.left), to = std::min(x + width, t.clip.right);
  for (int i = from; i < to; ++i) t.pixels[size_t(y) * size_t(t.width) + size_t(i)] = c;
}

}  // namespace
}  // namespace host

FontRef make_font(std::string name, double size_pt, int weight, bool italic, bool underline,
                  bool strikethrough, int charset) {
  auto f = std::make_shared<Font>();
  f->Name = std::move(name);
  f->Size = size_pt;
  f->Weight = weight;
  f->Italic = italic;
  f->Underline = underline;
  f->Strikethrough = strikethrough;
  f->Charset = charset;
  return f;
}

FontMetrics font_metrics(const Font& font) {
  host::SizedFace& face = host::engine().sized(font);
  return FontMetrics{face.ascent(), face.descent()};
}

int text_width(const Font& font, std::string_view utf8) {
  return host::width_of(font, host::decode_utf8(utf8));
}

int text_height(const Font& font) { return font_metrics(font).height(); }

std::string font_file(const Font& font) { return host::engine().sized(font).face().file; }

namespace host {

// Through the one decoder: each ill-formed sequence shows as one U+FFFD.
std::u32string decode_utf8(std::string_view s) { return utf8::decode(s); }

SizedFace& primary_face(const Font& font) { return engine().sized(font); }
SizedFace* fallback_face(const Font& font, char32_t cp) { return engine().fallback(font, cp); }
bool face_has(SizedFace& face, char32_t cp) { return face.has(cp); }
hb_font_t* face_shaper(SizedFace& face) { return face.shaper(); }
double face_scale(SizedFace& face) { return face.scale(); }
int face_advance(SizedFace& face, char32_t cp) { return face.glyph(cp).advance; }
unsigned face_glyph_index(SizedFace& face, char32_t cp) { return face.index(cp); }
FaceFile face_file(SizedFace& face) { return FaceFile{face.face().file, face.face().index}; }

int advance_of(const Font& font, char32_t cp) { return engine().sized(font).glyph(cp).advance; }

// Text of the font's own face in simple scripts goes glyph by glyph at the hinted advances;
// anything else is shaped.
int width_of(const Font& font, std::u32string_view text) {
  SizedFace& face = engine().sized(font);
  if (!plain_text(face, text)) return shape_line(font, text).width;
  int w = 0;
  for (char32_t cp : text) w += face.glyph(cp).advance;
  return w;
}

int render_text(PixelTarget& target, int x, int y, std::u32string_view text, const Font& font,
                Color color) {
  SizedFace& face = engine().sized(font);
  // Text that starts this far away cannot reach any surface; the bound keeps the pen in range.
  x = std::clamp(x, -kFarAway, kFarAway);
  y = std::clamp(y, -kFarAway, kFarAway);
  int baseline = y + face.ascent(), pen = x;
  if (plain_text(face, text)) {
    for (char32_t cp : text) {
      const Glyph& g = face.glyph(cp);
      draw_glyph(target, pen, baseline, g, color);
      pen += g.advance;
    }
  } else {
    const ShapedLine line = shape_line(font, text);
    for (const PlacedGlyph& p : line.glyphs)
      draw_glyph(target, x + p.x, baseline - p.y, p.face->glyph_at(p.index), color);
    pen = x + line.width;
  }
  if (font.Underline) hline(target, x, baseline + face.underline_offset(), pen - x, color);
  if (font.Strikethrough) hline(target, x, baseline - face.strike_offset(), pen - x, color);
  return pen - x;
}

void render_glyphs_scaled(PixelTarget& target, int x, int baseline, std::u32string_view text,
                          const Font& font, int quarters, Color color, int span) {
  // The face at the box's pixel size times the scale, rounded down: a fractional scale's text
  // then is no wider than the box made room for, and keeps the face's own spacing.
  Font big = font;
  const int px = std::max(1, pixel_size_of(font.Size) * quarters / 4);
  big.Size = px * kPointsPerInch / kScreenDpi;
  SizedFace& face = engine().sized(big);
  x = std::clamp(x, -kFarAway, kFarAway);
  baseline = std::clamp(baseline, -kFarAway, kFarAway);
  const bool plain = plain_text(face, text);
  // Pen positions first, the glyphs fetched again as they are drawn: the cache may move them.
  ShapedLine line;
  if (plain) {
    for (char32_t cp : text) {
      line.glyphs.push_back({&face, 0, line.width, 0});
      line.width += face.glyph(cp).advance;
    }
  } else {
    line = shape_line(big, text);
  }
  // A run narrower than its room stands in its middle; a wider one (hinting) is drawn closer.
  const long long width = line.width;
  const bool closer = width > span;
  x += closer ? 0 : int((span - width) / 2);
  for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
    const PlacedGlyph& p = line.glyphs[i];
    const long long at = closer ? (2LL * p.x * span + width) / (2 * width) : p.x;
    const Glyph& g = plain ? face.glyph(text[i]) : p.face->glyph_at(p.index);
    draw_glyph(target, x + int(at), baseline - p.y, g, color);
  }
}

int underline_offset_of(const Font& font) { return engine().sized(font).underline_offset(); }
int strike_offset_of(const Font& font) { return engine().sized(font).strike_offset(); }

void render_underline(PixelTarget& target, int x, int y, int width, const Font& font, Color color) {
  SizedFace& face = engine().sized(font);
  x = std::clamp(x, -kFarAway, kFarAway);
  y = std::clamp(y, -kFarAway, kFarAway);
  hline(target, x, y + face.ascent() + face.underline_offset(), width, color);
}

}  // namespace host
}  // namespace vl
