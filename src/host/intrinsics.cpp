// The host toolkit's own controls: label, command button, picture box, text box, list box.
// They paint themselves from their state whenever their window is composed.
#include <cmath>

#include "host/host.h"
#include "host/system/utf8.h"

namespace vl::host {

namespace {
// The colours with the top bit set are not plain RGB values, so wherever one of them goes to
// fill_rect in this code it passes through resolve_color first; the plain constants further down
// go there directly.
constexpr Color kButtonFace = 0x8000000F;
constexpr Color kButtonText = 0x80000012;
constexpr Color kGreyText = 0x80000011;
constexpr Color kHighlight = 0x8000000D;
constexpr Color kHighlightText = 0x8000000E;
// Red sits in the lowest byte: 0x7F is 127, 0x9D is 157 and 0xB9 is 185, so a constant written in
// the usual web order would swap red and blue.
constexpr Color kTextBoxBorder = 0xB99D7F;  // (127,157,185)
constexpr Color kButtonOutline = 0x743C00;  // (0,60,116)
constexpr Color kButtonFocus = 0xECBEA0;    // (160,190,236)
constexpr Color kScrollTrack = 0xF3F1EE;
constexpr Color kScrollThumb = 0xE8D2C3;

FontRef default_font() { return make_font("Tahoma", 8.25); }
// The result may refer to the font held by fallback, so the caller keeps that FontRef alive as
// long as it uses the reference. The default font is made only when f is empty.
const vl::Font& font_or_default(const FontRef& f, FontRef& fallback) {
  if (f) return *f;
  if (!fallback) fallback = default_font();
  return *fallback;
}

// Splits UTF-8 into code points as the one decoder does: an ill-formed sequence is one item,
// kept as its bytes.
std::vector<std::string> code_points(std::string_view s) {
  std::vector<std::string> out;
  // One item per byte is the upper bound, reached when the text is pure ASCII.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    vl::utf8::next(s, i);
    out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

std::string join(const std::vector<std::string>& cps, std::size_t from, std::size_t to) {
  std::string out;
  // A range that runs past the end is cut short rather than being an error.
  for (std::size_t i = from; i < to && i < cps.size(); ++i) out += cps[i];
  return out;
}

// The code points as UTF-32; a byte that starts no valid sequence stands as U+FFFD.
std::u32string as_u32(const std::vector<std::string>& cps, std::size_t from, std::size_t to) {
  std::u32string out;
  for (std::size_t i = from; i < to && i < cps.size(); ++i) {
    const std::u32string d = utf8::decode(cps[i]);
    // Exactly one entry is pushed per item, whatever the decoder returns, so an index into the
    // UTF-32 text is also an index into cps. Cluster and grapheme positions rely on that.
    out.push_back(d.size() == 1 ? d[0] : U'\uFFFD');
  }
  return out;
}

void draw_label_text(Surface& s, std::string_view caption, const vl::Font& font, Color c, int x,
                     int y) {
  // "&x" underlines x; "&&" is one "&".
  std::string plain;
  int underline_at = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A lone "&" at the very end has nothing to mark and is drawn as itself.
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      // Only the first marked character is underlined. The position is a byte offset in plain, not
      // in caption: "Sa&ve" gives plain "Save" and offset 2, so the line starts after the width of
      // "Sa".
      if (caption[i] != '&' && underline_at < 0) underline_at = int(plain.size());
    }
    plain += caption[i];
  }
  s.draw_text(x, y, plain, font, c);
  if (underline_at >= 0) {
    int ux = x + text_width(font, plain.substr(0, std::size_t(underline_at)));
    int uw = text_width(font, plain.substr(std::size_t(underline_at), 1));
    int uy = y + font_metrics(font).ascent + 1;
    s.fill_rect({ux, uy, ux + uw, uy + 1}, resolve_color(c));
  }
}
}  // namespace

// ---------------------------------------------------------------- Label

void Label::SetCaption(std::string c) {
  Caption = std::move(c);
  if (AutoSize) {
    FontRef fb;
    const vl::Font& f = font_or_default(Font, fb);
    std::string plain;
    // The markers are dropped just as draw_label_text drops them, so the measured width is that of
    // the text that gets drawn.
    for (std::size_t i = 0; i < Caption.size(); ++i) {
      if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
      plain += Caption[i];
    }
    Rect r = rect();
    // The top left corner stays where it is; only the right and bottom edges follow the text.
    set_rect({r.left, r.top, r.left + text_width(f, plain), r.top + text_height(f)});
  }
  invalidate();
}

