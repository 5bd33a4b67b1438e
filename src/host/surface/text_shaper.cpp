// Shaping of a line: FriBidi gives every character its embedding level, each character gets
// the face that draws it (the font's own or a fallback), the line splits into runs of one
// level, script and face, HarfBuzz shapes each run, and the runs are laid side by side in
// visual order. Text of the font's own face in simple scripts never comes here, and never
// opens HarfBuzz or FriBidi.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "host/surface/font_engine.h"
#include "host/surface/shaping_libs.h"

namespace vl::host {
namespace {

// Blocks of letters, digits, punctuation and symbols that hold no mark, no right-to-left
// character and nothing that joins: text of these needs no Unicode tables to be drawn glyph by
// glyph. (Latin below U+0300 is tested first, on its own.)
struct Block {
  char32_t first, last;
};
constexpr Block kSimpleBlocks[] = {
    {0x0370, 0x03FF},                    // Greek
    {0x0400, 0x0482}, {0x048A, 0x052F},  // Cyrillic, without its combining marks
    {0x1E00, 0x1FFF},                    // Latin Extended Additional, Greek Extended
    {0x2010, 0x2027}, {0x2030, 0x205E},  // punctuation, without the direction controls
    {0x20A0, 0x20CF},                    // currency
    {0x2100, 0x2BFF},                    // letterlike symbols, arrows, mathematics, shapes, symbols
    {0x3000, 0x3029}, {0x3030, 0x3098}, {0x309B, 0x30FF},  // CJK punctuation, kana, no marks
    {0x4E00, 0x9FFF},                                      // CJK ideographs
    {0xFF01, 0xFF60},                                      // full-width forms
};

bool in_simple_block(char32_t cp) {
  for (const Block& b : kSimpleBlocks)
    if (cp >= b.first && cp <= b.last) return true;
  return false;
}

const ShapingLibs* libs() { return shaping_libs(); }

hb_unicode_funcs_t* unicode() { return libs()->hb_unicode_funcs_get_default(); }

// Marks begin at U+0300; below that no table is asked.
bool is_mark(char32_t cp) {
  if (cp < 0x300 || in_simple_block(cp) || !libs()) return false;
  switch (libs()->hb_unicode_general_category(unicode(), cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
  }
}

constexpr char32_t kZwj = 0x200D;
bool is_variation_selector(char32_t cp) {
  return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}
bool is_emoji_modifier(char32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
bool is_tag_char(char32_t cp) { return cp >= 0xE0020 && cp <= 0xE007F; }
bool is_regional_indicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
bool is_pictographic(char32_t cp) {
  return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) ||
         (cp >= 0x2B00 && cp <= 0x2BFF);
}

// A character that belongs to the cluster before it and so is drawn by that cluster's face.
bool extends_cluster(char32_t cp) {
  return is_mark(cp) || cp == kZwj || is_variation_selector(cp) || is_emoji_modifier(cp) ||
         is_tag_char(cp);
}

bool is_rtl_or_embedding(char32_t cp) {
  const FriBidiCharType t = libs()->fribidi_get_bidi_type(cp);
  return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_EXPLICIT_OR_ISOLATE_OR_BN_OR_NSM(t) ||
         t == FRIBIDI_TYPE_AN;
}

bool simple_script(char32_t cp) {
  switch (libs()->hb_unicode_script(unicode(), cp)) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO: return true;
    default: return false;
  }
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// The face of each character: the font's own where it has the character, else the fallback's;
// a mark or joiner stays with the face of its base, so that they are shaped together.
std::vector<SizedFace*> faces_of(const Font& font, SizedFace& own, std::u32string_view text) {
  std::vector<SizedFace*> faces(text.size(), &own);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = text[i];
    if (i > 0 && extends_cluster(cp) &&
        (face_scale(*faces[i - 1]) != 1.0 || face_has(*faces[i - 1], cp) || cp == kZwj)) {
      faces[i] = faces[i - 1];
    } else if (!is_control(cp) && !face_has(own, cp)) {
      if (SizedFace* other = fallback_face(font, cp)) faces[i] = other;
    }
  }
  return faces;
}

// The script of each character; characters of every script (spaces, digits, punctuation)
// and marks take the script of the letters before them, or after them at the line's start.
std::vector<hb_script_t> scripts_of(std::u32string_view text) {
  std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_COMMON);
  hb_script_t last = HB_SCRIPT_INVALID;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const hb_script_t s = libs()->hb_unicode_script(unicode(), text[i]);
    const bool neutral =
        s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
    if (!neutral) last = s;
    scripts[i] = neutral ? last : s;
  }
  hb_script_t next = HB_SCRIPT_COMMON;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (scripts[i] == HB_SCRIPT_INVALID) scripts[i] = next;
    else next = scripts[i];
  }
  return scripts;
}

