// The layout plan of a box: the message walked item by item, then the button row.
#include "msgbox/layout.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// Where the walk through the message stands.
struct Walk {
  float x = 0, y = 0;
  float line_extra = 0;  // how far the tallest element of the line reaches below a text line
  float bottom = 0;      // top of the button row as the text so far asks for
  float line_height = 0;
  float lowest_element = 0;  // bottom of the lowest element so far; 0 for none
  std::size_t element = 0, counter = 0;
  bool run_open = false;  // the last run may take the next character
};

// A stretch of message characters between tags and line breaks, measured as a whole.
struct Stretch {
  std::u32string text;
  std::size_t end = 0;  // position in the message after its last character
  TextFace face = TextFace::Regular;
};

bool is_line_end(char32_t c) { return c == U'\r' || c == U'\n'; }

// Plain text: every code point is a character of its own, but CR LF still breaks the line.
MarkupItem plain_item(const MarkupText& text, std::size_t pos) {
  if (pos >= text.size()) return {ItemKind::Character, pos, 0};
  if (text[pos] == U'\r' && pos + 1 < text.size() && text[pos + 1] == U'\n')
    return {ItemKind::LineBreak, pos, 2};
  return {ItemKind::Character, pos, 1};
}

float wrap_limit_of(const LayoutRequest& r) {
  float width = r.limits.screen_client_width;
  if (r.limits.wrap_width > 0) width = std::min(width, r.limits.wrap_width);
  return width - r.spacing.margin;
}

class Planner {
 public:
  Planner(const LayoutRequest& r, const TextMetrics& m) : m_r(r), m_m(m) {}

  BoxPlan run() {
    m_plan.text_left = m_r.icon ? m_r.spacing.text_left_with_icon : m_r.spacing.margin;
    m_plan.wrap_limit = wrap_limit_of(m_r);
    m_w.x = m_plan.text_left;
    m_w.y = m_r.spacing.margin;
    m_w.line_height = m_m.line_height();
    m_plan.elements.assign(m_r.elements.size(), std::nullopt);
    m_plan.counters.assign(m_r.counters.size(), PlanRect{});
    if (m_r.text) walk_text(*m_r.text);
    m_plan.right_to_left = m_m.right_to_left(m_letters);
    if (m_plan.right_to_left) mirror_lines();
    place_buttons();
    m_plan.icon_left = m_r.spacing.margin;
    if (m_r.mirrored) mirror_box();
    return std::move(m_plan);
  }

 private:
  MarkupItem item_at(const MarkupText& text, std::size_t pos) const {
    return m_r.plain ? plain_item(text, pos) : text.next_item(pos);
  }