void Label::on_paint() {
  Surface& s = surface();
  FontRef fb;
  const vl::Font& f = font_or_default(Font, fb);
  // A transparent label does not blend with what lies behind it: it takes over the back colour of
  // its parent's surface. Without a parent it falls back to its own BackColor.
  Color back = BackStyleTransparent && Parent() ? Parent()->surface().BackColor() : BackColor;
  s.SetBackColor(back);
  Color fore = effectively_enabled() ? ForeColor : kGreyText;
  if (!WordWrap) {
    draw_label_text(s, Caption, f, fore, 0, 0);
    return;
  }
  Rect rc{0, 0, s.ScaleWidth(), s.ScaleHeight()};
  s.SetForeColor(fore);
  // SetFont is handed a FontRef, not the plain reference f, so the fallback is chosen again here.
  s.SetFont(Font ? Font : default_font());
  std::string text = Caption;
  s.DrawTextA(text, rc, DT_WORDBREAK);
}

Variant Label::get(std::string_view property) {
  if (property == "Caption") return Variant(Caption);
  return Widget::get(property);
}

void Label::set(std::string_view property, const Variant& value) {
  if (property == "Caption") SetCaption(value.as_string());
  else Widget::set(property, value);
}

// ---------------------------------------------------------------- CommandButton

std::string CommandButton::access_keys() const {
  // "&&" is stepped over as a pair, so its second "&" is not taken for a marker: "A&&B&C" yields
  // "C". The bound i + 1 keeps a trailing "&" from reading past the end.
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return std::string(1, Caption[i + 1]);
  }
  return {};
}

// The mouse handlers only change the pressed look. Neither calls on_click, whereas the release of
// Space does.
void CommandButton::on_mouse_down(int button, int, float, float) {
  if (button != mouse::Left) return;
  m_pressed = true;
  invalidate();
}

void CommandButton::on_mouse_up(int button, int, float, float) {
  if (button != mouse::Left) return;
  m_pressed = false;
  invalidate();
}

void CommandButton::on_click() {
  if (Click) Click();
}

// Space presses the button and the click follows on release in on_key_up; Return clicks at once
// and leaves the pressed state alone.
void CommandButton::on_key_down(int key, int) {
  if (key == vk::Space) {
    m_pressed = true;
    invalidate();
  } else if (key == vk::Return) {
    on_click();
  }
}

void CommandButton::on_key_up(int key, int) {
  // A Space released here without a press before it, as when the focus arrived while the key was
  // down, must not click.
  if (key != vk::Space || !m_pressed) return;
  // The state is cleared before on_click, so a Click handler already finds the button up.
  m_pressed = false;
  invalidate();
  on_click();
}

void CommandButton::on_access_key_press(int) {
  // Focus moves before the click, so the handler runs with this button focused. A button that
  // takes no focus, for example with TabStop off, is still clicked.
  if (Form* f = form(); f && accepts_focus()) f->set_focus_to(this);
  on_click();
}

void CommandButton::on_paint() {
  Surface& s = surface();
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  s.SetBackColor(m_pressed ? 0xD7E0E0 : 0xEEF3F3);  // XP face, pressed and normal
  if (w < 2 || h < 2) return;
  Color face_top = 0xFFFFFF;
  if (!m_pressed) s.fill_rect({1, 1, w - 1, 3}, face_top);
  if (has_focus() || Default()) {
    s.SetForeColor(kButtonFocus);
    s.RoundRect(1, 1, w - 1, h - 1, 5, 5);
  }
  s.SetForeColor(effectively_enabled() ? kButtonOutline : 0xBAC7C9);
  s.RoundRect(0, 0, w, h, 5, 5);
  int off = m_pressed ? 1 : 0;
  if (Picture) {
    // Centred on whole pixels.
    const int x = (w - Picture->Width()) / 2 + off, y = (h - Picture->Height()) / 2 + off;
    if (s.has_device_raster() && DevicePicture) {
      s.PaintPicture(*Picture,
                     DevicePicture(s.device_span(x, x + Picture->Width()),
                                   s.device_span(y, y + Picture->Height())),
                     x, y);
      return;
    }
    s.PaintPicture(*Picture, float(x), float(y));
    return;
  }
  FontRef fb;
  const vl::Font& f = font_or_default(Font, fb);
  std::string plain;
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
    plain += Caption[i];
  }
  int tx = (w - text_width(f, plain)) / 2 + off;
  int ty = (h - text_height(f)) / 2 + off;
  draw_label_text(s, Caption, f, effectively_enabled() ? kButtonText : kGreyText, tx, ty);
}