std::vector<FriBidiLevel> levels_of(std::u32string_view text) {
  const auto n = FriBidiStrIndex(text.size());
  std::vector<FriBidiLevel> levels(text.size(), 0);
  if (n == 0) return levels;
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  libs()->fribidi_get_bidi_types(chars, n, types.data());
  libs()->fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (libs()->fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                                  levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
  return levels;
}

struct Run {
  std::size_t begin = 0, end = 0;
  FriBidiLevel level = 0;
  SizedFace* face = nullptr;
  hb_script_t script = HB_SCRIPT_COMMON;
};

std::vector<Run> runs_of(std::u32string_view text, const std::vector<FriBidiLevel>& levels,
                         const std::vector<SizedFace*>& faces,
                         const std::vector<hb_script_t>& scripts) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (runs.empty() || runs.back().level != levels[i] || runs.back().face != faces[i] ||
        runs.back().script != scripts[i])
      runs.push_back(Run{i, i, levels[i], faces[i], scripts[i]});
    runs.back().end = i + 1;
  }
  return runs;
}

// The runs in the order they show: from the highest level down to the lowest odd one, every
// stretch of runs at that level or above turns round.
std::vector<std::size_t> visual_order(const std::vector<Run>& runs) {
  std::vector<std::size_t> order(runs.size());
  std::iota(order.begin(), order.end(), 0);
  int highest = 0, lowest_odd = 127;
  for (const Run& r : runs) {
    highest = std::max(highest, int(r.level));
    if (r.level % 2) lowest_odd = std::min(lowest_odd, int(r.level));
  }
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    for (std::size_t i = 0; i < order.size();) {
      if (runs[order[i]].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < order.size() && runs[order[j]].level >= level) ++j;
      std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
      i = j;
    }
  }
  return order;
}

// Glyph extents per cluster, gathered while the glyphs are placed.
struct ClusterSpan {
  int left = 0, right = 0;
  bool rtl = false;
};

void shape_run(std::u32string_view text, const Run& run, hb_buffer_t* buf, double& pen,
               ShapedLine& out, std::vector<std::optional<ClusterSpan>>& spans) {
  const ShapingLibs& hb = *libs();
  hb.hb_buffer_clear_contents(buf);
  hb.hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(text.data()), int(text.size()),
                         unsigned(run.begin), int(run.end - run.begin));
  const bool rtl = run.level % 2 == 1;
  hb.hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb.hb_buffer_set_script(buf, run.script);
  hb.hb_buffer_set_language(buf, hb.hb_language_get_default());
  hb.hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
  hb_font_t* font = face_shaper(*run.face);
  if (!font) return;
  hb.hb_shape(font, buf, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb.hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb.hb_buffer_get_glyph_positions(buf, &count);
  const double scale = face_scale(*run.face) / 64.0;
  for (unsigned i = 0; i < count; ++i) {
    const int x = int(std::lround(pen + pos[i].x_offset * scale));
    const int y = int(std::lround(pos[i].y_offset * scale));
    out.glyphs.push_back(PlacedGlyph{run.face, info[i].codepoint, x, y});
    const int start = int(std::lround(pen));
    pen += pos[i].x_advance * scale;
    const int end = int(std::lround(pen));
    auto& span = spans[info[i].cluster];
    if (!span) span = ClusterSpan{start, end, rtl};
    span->left = std::min(span->left, start);
    span->right = std::max(span->right, end);
  }
}

std::vector<TextCluster> clusters_of(std::u32string_view text,
                                     const std::vector<std::optional<ClusterSpan>>& spans) {
  std::vector<TextCluster> clusters;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (!spans[i]) continue;
    std::size_t end = i + 1;
    while (end < text.size() && !spans[end]) ++end;
    clusters.push_back(
        TextCluster{i, end, spans[i]->left, spans[i]->right - spans[i]->left, spans[i]->rtl});
  }
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const TextCluster& a, const TextCluster& b) { return a.x < b.x; });
  return clusters;
}

}  // namespace

bool plain_text(SizedFace& face, std::u32string_view text) {
  for (char32_t cp : text) {
    if (is_control(cp)) continue;
    if (!face_has(face, cp)) return false;
    if (cp < 0x300 || in_simple_block(cp) || !libs()) continue;
    if (!simple_script(cp) || is_mark(cp) || is_rtl_or_embedding(cp)) return false;
  }
  return true;
}