  void walk_text(const MarkupText& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      const MarkupItem item = item_at(text, pos);
      if (item.length == 0) break;
      switch (item.kind) {
        case ItemKind::ElementTag: element(); break;
        case ItemKind::CounterTag: counter(); break;
        case ItemKind::LineBreak: new_line(); break;
        case ItemKind::Character:
          if (is_line_end(text[item.start])) {
            character(text[item.start]);
          } else {
            const Stretch s = stretch(text, item);
            characters(s.text, s.face);
            pos = s.end;
            continue;
          }
          break;
      }
      pos = item.start + item.length;
    }
  }

  // The characters from item on, up to the next tag, line break or lone CR or LF.
  Stretch stretch(const MarkupText& text, MarkupItem item) {
    Stretch s;
    s.face = face_at(item.start);
    while (item.length > 0 && item.kind == ItemKind::Character && !is_line_end(text[item.start]) &&
           face_at(item.start) == s.face) {
      s.text.push_back(text[item.start]);
      s.end = item.start + item.length;
      if (s.end >= text.size()) break;
      item = item_at(text, s.end);
    }
    m_letters += s.text;
    return s;
  }

  // A stretch goes on the line as far as its characters start within the wrap limit; the
  // rest starts a new line. The stretch is measured once: where each later line breaks comes
  // from the same advances, counted from that line's first character, so a long stretch costs
  // its length, not its length times its lines; each piece's own width is measured apart.
  void characters(std::u32string_view chars, TextFace face) {
    const TextMetrics& m = m_m.in_face(face);
    const std::vector<float> all = m.run_advances(chars);
    std::size_t k = 0;
    bool wrapped = false;  // the character at k starts beyond the limit
    while (k < chars.size()) {
      // One new line at most: a limit left of the text's start must not loop.
      if (wrapped || m_w.x > m_plan.wrap_limit) {
        new_line();
        if (m_r.word_wrap) k = after_spaces(chars, k);
        if (k == chars.size()) break;
      }
      const std::u32string_view rest = chars.substr(k);
      std::size_t taken = 1;
      while (taken < rest.size() && m_w.x + (all[k + taken] - all[k]) <= m_plan.wrap_limit) ++taken;
      if (m_r.word_wrap && taken < rest.size() && rest[taken] != U' ') {
        const std::size_t space = rest.substr(0, taken).rfind(U' ');
        if (space != std::u32string_view::npos && space > 0) {
          taken = space;  // the word goes to the next line, the spaces before it nowhere
          while (taken > 1 && rest[taken - 1] == U' ') --taken;
        } else if (m_w.x > m_plan.text_left) {
          wrapped = true;  // the line holds what comes before the word: the word goes next
          continue;
        }
      }
      const std::u32string_view piece = rest.substr(0, taken);
      const float width = k == 0 && taken == rest.size() ? all[taken] : m.run_width(piece);
      m_plan.runs.push_back(TextRun{std::u32string(piece), m_w.x, m_w.y, width, -1, face});
      advance(width);
      k += taken;
      wrapped = k < chars.size();
      m_w.run_open = false;
    }
  }

  static std::size_t after_spaces(std::u32string_view chars, std::size_t k) {
    while (k < chars.size() && chars[k] == U' ') ++k;
    return k;
  }

  // Every line turned round within [text_left, widest]: what stood first stands rightmost.
  void mirror_lines() {
    const float left = m_plan.text_left, right = m_plan.widest;
    const auto turn = [&](float x, float width) { return left + right - x - width; };
    for (TextRun& r : m_plan.runs) r.x = turn(r.x, r.width);
    for (auto& e : m_plan.elements)
      if (e) e->left = turn(e->left, e->width);
    for (PlanRect& c : m_plan.counters) c.left = turn(c.left, c.width);
  }

  // The box turned round for a right-to-left dialog: the message's block (its lines as they
  // are) and the icon mirrored within the area left of a scroll bar, the buttons within the
  // whole row.
  void mirror_box() {
    const float area = m_plan.scroll_bar ? m_plan.scroll_bar->left : float(m_plan.client_width);
    const float dx = area - std::max(m_plan.widest, m_plan.text_left) - m_plan.text_left;
    for (TextRun& r : m_plan.runs) r.x += dx;
    for (auto& e : m_plan.elements)
      if (e) e->left += dx;
    for (PlanRect& c : m_plan.counters) c.left += dx;
    m_plan.text_left += dx;
    m_plan.widest += dx;
    m_plan.icon_left = area - m_r.spacing.margin - m_r.spacing.icon_size;
    for (PlanRect& b : m_plan.buttons) b.left = float(m_plan.client_width) - b.left - b.width;
  }

  void new_line() {
    m_w.x = m_plan.text_left;
    m_w.y = m_w.y + m_w.line_height + m_w.line_extra;
    m_w.bottom = m_w.y + m_w.line_height + m_r.spacing.margin;
    m_w.line_extra = 0;
    m_w.run_open = false;
  }

  void advance(float width) {
    m_w.x += width;
    m_plan.widest = std::max(m_plan.widest, m_w.x);
  }

  void element() {
    const std::size_t i = m_w.element++;
    m_w.run_open = false;
    if (i >= m_r.elements.size() || !m_r.elements[i]) return;
    const auto [width, height] = *m_r.elements[i];
    m_plan.elements[i] = PlanRect{m_w.x, m_w.y, width, height};
    m_w.lowest_element = std::max(m_w.lowest_element, m_w.y + height);
    advance(width);
    m_w.line_extra = std::max(m_w.line_extra, height - m_w.line_height);
  }

  void counter() {
    const std::size_t i = m_w.counter++;
    m_w.run_open = false;
    if (i >= m_r.counters.size()) return;
    const std::u32string& shown = m_r.counters[i];
    const float width = m_m.run_width(shown);
    m_plan.counters[i] = PlanRect{m_w.x, m_w.y, width, m_w.line_height};
    m_plan.runs.push_back(TextRun{shown, m_w.x, m_w.y, width, int(i)});
    advance(width);
  }

  void character(char32_t c) {
    // One new line at most: a limit left of the text's start must not loop.
    if (m_w.x > m_plan.wrap_limit) new_line();
    // A lone CR or LF is an ordinary character that shows as nothing and takes no room.
    if (is_line_end(c)) {
      m_w.run_open = false;
      return;
    }
    const float width = m_m.run_width(std::u32string_view(&c, 1));
    if (m_w.run_open) {
      TextRun& run = m_plan.runs.back();
      run.text.push_back(c);
      run.width += width;
    } else {
      m_plan.runs.push_back(TextRun{std::u32string(1, c), m_w.x, m_w.y, width, -1});
      m_w.run_open = true;
    }
    advance(width);
  }

  // The face of the character at `pos`; the spans are asked in ascending positions.
  TextFace face_at(std::size_t pos) {
    const std::vector<FaceSpan>& f = m_r.faces;
    if (m_face_next > 0 && f[m_face_next - 1].start > pos) m_face_next = 0;
    while (m_face_next < f.size() && f[m_face_next].start + f[m_face_next].length <= pos)
      ++m_face_next;
    if (m_face_next < f.size() && f[m_face_next].start <= pos) return f[m_face_next].face;
    return TextFace::Regular;
  }

  void place_buttons();

  const LayoutRequest& m_r;
  const TextMetrics& m_m;
  BoxPlan m_plan;
  Walk m_w;
  std::u32string m_letters;     // the message's characters without its tags
  std::size_t m_face_next = 0;  // the first face span that does not end before the walk
};