// ---------------------------------------------------------------- PictureBox

void PictureBox::SetBackColor(Color c) {
  BackColor = c;
  invalidate();
}

void PictureBox::on_paint() { surface().SetBackColor(BackColor); }

// ---------------------------------------------------------------- TextBox

TextBox::TextBox() { Font = default_font(); }

TextBox::~TextBox() { wipe_text(); }

std::string TextBox::shown() const {
  if (PasswordChar == 0) return m_text;
  const std::string mark = vl::utf8::encode(std::u32string(1, PasswordChar));
  std::string out;
  out.reserve(mark.size() * std::size_t(m_length));
  for (std::int32_t i = 0; i < m_length; ++i) out += mark;
  return out;
}

TextBox::View TextBox::view() const {
  View v;
  v.text = shown();
  v.caret = m_caret;
  v.sel_from = m_sel_start;
  v.sel_to = m_sel_start + m_sel_length;
  if (m_composition.empty()) return v;
  // A secret's composition shows as marks too; the selection it will replace is not shown.
  auto cps = code_points(v.text);
  const auto composed = std::int32_t(vl::utf8::length(m_composition));
  std::string middle = m_composition;
  if (PasswordChar != 0) {
    middle.clear();
    for (std::int32_t i = 0; i < composed; ++i)
      middle += vl::utf8::encode(std::u32string(1, PasswordChar));
  }
  v.text = join(cps, 0, std::size_t(m_sel_start)) + middle +
           join(cps, std::size_t(v.sel_to), cps.size());
  v.composed_from = m_sel_start;
  v.composed_to = m_sel_start + composed;
  v.caret = m_sel_start + std::clamp(m_composition_cursor, 0, composed);
  v.sel_from = v.sel_to = v.caret;
  return v;
}

void TextBox::SetComposition(std::string utf8, std::int32_t cursor) {
  if (utf8 == m_composition && cursor == m_composition_cursor) return;
  m_composition = std::move(utf8);
  m_composition_cursor = cursor;
  invalidate();
}

// A secret's bytes do not stay behind in freed memory.
void TextBox::wipe_text() {
  if (PasswordChar == 0) return;
  volatile char* p = m_text.data();
  for (std::size_t i = 0; i < m_text.size(); ++i) p[i] = 0;
}

void TextBox::SetText(std::string t) {
  wipe_text();
  m_text = std::move(t);
  m_length = std::int32_t(vl::utf8::length(m_text));
  m_cached = {};
  const std::int32_t pos = std::min(m_sel_start, m_length);
  set_selection(pos, pos);
  if (Change) Change();
}

void TextBox::SetSelStart(std::int32_t s) {
  s = std::clamp(s, 0, m_length);
  set_selection(s, s);
}

// The selection grows from SelStart; the caret goes to its far end, as when the user drags.
void TextBox::SetSelLength(std::int32_t len) {
  // The length is cut to what follows SelStart: with 10 characters, SelStart 7 and len 5, three
  // are selected. A negative length selects nothing.
  set_selection(m_sel_start, m_sel_start + std::clamp(len, 0, m_length - m_sel_start));
}

std::string TextBox::SelText() const {
  auto cps = code_points(m_text);
  return join(cps, std::size_t(m_sel_start), std::size_t(m_sel_start) + std::size_t(m_sel_length));
}

// The byte where character `index` starts. Typing moves the caret forward a little at a time,
// so the walk starts from the last position asked for when it can: typing stays linear.
std::size_t TextBox::byte_at(std::int32_t index) const {
  // The walk only goes forward, so an index before the cached one starts again from the beginning
  // of the text.
  if (index < m_cached.index) m_cached = {};
  // An index past the last character gives the size of the text in bytes.
  while (m_cached.index < index && m_cached.byte < m_text.size()) {
    vl::utf8::next(m_text, m_cached.byte);
    ++m_cached.index;
  }
  return m_cached.byte;
}

void TextBox::SetSelText(std::string_view t) {
  const std::size_t from = byte_at(m_sel_start);
  const std::size_t to = byte_at(m_sel_start + m_sel_length);
  if (PasswordChar != 0) {
    // Edited in a new buffer so that the old one can be wiped, not left to the allocator.
    std::string next;
    next.reserve(m_text.size() + t.size());
    next.append(m_text, 0, from).append(t).append(m_text, to);
    wipe_text();
    m_text.swap(next);
  } else {
    m_text.replace(from, to - from, t);
  }
  const auto added = std::int32_t(vl::utf8::length(t));
  m_length += added - m_sel_length;
  const std::int32_t caret = m_sel_start + added;
  m_cached = {m_sel_start, from};
  set_selection(caret, caret);
  if (Change) Change();
}

