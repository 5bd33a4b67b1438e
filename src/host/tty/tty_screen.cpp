// Painting a cell view with curses; see tty_screen.h.
#include "host/tty/tty_screen.h"

#include <curses.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>

#include "host/system/utf8.h"

namespace vl::host::tty {

namespace {

// Colours of the frame by scheme (blue, silver, olive), of the icons and of a field's ground.
constexpr Color kFrameColors[3] = {0xE35400, 0xA0A0A0, 0x5F9E8F};
constexpr Color kFieldGround = 0xFFFFFF;
constexpr Color kStopColor = 0x0000D0, kQuestionColor = 0xE35400, kWarnColor = 0x0090C8;

// A color of 0 does not mean black here: sign() then takes the box's foreground.
struct Sign {
  int icon;
  const wchar_t* text;
  Color color;
};
constexpr Sign kSigns[] = {
    {16, L"(X)", kStopColor},  {32, L"(?)", kQuestionColor},
    {48, L"/!\\", kWarnColor}, {64, L"(i)", kQuestionColor},
    {-1, L"[*]", 0},
};

class Painter {
 public:
  Painter(Canvas& canvas, const CellBox& box, const Palette& palette, bool unicode)
      : m_canvas(canvas), m_box(box), m_palette(palette), m_unicode(unicode) {}

  PaintedBox run() {
    const int outer_w = m_box.width + 2, outer_h = m_box.height + 2;
    m_left = std::max(0, (m_canvas.columns() - outer_w) / 2);
    m_top = std::max(0, (m_canvas.rows() - outer_h) / 2);
    m_ground = m_palette.pair(m_box.fore, m_box.back);
    m_frame = m_palette.pair(kFrameColors[std::clamp(m_box.color_style, 0, 2)], m_box.back);
    m_canvas.wipe();
    fill();
    frame(outer_w, outer_h);
    sign();
    PaintedBox out{m_left + 1, m_top + 1, m_box.items, {}};
    for (const CellItem& item : m_box.items) out.first_shown.push_back(paint(item));
    // An open drop-down stands over what lies below its field, as in the window.
    for (CellItem& item : out.items)
      if (item.kind == CellItem::Kind::Combo && !item.lines.empty()) item.rows = drop_down(item);
    place_cursor();
    return out;
  }

 private:
  // One character at a terminal cell, if the cell is on the screen.
  void put(int row, int col, wchar_t c, unsigned looks, int pair) {
    if (on_canvas(row, col)) m_canvas.glyph(row, col, c, looks, pair);
  }
  bool on_canvas(int row, int col) const {
    return row >= 0 && row < m_canvas.rows() && col >= 0 && col < m_canvas.columns();
  }
  // Text at a cell of the client area; returns the cells it took.
  int text(int y, int x, std::u32string_view s, unsigned attrs, int pair) {
    int col = x;
    for (char32_t c : s) {
      const int w = cell_width(c);
      if (w <= 0) continue;
      put(m_top + 1 + y, m_left + 1 + col, wchar_t(c), attrs, pair);
      col += w;
    }
    return col - x;
  }
  void ascii(int y, int x, const wchar_t* s, unsigned attrs, int pair) {
    for (int i = 0; s[i]; ++i) put(m_top + 1 + y, m_left + 1 + x + i, s[i], attrs, pair);
  }

  void fill() {
    for (int r = 0; r < m_box.height + 2; ++r)
      for (int c = 0; c < m_box.width + 2; ++c)
        put(m_top + r, m_left + c, L' ', look::Normal, m_ground);
  }

  // w and h are the outer size. The corners are left out of both loops and drawn afterwards; the
  // title comes last because it overwrites part of the top edge.
  void frame(int w, int h) {
    const auto line = [&](int row, int col, Edge e) {
      if (on_canvas(row, col)) m_canvas.edge(row, col, e, m_frame);
    };
    for (int c = 1; c < w - 1; ++c) {
      line(m_top, m_left + c, Edge::Horizontal);
      line(m_top + h - 1, m_left + c, Edge::Horizontal);
    }
    for (int r = 1; r < h - 1; ++r) {
      line(m_top + r, m_left, Edge::Vertical);
      line(m_top + r, m_left + w - 1, Edge::Vertical);
    }
    line(m_top, m_left, Edge::TopLeft);
    line(m_top, m_left + w - 1, Edge::TopRight);
    line(m_top + h - 1, m_left, Edge::BottomLeft);
    line(m_top + h - 1, m_left + w - 1, Edge::BottomRight);
    title(w);
  }