// Whole units, as the window rounds its client size and its controls' places.
float whole(float v) { return float(std::lround(v)); }

// The lefts of the shown buttons for a client width; the first left below the edge asks for
// a wider client area.
struct Row {
  float lefts[3] = {};
};

Row row_for(int shown, float cw, float bw, const Spacing& s) {
  Row row;
  if (shown == 1) {
    row.lefts[0] = whole((cw - bw) / 2);
  } else if (shown == 2) {
    row.lefts[0] = whole(cw / 2 - std::floor(s.button_gap / 2) - bw);
    row.lefts[1] = whole(cw / 2 + std::floor(s.button_gap / 2));
  } else {
    row.lefts[0] = whole(cw / 3 - std::floor(s.button_gap / 2) - bw);
    row.lefts[1] = whole(row.lefts[0] + bw + s.button_gap);
    row.lefts[2] = whole(row.lefts[1] + bw + s.button_gap);
  }
  return row;
}

// The least client width that holds the row at the edge.
float row_width(int shown, float bw, const Spacing& s) {
  if (shown == 1) return bw + 2 * s.button_edge;
  return float(shown) * bw + float(shown) * s.button_gap;
}

void Planner::place_buttons() {
  const Spacing& s = m_r.spacing;
  ButtonRowRequest row;
  row.shown = m_r.buttons;
  float sample = std::trunc(m_m.run_width(m_r.button_sample));
  for (const std::u32string& caption : m_r.button_captions)
    sample = std::max(sample, std::trunc(m_m.run_width(caption)));
  row.button_width = sample + s.button_allowance_w;
  row.button_height = std::trunc(m_m.line_height()) + s.button_allowance_h;
  float least = m_r.limits.least_client_width;
  if (m_r.limits.screen_client_width > 0) least = std::min(least, m_r.limits.screen_client_width);
  row.client_width = std::max(m_plan.widest + s.margin, least);
  // An element of the last line may reach below the line: the row keeps clear of it. Earlier
  // lines already push the lines after them down.
  row.top =
      m_w.lowest_element > 0 ? std::max(m_w.bottom, m_w.lowest_element + s.margin) : m_w.bottom;
  row.client_height = row.button_height + row.top + s.margin / 2;
  ButtonRow placed = place_button_row(row, s);
  m_plan.whole_height = placed.top;
  m_plan.whole_client_height = placed.client_height;
  const float limit = std::trunc(m_r.limits.client_height);
  if (limit > 0 && float(placed.client_height) > limit) {
    // Too tall: the row stands at the foot of the limit (never above the icon band), the
    // scroll bar beside the view widens the box.
    row.client_width = float(placed.client_width) + s.scroll_bar_width;
    row.top = std::max(limit - row.button_height - whole(s.margin / 2), s.icon_band);
    row.client_height = row.top + row.button_height + whole(s.margin / 2);
    placed = place_button_row(row, s);
    m_plan.scroll_range = std::max(0.0f, m_plan.whole_height - placed.top);
    m_plan.scroll_bar = PlanRect{float(placed.client_width) - s.scroll_bar_width, 0,
                                 s.scroll_bar_width, placed.top};
  }
  m_plan.buttons = placed.buttons;
  m_plan.button_top = placed.top;
  m_plan.view_height = placed.top;
  m_plan.client_width = placed.client_width;
  m_plan.client_height = placed.client_height;
}

}  // namespace