// Every change of the selection comes through here, so the caret (the end the keys move)
// and the anchor (the end that stays) always describe what SelStart and SelLength say.
void TextBox::set_selection(std::int32_t anchor, std::int32_t caret) {
  // Nothing is clamped here; callers pass positions within 0 to m_length. Anchor 7 and caret 3
  // give SelStart 3 and SelLength 4.
  m_anchor = anchor;
  m_caret = caret;
  m_sel_start = std::min(anchor, caret);
  m_sel_length = std::abs(caret - anchor);
  invalidate();
}

// The caret and Backspace and Delete go by grapheme cluster: a letter with its marks, an
// emoji sequence or CR LF is one step.
std::int32_t TextBox::cluster_before(std::int32_t pos) const {
  auto cps = code_points(shown());
  std::int32_t best = 0;
  for (std::size_t b : grapheme_bounds(as_u32(cps, 0, cps.size())))
    if (std::int32_t(b) < pos) best = std::int32_t(b);
  return best;
}

std::int32_t TextBox::cluster_after(std::int32_t pos) const {
  auto cps = code_points(shown());
  for (std::size_t b : grapheme_bounds(as_u32(cps, 0, cps.size())))
    if (std::int32_t(b) > pos) return std::int32_t(b);
  return std::int32_t(cps.size());
}

void TextBox::select_to(std::int32_t pos, bool extend) {
  auto n = m_length;
  pos = std::clamp(pos, 0, n);
  // Extending keeps the old anchor, so the selection can shrink again or flip to its other side;
  // otherwise both ends meet at pos.
  set_selection(extend ? m_anchor : pos, pos);
}

namespace {
// Lines of a text box (split at CR LF, or at LF alone), with the code-point index of each start.
struct TextLines {
  // The line breaks themselves are in no line, so a line's length gives the last caret column
  // before its break.
  std::vector<std::vector<std::string>> lines;
  std::vector<std::int32_t> starts;
};

TextLines split_lines(const std::string& text, bool multi) {
  TextLines tl;
  auto cps = code_points(text);
  tl.lines.emplace_back();
  tl.starts.push_back(0);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (multi && cps[i] == "\r" && i + 1 < cps.size() && cps[i + 1] == "\n") {
      tl.lines.emplace_back();
      tl.starts.push_back(std::int32_t(i + 2));
      ++i;
      continue;
    }
    if (multi && cps[i] == "\n") {
      tl.lines.emplace_back();
      tl.starts.push_back(std::int32_t(i + 1));
      continue;
    }
    tl.lines.back().push_back(cps[i]);
  }
  return tl;
}

// The line that holds the caret (the last that starts at or before it).
std::size_t line_of(const TextLines& tl, std::int32_t caret) {
  std::size_t row = 0;
  for (std::size_t i = 0; i < tl.starts.size(); ++i)
    if (tl.starts[i] <= caret) row = i;
  return row;
}

// Where the text starts below the box's top edge. Lines stand two pixels down (the room of a
// border and a gap). A single-line box too low for that keeps the whole line, ascenders and
// descenders, by starting it at its top edge, as a single-line edit control does: a text
// field of the default height is its font's line plus one pixel inside its frame.
constexpr int kTextInset = 2;
int text_top(bool multi_line, int box_height, int line_height) {
  if (multi_line || box_height >= line_height + kTextInset) return kTextInset;
  return 0;
}
}  // namespace

std::int32_t TextBox::char_at(float x, float y) const {
  FontRef fb;
  const vl::Font& f = font_or_default(Font, fb);
  TextLines tl = split_lines(shown(), MultiLine);
  int lh = std::max(1, text_height(f));
  int row = MultiLine ? std::clamp(int(std::floor((y - 2 + float(m_scroll_y)) / float(lh))), 0,
                                   int(tl.lines.size()) - 1)
                      : 0;
  const auto& line = tl.lines[std::size_t(row)];
  float cx = 2 - float(m_scroll_x) + float(line_offset(row));
  const std::u32string wide = as_u32(line, 0, line.size());
  if (text_needs_shaping(f, wide)) {
    // The cluster under x; its half nearer to the cluster's logical start gives its start.
    std::size_t at = wide.size();
    const auto clusters = text_clusters(f, wide);
    for (const TextCluster& c : clusters) {
      const float mid = cx + float(c.x) + float(c.width) / 2;
      if (x < cx + float(c.x + c.width)) {
        at = (x < mid) != c.rtl ? c.begin : c.end;
        break;
      }
    }
    if (!clusters.empty() && x < cx)
      at = clusters.front().rtl ? clusters.front().end : clusters.front().begin;
    return tl.starts[std::size_t(row)] + std::int32_t(at);
  }
  std::int32_t col = 0;
  for (const auto& cp : line) {
    int cw = text_width(f, cp);
    if (x < cx + float(cw) / 2) break;
    cx += float(cw);
    ++col;
  }
  return tl.starts[std::size_t(row)] + col;
}