  // The title in the top edge, cut to the room the edge leaves.
  void title(int w) {
    const std::u32string t = utf8::decode(m_box.title);
    const int room = w - 4;
    if (room <= 2 || t.empty()) return;
    std::u32string shown = U" ";
    int cells = 1;
    for (char32_t c : t) {
      const int cw = cell_width(c);
      if (cells + cw + 1 > room) break;
      shown.push_back(c);
      cells += cw;
    }
    shown.push_back(U' ');
    int col = m_left + 2;
    for (char32_t c : shown) {
      const int cw = cell_width(c);
      if (cw <= 0) continue;
      put(m_top, col, wchar_t(c), look::Bold, m_frame);
      col += cw;
    }
  }

  void sign() {
    for (const Sign& s : kSigns)
      if (s.icon == m_box.icon)
        ascii(1, m_box.icon_left, s.text, look::Bold,
              m_palette.pair(s.color ? s.color : m_box.fore, m_box.back));
  }

  int paint(const CellItem& item) {
    const unsigned focus = item.focused ? look::Reverse : look::Normal;
    const unsigned dim = item.enabled ? look::Normal : look::Dim;
    switch (item.kind) {
      case CellItem::Kind::Text:
      case CellItem::Kind::Counter: text(item.y, item.x, item.text, look::Normal, m_ground); break;
      case CellItem::Kind::Check:
        ascii(item.y, item.x, item.on ? L"[x]" : L"[ ]", focus | dim, m_ground);
        break;
      case CellItem::Kind::Option: {
        const wchar_t* on = m_unicode ? L"(\u2022)" : L"(*)";
        ascii(item.y, item.x, item.on ? on : L"( )", focus | dim, m_ground);
        break;
      }
      case CellItem::Kind::Field: return field(item);
      case CellItem::Kind::Button: button(item); break;
      case CellItem::Kind::ScrollMark: scroll_mark(item); break;
      case CellItem::Kind::Progress: progress(item); break;
      case CellItem::Kind::Slider: slider(item, focus | dim); break;
      case CellItem::Kind::List: list(item, dim); break;
      case CellItem::Kind::Combo: combo(item, focus | dim); break;
    }
    return 0;
  }

  // "[*****     ]": as many stars as the value fills of the cells between the brackets; a
  // busy bar shows three stars where its moving blocks are.
  void progress(const CellItem& p) {
    const int inner = std::max(0, p.width - 2);
    const int row = m_top + 1 + p.y, col = m_left + 1 + p.x;
    put(row, col, L'[', look::Normal, m_ground);
    for (int i = 0; i < inner; ++i) {
      const bool on = p.value < 0 ? (i >= p.sel_start && i < p.sel_start + 3)
                                  : i < int(std::lround(std::min(p.value, 100.0) * inner / 100));
      put(row, col + 1 + i, on ? L'*' : L' ', look::Normal, m_ground);
    }
    if (p.width >= 2) put(row, col + p.width - 1, L']', look::Normal, m_ground);
  }

  // Draws every cell of the field, empty ones included, and returns the first shown character for
  // PaintedBox.
  int field(const CellItem& f) {
    const int pair = m_palette.pair(m_box.fore, kFieldGround);
    const int first = first_shown_of(f);
    const int len = int(f.text.size());
    int offset = 0;
    // Alignment 1 is right and 2 is centred, and both count only while the text is shorter than
    // the field. Four characters in ten cells start at offset 6 or 3.
    if (len < f.width && f.alignment == 1) offset = f.width - len;
    if (len < f.width && f.alignment == 2) offset = (f.width - len) / 2;
    for (int i = 0; i < f.width; ++i) {
      // The character that belongs in cell i. With width 10 and the caret at 12, first is 3 and
      // the cells show characters 3 to 12.
      const int ch = first + i - offset;
      const bool has = i >= offset && ch < len;
      // A field without the focus keeps its selection but does not show it.
      const bool selected =
          has && ch >= f.sel_start && ch < f.sel_start + f.sel_length && f.focused;
      const wchar_t c = has ? wchar_t(f.text[std::size_t(ch)]) : L'_';
      put(m_top + 1 + f.y, m_left + 1 + f.x + i, c, selected ? look::Reverse : look::Normal, pair);
    }
    // Only noted here; place_cursor moves the cursor after all items are painted.
    if (f.focused) {
      m_cursor_row = m_top + 1 + f.y;
      m_cursor_col = m_left + 1 + f.x + offset + std::clamp(f.caret - first, 0, f.width - 1);
    }
    return first;
  }