std::vector<float> TextMetrics::run_advances(std::u32string_view run) const {
  std::vector<float> starts(run.size() + 1, 0);
  for (std::size_t i = 0; i < run.size(); ++i)
    starts[i + 1] = starts[i] + run_width(run.substr(i, 1));
  return starts;
}

bool TextMetrics::right_to_left(std::u32string_view) const { return false; }

const TextMetrics& TextMetrics::in_face(TextFace) const { return *this; }

BoxPlan plan_box(const LayoutRequest& request, const TextMetrics& metrics) {
  return Planner(request, metrics).run();
}

ButtonRow place_button_row(const ButtonRowRequest& r, const Spacing& s) {
  const int shown = std::clamp(r.shown, 1, 3);
  const float bw = whole(r.button_width), bh = whole(r.button_height);
  float cw = whole(r.client_width), ch = whole(r.client_height), top = r.top;
  Row row;
  // Each change of the client size places the row again from the start.
  for (int round = 0; round < 8; ++round) {
    row = row_for(shown, cw, bw, s);
    if (row.lefts[0] < s.button_edge) {
      cw = whole(row_width(shown, bw, s));
      continue;
    }
    if (top < s.icon_band) {
      ch = whole(bh + s.icon_band + s.margin);
      top = s.icon_band;
      continue;
    }
    break;
  }
  ButtonRow out;
  for (int i = 0; i < shown; ++i) out.buttons.push_back(PlanRect{row.lefts[i], top, bw, bh});
  out.top = top;
  out.client_width = int(cw);
  out.client_height = int(ch);
  return out;
}

ScreenPoint centred_on_screen(int screen_width, int screen_height, int window_width,
                              int window_height) {
  const auto centre = [](int screen, int window) {
    return std::max(0, int(std::lround((double(screen) - window) / 2)));
  };
  return {centre(screen_width, window_width), centre(screen_height, window_height)};
}

}  // namespace vl