int TextBox::line_offset(int row) const {
  const int align = alignment();
  if (align == 0 || MultiLine) return 0;
  FontRef fb;
  const vl::Font& f = font_or_default(Font, fb);
  TextLines tl = split_lines(view().text, MultiLine);
  int lw = text_width(f, join(tl.lines[std::size_t(row)], 0, tl.lines[std::size_t(row)].size()));
  int avail = surface().ScaleWidth() - 4;
  if (lw >= avail) return 0;
  return align == 1 ? avail - lw : (avail - lw) / 2;
}

// A right-to-left value (its first strong character Hebrew, Arabic, ...) in a left-aligned
// single-line field stands at the right edge, where its reading starts.
int TextBox::alignment() const {
  if (Alignment != 0 || MultiLine) return Alignment;
  auto cps = code_points(view().text);
  return starts_right_to_left(as_u32(cps, 0, cps.size())) ? 1 : 0;
}

// The middle button pastes the primary selection where it is pressed, as X11 programs do.
void TextBox::on_mouse_down(int button, int shift, float x, float y) {
  if (button == mouse::Middle && !Locked) {
    std::string text = host().primary_get_text();
    if (!MultiLine) text = text.substr(0, text.find_first_of("\r\n"));
    select_to(char_at(x, y), false);
    if (!text.empty()) SetSelText(text);
  }
  if (button != mouse::Left) return;
  select_to(char_at(x, y), (shift & shift::Shift) != 0);
}

void TextBox::on_mouse_up(int button, int, float, float) {
  if (button == mouse::Left) offer_selection();
}

// Text the user selected becomes the primary selection (the selection on entering the field
// and one a program makes do not).
void TextBox::offer_selection() {
  if (m_sel_length > 0) host().primary_set_text(SelText());
}

void TextBox::on_mouse_move(int button, int, float x, float y) {
  // Here button is tested as a set of bits, since more than one can be held during a move.
  if (!(button & mouse::Left)) return;
  select_to(char_at(x, y), true);
}

void TextBox::on_key_down(int key, int shift) {
  auto cps = code_points(m_text);
  auto n = std::int32_t(cps.size());
  bool ext = (shift & shift::Shift) != 0;
  bool ctrl = (shift & shift::Ctrl) != 0;
  std::int32_t caret = m_caret;
  if (key == vk::Left) select_to(m_sel_length && !ext ? m_sel_start : cluster_before(caret), ext);
  else if (key == vk::Right)
    select_to(m_sel_length && !ext ? m_sel_start + m_sel_length : cluster_after(caret), ext);
  else if (key == vk::Home) select_to(MultiLine ? line_start(caret) : 0, ext);
  else if (key == vk::End) select_to(MultiLine ? line_end(caret) : n, ext);
  else if (key == vk::Up || key == vk::Down) move_line(key == vk::Up ? -1 : 1, ext);
  else if (Locked) return;
  else if (key == vk::Back) {
    if (m_sel_length == 0 && m_sel_start > 0) {
      const std::int32_t from = cluster_before(m_sel_start);
      m_sel_length = m_sel_start - from;
      m_sel_start = from;
    }
    SetSelText("");
  } else if (key == vk::Delete) {
    if (m_sel_length == 0 && m_sel_start < n)
      m_sel_length = cluster_after(m_sel_start) - m_sel_start;
    SetSelText("");
  } else if (ctrl && key == 'A') {
    set_selection(0, n);
    offer_selection();
  } else if (ctrl && key == 'C') {
    if (PasswordChar == 0) host().clipboard_set_text(SelText());
  } else if (ctrl && key == 'X') {
    if (PasswordChar != 0) return;
    host().clipboard_set_text(SelText());
    SetSelText("");
  } else if (ctrl && key == 'V') {
    std::string clip = host().clipboard_get_text();
    if (!MultiLine) clip = clip.substr(0, clip.find_first_of("\r\n"));
    SetSelText(clip);
  }
  const bool moves = key == vk::Left || key == vk::Right || key == vk::Home || key == vk::End ||
                     key == vk::Up || key == vk::Down;
  if (moves && ext) offer_selection();
}