  // "[----|-----] 50": the thumb where the value stands, the value's text after the line.
  void slider(const CellItem& sl, unsigned attrs) {
    const int text = int(sl.text.size());
    const int inner = std::max(1, sl.width - text - 3);
    const int row = m_top + 1 + sl.y, col = m_left + 1 + sl.x;
    const int thumb = int(std::lround(std::clamp(sl.value, 0.0, 1.0) * (inner - 1)));
    put(row, col, L'[', attrs, m_ground);
    for (int i = 0; i < inner; ++i)
      put(row, col + 1 + i, i == thumb ? L'|' : L'-', attrs, m_ground);
    put(row, col + 1 + inner, L']', attrs, m_ground);
    for (int i = 0; i < text; ++i)
      put(row, col + 3 + inner + i, wchar_t(sl.text[std::size_t(i)]), look::Normal, m_ground);
  }

  // "<Rot     v>": the chosen row's text in the field, the drop mark at its end.
  void combo(const CellItem& c, unsigned attrs) {
    const int row = m_top + 1 + c.y, col = m_left + 1 + c.x;
    const int w = std::max(3, c.width);
    put(row, col, L'<', attrs, m_ground);
    int used = 0;
    for (char32_t ch : c.text) {
      const int cw = cell_width(ch);
      if (cw <= 0) continue;
      if (used + cw > w - 3) break;
      put(row, col + 1 + used, wchar_t(ch), attrs, m_ground);
      used += cw;
    }
    for (; used < w - 3; ++used) put(row, col + 1 + used, L' ', attrs, m_ground);
    put(row, col + w - 2, m_unicode ? L'\u25be' : L'v', attrs, m_ground);
    put(row, col + w - 1, L'>', attrs, m_ground);
  }

  // The rows of an open drop-down under its field, the highlighted one reversed, each cut to
  // the field's width; no further down than the client area. Returns the lines shown, the
  // field's included.
  int drop_down(const CellItem& c) {
    const int col = m_left + 1 + c.x, w = std::max(3, c.width);
    const int pair = m_palette.pair(m_box.fore, kFieldGround);
    int line = 0;
    for (; line < int(c.lines.size()) && c.y + 1 + line < m_box.height; ++line) {
      const int row = m_top + 2 + c.y + line;
      const unsigned attrs = line == c.caret ? look::Reverse : look::Normal;
      int used = 0;
      for (char32_t ch : c.lines[std::size_t(line)]) {
        const int cw = cell_width(ch);
        if (cw <= 0) continue;
        if (used + cw > w - 2) break;
        put(row, col + 1 + used, wchar_t(ch), attrs, pair);
        used += cw;
      }
      put(row, col, L' ', attrs, pair);
      for (; used < w - 1; ++used) put(row, col + 1 + used, L' ', attrs, pair);
    }
    return 1 + line;
  }

  // A frame `rows` high around the rows in view, the header under its top edge; the marked
  // row reversed while the list has the focus (underlined without it), a scroll column at the
  // right edge when the rows do not all fit.
  void list(const CellItem& l, unsigned dim) {
    const int top = m_top + 1 + l.y, left = m_left + 1 + l.x;
    const int w = std::max(2, l.width), h = std::max(2, l.rows);
    const int pair = m_palette.pair(m_box.fore, kFieldGround);
    const auto edge = [&](int row, int col, Edge e) {
      if (on_canvas(row, col)) m_canvas.edge(row, col, e, m_frame);
    };
    for (int c = 1; c < w - 1; ++c) {
      edge(top, left + c, Edge::Horizontal);
      edge(top + h - 1, left + c, Edge::Horizontal);
    }
    for (int r = 1; r < h - 1; ++r) {
      edge(top + r, left, Edge::Vertical);
      edge(top + r, left + w - 1, Edge::Vertical);
    }
    edge(top, left, Edge::TopLeft);
    edge(top, left + w - 1, Edge::TopRight);
    edge(top + h - 1, left, Edge::BottomLeft);
    edge(top + h - 1, left + w - 1, Edge::BottomRight);
    const int inner = w - 2 - (l.thumb_rows > 0 ? 1 : 0);
    const int first_row = l.header ? 1 : 0;
    for (int i = 0; i + 1 < h - 1; ++i) {
      const std::size_t at = std::size_t(i);
      const bool marked = !(l.header && i == 0) && i - first_row == l.caret;
      const unsigned attrs = (l.header && i == 0 ? look::Bold : look::Normal) |
                             (marked ? (l.focused ? look::Reverse : look::Underline) : 0) | dim;
      int col = 0;
      if (at < l.lines.size())
        for (char32_t c : l.lines[at]) {
          const int cw = cell_width(c);
          if (cw <= 0) continue;
          if (col + cw > inner) break;
          put(top + 1 + i, left + 1 + col, wchar_t(c), attrs, pair);
          col += cw;
        }
      for (; col < inner; ++col) put(top + 1 + i, left + 1 + col, L' ', attrs, pair);
    }
    if (l.thumb_rows <= 0) return;
    const int rows = h - 2 - first_row;
    for (int r = 0; r < rows; ++r) {
      const bool thumb = r >= l.thumb_top && r < l.thumb_top + l.thumb_rows;
      const wchar_t c = thumb ? (m_unicode ? L'\u2588' : L'#') : (m_unicode ? L'\u2591' : L'|');
      put(top + 1 + first_row + r, left + w - 2, c, look::Normal, m_frame);
    }
  }