namespace {

// Without HarfBuzz and FriBidi: each character from the face that has it, left to right.
ShapedLine unshaped_line(const Font& font, SizedFace& own, std::u32string_view text) {
  ShapedLine out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    SizedFace* face = &own;
    if (!is_control(text[i]) && !face_has(own, text[i]))
      if (SizedFace* other = fallback_face(font, text[i])) face = other;
    const int advance = face_advance(*face, text[i]);
    out.glyphs.push_back(PlacedGlyph{face, face_glyph_index(*face, text[i]), out.width, 0});
    out.clusters.push_back(TextCluster{i, i + 1, out.width, advance, false});
    out.width += advance;
  }
  return out;
}

}  // namespace

ShapedLine shape_line(const Font& font, std::u32string_view text) {
  SizedFace& own = primary_face(font);
  if (!libs()) return unshaped_line(font, own, text);
  ShapedLine out;
  const std::vector<FriBidiLevel> levels = levels_of(text);
  const std::vector<Run> runs = runs_of(text, levels, faces_of(font, own, text), scripts_of(text));
  std::vector<std::optional<ClusterSpan>> spans(text.size());
  hb_buffer_t* buf = libs()->hb_buffer_create();
  double pen = 0;
  for (std::size_t r : visual_order(runs)) shape_run(text, runs[r], buf, pen, out, spans);
  libs()->hb_buffer_destroy(buf);
  out.width = int(std::lround(pen));
  out.clusters = clusters_of(text, spans);
  return out;
}

}  // namespace vl::host

namespace vl {

std::vector<TextCluster> text_clusters(const Font& font, std::u32string_view line) {
  host::SizedFace& face = host::primary_face(font);
  if (!host::plain_text(face, line)) return host::shape_line(font, line).clusters;
  std::vector<TextCluster> clusters;
  int x = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const int w = host::face_advance(face, line[i]);
    clusters.push_back(TextCluster{i, i + 1, x, w, false});
    x += w;
  }
  return clusters;
}

std::vector<int> text_advances(const Font& font, std::u32string_view line) {
  std::vector<TextCluster> clusters = text_clusters(font, line);
  std::sort(clusters.begin(), clusters.end(),
            [](const TextCluster& a, const TextCluster& b) { return a.begin < b.begin; });
  std::vector<int> out(line.size() + 1, 0);
  int at = 0;
  for (const TextCluster& c : clusters) {
    const auto n = int(c.end - c.begin);
    for (int k = 0; k < n; ++k) out[c.begin + std::size_t(k)] = at + c.width * k / n;
    at += c.width;
  }
  out[line.size()] = at;
  return out;
}

bool text_needs_shaping(const Font& font, std::u32string_view line) {
  return !host::plain_text(host::primary_face(font), line);
}

FaceFile font_face_for(const Font& font, char32_t cp) {
  host::SizedFace& own = host::primary_face(font);
  host::SizedFace* face = host::face_has(own, cp) ? &own : host::fallback_face(font, cp);
  return host::face_file(face ? *face : own);
}

// Every strong character before U+0590 (Latin, Greek, Cyrillic, Armenian) runs left to right:
// a Latin text answers at its first letter without FriBidi.
bool starts_right_to_left(std::u32string_view text) {
  for (char32_t cp : text) {
    const bool ascii_letter = (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z');
    if (ascii_letter ||
        (cp >= 0xC0 && cp < 0x590 && cp != 0xD7 && cp != 0xF7 && !(cp >= 0x300 && cp < 0x370)))
      return false;
    if (cp < 0x590 || !host::libs()) continue;
    const FriBidiCharType t = host::libs()->fribidi_get_bidi_type(cp);
    if (FRIBIDI_IS_LETTER(t) || t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_RTL ||
        t == FRIBIDI_TYPE_AL)
      return FRIBIDI_IS_RTL(t);
  }
  return false;
}

// Extended grapheme clusters, in the parts that matter for editing: CR LF together, marks,
// joiners, variation selectors and skin tones on what they follow, a ZWJ sequence of emoji
// and a pair of regional indicators (a flag) as one.
std::vector<std::size_t> grapheme_bounds(std::u32string_view text) {
  std::vector<std::size_t> bounds;
  std::size_t flags = 0;  // regional indicators in a row so far
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = text[i], prev = i > 0 ? text[i - 1] : 0;
    bool joins = i > 0 && ((prev == U'\r' && cp == U'\n') || host::extends_cluster(cp) ||
                           (prev == 0x200D && host::is_pictographic(cp)) ||
                           (host::is_regional_indicator(cp) && flags % 2 == 1));
    if (prev == U'\r' || prev == U'\n') joins = joins && prev == U'\r' && cp == U'\n';
    flags = host::is_regional_indicator(cp) ? flags + 1 : 0;
    if (!joins) bounds.push_back(i);
  }
  bounds.push_back(text.size());
  return bounds;
}

}  // namespace vl