std::int32_t TextBox::line_start(std::int32_t pos) const {
  TextLines tl = split_lines(shown(), MultiLine);
  std::int32_t best = 0;
  for (std::int32_t s : tl.starts)
    if (s <= pos) best = s;
  return best;
}

std::int32_t TextBox::line_end(std::int32_t pos) const {
  TextLines tl = split_lines(shown(), MultiLine);
  for (std::size_t i = 0; i < tl.starts.size(); ++i)
    if (i + 1 == tl.starts.size() || tl.starts[i + 1] > pos)
      return tl.starts[i] + std::int32_t(tl.lines[i].size());
  return pos;
}

void TextBox::move_line(int dir, bool ext) {
  if (!MultiLine) return;
  TextLines tl = split_lines(shown(), true);
  std::size_t row = line_of(tl, m_caret);
  std::int32_t col = m_caret - tl.starts[row];
  std::ptrdiff_t target = std::ptrdiff_t(row) + dir;
  if (target < 0 || target >= std::ptrdiff_t(tl.lines.size())) return;
  auto t = std::size_t(target);
  select_to(tl.starts[t] + std::min(col, std::int32_t(tl.lines[t].size())), ext);
}

void TextBox::on_key_press(int ascii, std::string_view utf8) {
  int code = ascii;
  // The handler gets code by reference, before any other test, so it also sees Return and
  // Backspace and is called in a locked box.
  if (KeyPress) KeyPress(code);
  if (code == 0 || Locked) return;
  if (code == vk::Back) return;  // handled as a key
  if (code == vk::Return) {
    if (MultiLine) SetSelText("\r\n");
    return;
  }
  // Other control codes are not text, such as 22 for Ctrl+V, whose work is done in on_key_down.
  if (code > 0 && code < 32) return;
  // An unchanged key inserts its full UTF-8 text, which may be several bytes; a key the handler
  // replaced is inserted from its new code.
  SetSelText(code == ascii ? utf8 : std::string(1, char(code)));
}

void TextBox::on_got_focus() {
  // A single-line box selects its whole text on entry, with the caret at the end; a multi-line one
  // keeps its caret and selection.
  if (!MultiLine) set_selection(0, m_length);
  invalidate();
}

// A composition left unfinished goes with the focus, as the input method forgets it then.
void TextBox::on_lost_focus() {
  m_composition.clear();
  invalidate();
}

Point TextBox::caret_point() const {
  const Rect r = caret_rect();
  return {r.left, r.bottom};
}

Rect TextBox::caret_rect() const {
  FontRef fb;
  const vl::Font& f = font_or_default(Font, fb);
  const View v = view();
  TextLines tl = split_lines(v.text, MultiLine);
  const int lh = std::max(1, text_height(f));
  std::size_t row = line_of(tl, v.caret);
  const auto& line = tl.lines[row];
  const int cx = text_width(f, join(line, 0, std::size_t(v.caret - tl.starts[row])));
  const int x = 2 - m_scroll_x + line_offset(int(row)) + cx;
  const int y = text_top(MultiLine, rect().height(), lh) + int(row) * lh - m_scroll_y;
  return {x, y, x + 1, y + lh};
}