  void button(const CellItem& b) {
    // With eight colours, terminals show bold black text as grey, which reads as disabled: the
    // default button is underlined there instead.
    const bool bold_greys = m_palette.depth() == ColorDepth::Basic8;
    const unsigned mark = !b.is_default ? look::Normal : bold_greys ? look::Underline : look::Bold;
    unsigned attrs = (bold_greys ? look::Normal : mark) |
                     (b.focused ? look::Reverse : look::Normal) | (b.enabled ? 0 : look::Dim);
    const unsigned caption = attrs | (bold_greys ? mark : look::Normal);
    const int cells = int(b.text.size());
    const int start = std::max(1, (b.width - cells) / 2);
    for (int i = 0; i < b.width; ++i)
      put(m_top + 1 + b.y, m_left + 1 + b.x + i, L' ', attrs, m_ground);
    put(m_top + 1 + b.y, m_left + 1 + b.x, b.focused ? L'<' : L'[', attrs, m_ground);
    put(m_top + 1 + b.y, m_left + b.x + b.width, b.focused ? L'>' : L']', attrs, m_ground);
    for (int i = 0; i < cells && start + i < b.width - 1; ++i)
      put(m_top + 1 + b.y, m_left + 1 + b.x + start + i, wchar_t(b.text[std::size_t(i)]),
          caption | (i == b.access ? look::Underline : look::Normal), m_ground);
  }

  // Arrows at either end, the track between, the thumb where the view stands; reversed while
  // the mark has the focus (the arrow keys then move the view).
  void scroll_mark(const CellItem& m) {
    const unsigned attrs = m.focused ? look::Reverse : look::Normal;
    for (int r = 0; r < m.rows; ++r) {
      wchar_t c = m_unicode ? L'\u2591' : L'|';
      if (r >= m.thumb_top && r < m.thumb_top + m.thumb_rows) c = m_unicode ? L'\u2588' : L'#';
      if (r == 0) c = m_unicode ? L'\u25b2' : L'^';
      if (r == m.rows - 1 && m.rows > 1) c = m_unicode ? L'\u25bc' : L'v';
      put(m_top + 1 + m.y + r, m_left + 1 + m.x, c, attrs, m_frame);
    }
  }

  // Without a focused field the position is still -1, -1, which fails on_canvas and hides the
  // cursor; a caret outside the canvas does the same.
  void place_cursor() {
    if (on_canvas(m_cursor_row, m_cursor_col)) m_canvas.show_cursor(m_cursor_row, m_cursor_col);
    else m_canvas.show_cursor(-1, -1);
  }

  Canvas& m_canvas;
  // Held by reference, so the box, canvas and palette must outlive the painter; paint_box uses it
  // only within one expression.
  const CellBox& m_box;
  const Palette& m_palette;
  bool m_unicode;
  int m_left = 0, m_top = 0;
  int m_ground = 0, m_frame = 0;
  int m_cursor_row = -1, m_cursor_col = -1;
};

}  // namespace

PaintedBox paint_box(Canvas& canvas, const CellBox& box, const Palette& palette, bool unicode) {
  return Painter(canvas, box, palette, unicode).run();
}

// ---------------------------------------------------------------- curses

int CursesCanvas::rows() const { return LINES; }
int CursesCanvas::columns() const { return COLS; }
// erase blanks the window without forcing a full repaint, as clear would.
void CursesCanvas::wipe() { erase(); }

namespace {
attr_t curses_attrs(unsigned looks) {
  attr_t a = A_NORMAL;
  if (looks & look::Bold) a |= A_BOLD;
  if (looks & look::Reverse) a |= A_REVERSE;
  if (looks & look::Underline) a |= A_UNDERLINE;
  if (looks & look::Dim) a |= A_DIM;
  return a;
}
}  // namespace

void CursesCanvas::glyph(int row, int col, wchar_t c, unsigned looks, int pair) {
  // A character the terminal's character set cannot show is a question mark, as curses would
  // otherwise leave it out (under LANG=C "wählen" became "whlen").
  if (c >= 0x80) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    if (std::wcrtomb(bytes, c, &state) == std::size_t(-1)) c = L'?';
  }
  wchar_t text[2] = {c, L'\0'};
  cchar_t cc;
  setcchar(&cc, text, curses_attrs(looks), 0, &pair);
  mvadd_wch(row, col, &cc);
}