void TextBox::on_paint() {
  Surface& s = surface();
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  s.SetBackColor(effectively_enabled() ? BackColor : kButtonFace);
  FontRef fb;
  const vl::Font& f = font_or_default(Font, fb);
  const View v = view();
  TextLines tl = split_lines(v.text, MultiLine);
  const int lh = std::max(1, text_height(f));
  const int sb = MultiLine && ScrollBars ? 17 : 0;
  keep_caret_visible(w - sb, h - sb);
  Color fore = effectively_enabled() ? ForeColor : kGreyText;
  for (std::size_t row = 0; row < tl.lines.size(); ++row) {
    int y = text_top(MultiLine, h, lh) + int(row) * lh - m_scroll_y;
    if (y + lh < 0 || y > h) continue;
    int x = 2 - m_scroll_x + line_offset(int(row));
    if (text_needs_shaping(f, as_u32(tl.lines[row], 0, tl.lines[row].size()))) {
      paint_shaped_line(v, int(row), x, y, lh, fore);
      continue;
    }
    for (std::size_t col = 0; col <= tl.lines[row].size(); ++col) {
      std::int32_t idx = tl.starts[row] + std::int32_t(col);
      if (has_focus() && v.sel_from == v.sel_to && idx == v.caret)
        s.fill_rect({x, y, x + 1, y + lh}, resolve_color(fore));
      if (col == tl.lines[row].size()) break;
      const std::string& cp = tl.lines[row][col];
      int cw = text_width(f, cp);
      bool sel = has_focus() && idx >= v.sel_from && idx < v.sel_to;
      if (sel) s.fill_rect({x, y, x + cw, y + lh}, resolve_color(kHighlight));
      s.draw_text(x, y, cp, f, sel ? kHighlightText : fore);
      if (idx >= v.composed_from && idx < v.composed_to)  // composed, not yet typed
        s.fill_rect({x, y + lh - 1, x + cw, y + lh}, resolve_color(fore));
      x += cw;
    }
  }
  if (sb) paint_scroll_bars(w, h, sb);
  if (BorderStyle) {
    s.SetForeColor(kTextBoxBorder);
    s.Line(0, 0, w - 1, 0);
    s.Line(w - 1, 0, w - 1, h - 1);
    s.Line(w - 1, h - 1, 0, h - 1);
    s.Line(0, h - 1, 0, 0);
  }
}

// A line that is shaped or reordered is drawn whole; the selection is marked cluster by
// cluster where the clusters show (a joined letter keeps its joined form when only part of its
// word is selected), and the caret stands at the edge where its cluster's
// reading starts (the right edge in a right-to-left run).
void TextBox::paint_shaped_line(const View& v, int row, int x, int y, int lh, Color fore) {
  Surface& s = surface();
  FontRef fb;
  const vl::Font& f = font_or_default(Font, fb);
  TextLines tl = split_lines(v.text, MultiLine);
  const auto& line = tl.lines[std::size_t(row)];
  const std::u32string wide = as_u32(line, 0, line.size());
  const std::vector<TextCluster> clusters = text_clusters(f, wide);
  const std::int32_t start = tl.starts[std::size_t(row)];
  const std::int32_t sel_from = v.sel_from - start, sel_to = v.sel_to - start;
  const std::string text = join(line, 0, line.size());
  s.draw_text(x, y, text, f, fore);
  for (const TextCluster& c : clusters)  // composed, not yet typed
    if (std::int32_t(c.begin) + start >= v.composed_from &&
        std::int32_t(c.begin) + start < v.composed_to)
      s.fill_rect({x + c.x, y + lh - 1, x + c.x + c.width, y + lh}, resolve_color(fore));
  if (has_focus() && sel_to > sel_from) {
    // The selected clusters from the line drawn once more in the selection's colours.
    Surface selected(s.ScaleWidth(), lh);
    selected.SetBackColor(kHighlight);
    selected.draw_text(x, 0, text, f, kHighlightText);
    for (const TextCluster& c : clusters) {
      if (std::int32_t(c.begin) < sel_from || std::int32_t(c.begin) >= sel_to) continue;
      const Rect part{x + c.x, y, x + c.x + c.width, y + lh};
      s.blit(selected, 0, y, &part);
    }
  }
  if (!has_focus() || v.sel_to != v.sel_from || v.caret < start ||
      v.caret > start + std::int32_t(line.size()))
    return;
  const auto at = std::size_t(v.caret - start);
  int cx = 0;
  const TextCluster* last = nullptr;  // the cluster that ends the line in logical order
  for (const TextCluster& c : clusters) {
    if (c.begin == at) cx = c.rtl ? c.x + c.width : c.x;
    if (!last || c.begin > last->begin) last = &c;
  }
  if (last && at >= last->end) cx = last->rtl ? last->x : last->x + last->width;
  s.fill_rect({x + cx, y, x + cx + 1, y + lh}, resolve_color(fore));
}

void TextBox::keep_caret_visible(int w, int h) {
  FontRef fb;
  const vl::Font& f = font_or_default(Font, fb);
  const View v = view();
  TextLines tl = split_lines(v.text, MultiLine);
  const int lh = std::max(1, text_height(f));
  std::size_t row = line_of(tl, v.caret);
  const auto& line = tl.lines[row];
  int cx = text_width(f, join(line, 0, std::size_t(v.caret - tl.starts[row])));
  // A single-line field scrolls no further than its text needs: once the text is shorter
  // again (deleted, replaced), it slides back so that no empty room is left on the right.
  if (!MultiLine)
    m_scroll_x =
        std::min(m_scroll_x, std::max(0, text_width(f, join(line, 0, line.size())) - (w - 6)));
  if (cx - m_scroll_x > w - 6) m_scroll_x = cx - (w - 6);
  if (cx - m_scroll_x < 0) m_scroll_x = cx;
  int cy = int(row) * lh;
  if (cy + lh - m_scroll_y > h - 4) m_scroll_y = cy + lh - (h - 4);
  if (cy - m_scroll_y < 0) m_scroll_y = cy;
}

void TextBox::paint_scroll_bars(int w, int h, int sb) {
  Surface& s = surface();
  s.fill_rect({w - sb, 0, w, h}, kScrollTrack);
  s.fill_rect({0, h - sb, w, h}, kScrollTrack);
  s.fill_rect({w - sb + 2, 2, w - 2, std::max(4, h / 3)}, kScrollThumb);
  s.fill_rect({2, h - sb + 2, std::max(4, w / 3), h - 2}, kScrollThumb);
}

Variant TextBox::get(std::string_view property) {
  if (property == "Text") return Variant(m_text);
  if (property == "SelText") return Variant(SelText());
  return Widget::get(property);
}

void TextBox::set(std::string_view property, const Variant& value) {
  // Going through the setters keeps length, selection and cache in step with the text and raises
  // Change.
  if (property == "Text") SetText(value.as_string());
  else if (property == "SelText") SetSelText(value.as_string());
  else Widget::set(property, value);
}

// ---------------------------------------------------------------- ListBox

std::string ListBox::List(std::int32_t index) const {
  // An index outside the list reads as an empty string, not as an error.
  if (index < 0 || std::size_t(index) >= items.size()) return {};
  return items[std::size_t(index)];
}

void ListBox::on_paint() {
  Surface& s = surface();
  s.SetBackColor(0x80000005);
  auto font = default_font();
  int lh = text_height(*font);
  for (std::size_t i = 0; i < items.size(); ++i) {
    int y = 1 + int(i) * lh;
    if (y > s.ScaleHeight()) break;
    s.draw_text(2, y, items[i], *font, 0x80000008);
  }
}

Variant ListBox::call(std::string_view method, const std::vector<Variant>& args) {
  if (method == "AddItem" && !args.empty()) {
    AddItem(args[0].as_string());
    return {};
  }
  if (method == "List" && !args.empty()) return Variant(List(args[0].as_long()));
  if (method == "Clear") {
    Clear();
    return {};
  }
  return Widget::call(method, args);
}

Variant ListBox::get(std::string_view property) {
  if (property == "ListCount") return Variant(ListCount(), 0);
  return Widget::get(property);
}

}  // namespace vl::host

// ---------------------------------------------------------------- how they are read

namespace vl::host {

void Label::describe(AccessibleInfo& info) const {
  if (Caption.empty()) return;  // nothing to read: not in the tree
  info.role = AccessibleRole::Label;
  info.name = spoken_caption(Caption);
  info.has_text = true;
  info.text = info.name;
}

void CommandButton::describe(AccessibleInfo& info) const {
  info.role = AccessibleRole::PushButton;
  // A picture button without a caption is announced by its tooltip.
  info.name = Caption.empty() ? ToolTipText : spoken_caption(Caption);
  if (Caption.empty() && !ToolTipText.empty()) info.description = ToolTipText;
  if (m_pressed) info.states |= astate::Pressed;
  if (Default()) info.states |= astate::Default;
  info.actions = {"click"};
}

bool CommandButton::accessible_action(int index) {
  // Index 0 is the single "click" listed by describe; the two must be changed together.
  if (index != 0) return false;
  on_click();
  return true;
}

void TextBox::describe(AccessibleInfo& info) const {
  info.role = PasswordChar ? AccessibleRole::PasswordText
              : MultiLine  ? AccessibleRole::Text
                           : AccessibleRole::Entry;
  info.name = !Tag.empty() ? Tag : Parent() ? Parent()->Tag : std::string();
  info.states |= MultiLine ? astate::MultiLine : astate::SingleLine;
  if (!Locked) info.states |= astate::Editable;
  info.has_text = true;
  info.text = shown();
  info.caret = m_caret;
  info.selection_start = m_sel_start;
  info.selection_end = m_sel_start + m_sel_length;
}

void ListBox::describe(AccessibleInfo& info) const {
  info.role = AccessibleRole::List;
  info.name = Tag;
}

}  // namespace vl::host