void CursesCanvas::edge(int row, int col, Edge e, int pair) {
  // The order must match the Edge enumeration, whose value is the index.
  const cchar_t* glyphs[] = {WACS_HLINE,    WACS_VLINE,    WACS_ULCORNER,
                             WACS_URCORNER, WACS_LLCORNER, WACS_LRCORNER};
  // Line glyphs take the window's colour pair: the frame's while it is drawn.
  attr_set(A_NORMAL, 0, &pair);
  mvadd_wch(row, col, glyphs[int(e)]);
  // Back to pair 0, so that later output does not take on the frame's colours.
  attr_set(A_NORMAL, 0, nullptr);
}

void CursesCanvas::show_cursor(int row, int col) {
  if (row < 0) {
    curs_set(0);
    return;
  }
  move(row, col);
  curs_set(1);
}

// ---------------------------------------------------------------- plain text

TextCanvas::TextCanvas(int rows, int columns)
    : m_columns(columns), m_lines(std::size_t(std::max(0, rows))) {
  // The lines are still empty strings here; wipe gives them the cells that glyph and edge index.
  wipe();
}

void TextCanvas::wipe() {
  for (std::u32string& l : m_lines) l.assign(std::size_t(m_columns), U' ');
}

void TextCanvas::glyph(int row, int col, wchar_t c, unsigned, int) {
  std::u32string& l = m_lines[std::size_t(row)];
  l[std::size_t(col)] = char32_t(c);
  // A wide character covers the next cell too.
  if (cell_width(char32_t(c)) == 2 && col + 1 < m_columns) l[std::size_t(col) + 1] = 0;
}

// Indexed by the value of Edge; the corners all become a plus sign.
void TextCanvas::edge(int row, int col, Edge e, int) {
  constexpr char32_t kEdges[] = {U'-', U'|', U'+', U'+', U'+', U'+'};
  m_lines[std::size_t(row)][std::size_t(col)] = kEdges[int(e)];
}

// Blank lines are dropped even between others, so an index in the result is not a row number.
std::vector<std::string> TextCanvas::text() const {
  std::vector<std::string> out;
  for (const std::u32string& l : m_lines) {
    std::u32string shown;
    for (char32_t c : l)
      if (c) shown.push_back(c);
    while (!shown.empty() && shown.back() == U' ') shown.pop_back();
    if (!shown.empty()) out.push_back(utf8::encode(shown));
  }
  return out;
}

int first_shown_of(const CellItem& field) {
  if (field.width <= 0) return 0;
  // With width 10, a caret at 9 still shows from character 0; at 10 the text moves on by one and
  // the caret stays in the last cell.
  return std::max(0, field.caret - field.width + 1);
}

int item_at(const PaintedBox& painted, int row, int column) {
  const int y = row - painted.top, x = column - painted.left;
  const auto at = [&](const CellItem& it) {
    const bool tall = it.kind == CellItem::Kind::List || it.kind == CellItem::Kind::Combo;
    const int lines = tall ? std::max(1, it.rows) : 1;
    return it.widget && y >= it.y && y < it.y + lines && x >= it.x && x < it.x + it.width;
  };
  // An open drop-down lies over the items below its field.
  for (std::size_t i = 0; i < painted.items.size(); ++i)
    if (painted.items[i].kind == CellItem::Kind::Combo && at(painted.items[i])) return int(i);
  for (std::size_t i = 0; i < painted.items.size(); ++i)
    if (at(painted.items[i])) return int(i);
  return -1;
}

Point click_point(const CellItem& item, int line, int cell, Point centre) {
  if (line == 0 && item.button_cells > 0 && cell >= item.width - item.button_cells)
    return item.button_point;
  if (line < 0 || line >= int(item.line_points.size())) return centre;
  // The scroll column (inside the right frame) scrolls nothing: the terminal's view follows
  // the marked row. A click there lands where the top frame's does.
  if (item.thumb_rows > 0 && cell == item.width - 2) return item.line_points.front();
  Point p = item.line_points[std::size_t(line)];
  if (cell >= 1 && cell <= item.check_cells) p.x = item.check_x;  // cell 0 is the frame
  return p;
}

}  // namespace vl::host::tty
