// ctlList: the rows' rules, the geometry, the painter and the input.
#include "controls/ctl_list.h"

#include <locale.h>
#include <wctype.h>
#include <algorithm>
#include <cwctype>

#include "controls/check_glyphs.h"
#include "controls/color_styles.h"
#include "controls/gradient.h"
#include "host/host.h"
#include "host/system/utf8.h"
#include "msgbox/bas_msg_input.h"
#include "msgbox/element_tags.h"
#include "services/error_trap.h"

namespace vl {

namespace {
// Keeps a list's rows and the user's place in them as plain data, works out rectangles from the
// control's size and font, and draws and steers the list from the two. Input handlers turn a pixel
// or key into a row and change the shared state through move_to, scroll_to or toggle, which mark
// the control dirty; on_paint later draws the state as it then stands. SetRows has to come before
// Choose, because it drops the ticks, the current row and the scroll position. A row of -1 means
// no row.
constexpr std::string_view kObject = "ctlList";

// The palette by scheme (cXPBlue, cXPSilver, cXPOlive), &HBBGGRR.
struct ListPalette {
  Color frame;            // the thin outline of the box
  Color highlight;        // the chosen row while the list has the focus
  Color header_face;      // the header's face
  Color header_shade[3];  // its lowest three rows, lightest first
  Color header_divider;   // the line between two column names
};
// Indexed by what scheme_index returns, so the order of the lines matters. Blue stands in the high
// byte: 0xC56A31 is red 31, green 6A, blue C5.
constexpr ListPalette kPalettes[kSchemeCount] = {
    {0xB99D7F, 0xC56A31, 0xD8E9EB, {0xC2D2D6, 0xB8C7CB, 0xAEBDC1}, 0xB2C5C7},
    {0xB2ACA5, 0xBFB4B2, 0xF6F3F3, {0xDDD6D6, 0xD1C9CA, 0xC5BCBE}, 0xC5BCBE},
    {0x7FB9A4, 0x70A093, 0xD8E9EB, {0xC2D2D6, 0xB8C7CB, 0xAEBDC1}, 0xB2C5C7},
};
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kInactiveHighlight = 0xD8E9EC;  // the chosen row of a list without the focus
constexpr Color kDisabledText = 0x99A8AC;
constexpr Color kDisabledGround = 0xF5F5F5;

// A scheme that scheme_index answers with a negative number is painted with the first palette.
const ListPalette& palette(std::int16_t scheme) {
  const int i = scheme_index(scheme);
  return kPalettes[i < 0 ? 0 : i];
}

FontRef default_font() { return make_font("Tahoma", 8.25); }

// Letter case aside in every script, whatever locale the program runs under ("Ü" is "ü" under
// LANG=C too).
char32_t fold(char32_t c) {
  // Made once, at the first call, and kept for the life of the program. If the system has no
  // C.UTF-8 locale this is null, and folding falls back to the program's own locale.
  static const locale_t utf8_ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  return utf8_ctype ? char32_t(towlower_l(wint_t(c), utf8_ctype))
                    : char32_t(std::towlower(wint_t(c)));
}

// Compares one code point with one code point, so both texts keep their lengths and the size test
// up front is enough to keep text[i] in range.
bool starts_with_folded(std::u32string_view text, std::u32string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (fold(text[i]) != fold(prefix[i])) return false;
  return true;
}
}  // namespace

// ---------------------------------------------------------------- rows

std::vector<std::int32_t> ListState::chosen() const {
  std::vector<std::int32_t> out;
  if (!multi) {
    if (current >= 0 && current < count()) out.push_back(current);
    return out;
  }
  // Bounded by both sizes, since rows and ticked are separate vectors and a state filled by hand
  // may have fewer ticks than rows.
  for (int i = 0; i < count() && i < int(ticked.size()); ++i)
    if (ticked[std::size_t(i)]) out.push_back(i);
  return out;
}

// Replaces the earlier choice instead of adding to it: the ticks are cleared and resized to the
// rows before anything is set.
void ListState::choose(const std::vector<int>& chosen_rows) {
  ticked.assign(rows.size(), 0);
  if (!multi) {
    // A single list looks at the first entry alone. If that one is out of range the list ends with
    // no current row, even when later entries would be valid.
    current = -1;
    if (!chosen_rows.empty() && chosen_rows.front() >= 0 && chosen_rows.front() < count())
      current = chosen_rows.front();
    return;
  }
  // Rows out of range are passed over, and a duplicate only sets the same tick again.
  for (int r : chosen_rows)
    if (r >= 0 && r < count()) ticked[std::size_t(r)] = 1;
  // A highlighted row that already exists stays where it is. Without one, the first entry gives
  // it, pulled into range: {12, 3} in a list of 10 rows ticks row 3 and highlights row 9.
  if (current < 0 && !chosen_rows.empty())
    current = std::clamp(chosen_rows.front(), 0, count() - 1);
}

int list_key_target(int current, int count, int key, int page) {
  if (count <= 0) return -1;
  // A page step is one row short of the view, so one row stays visible as a landmark: with 10 rows
  // in view, Next goes from row 4 to row 13. A view of one row still moves by one.
  const int step = std::max(1, page - 1);
  // Page keys count from row 0 when there is no current row, while Up and Down then go to row 0
  // itself.
  const int from = std::max(current, 0);
  switch (key) {
    case host::vk::Up: return current < 0 ? 0 : std::max(0, current - 1);
    case host::vk::Down: return current < 0 ? 0 : std::min(count - 1, current + 1);
    case host::vk::Prior: return std::max(0, from - step);
    case host::vk::Next: return std::min(count - 1, from + step);
    case host::vk::Home: return 0;
    case host::vk::End: return count - 1;
    default: return current;
  }
}

int list_find_prefix(const ListState& state, std::u32string_view prefix, int from) {
  const int n = state.count();
  if (n == 0 || prefix.empty()) return -1;
  // Brings any start into 0..n-1, negative ones too, because % keeps the sign: with 5 rows, -1
  // becomes 4 and 5 becomes 0. Callers can therefore pass the row after the last and wrap to the
  // first.
  from = ((from % n) + n) % n;
  // Looks at n rows, so the starting row is tried first and the search ends after one full round.
  for (int k = 0; k < n; ++k) {
    const int r = (from + k) % n;
    const auto& cells = state.rows[std::size_t(r)];
    if (!cells.empty() && starts_with_folded(utf8::decode(cells.front()), prefix)) return r;
  }
  return -1;
}

int list_top_for(int row, int top, int page, int count) {
  page = std::max(1, page);
  // The largest top that still fills the view; 0 when all rows fit.
  const int most = std::max(0, count - page);
  // Moves the view no further than needed: with 10 rows in view from top 0, row 12 gives top 3 and
  // stands last. A negative row skips this step, which leaves a plain clamp of top; scroll_to
  // relies on that.
  if (row >= 0) {
    if (row < top) top = row;
    else if (row >= top + page) top = row - page + 1;
  }
  return std::clamp(top, 0, most);
}

// ---------------------------------------------------------------- geometry

int ListGeometry::row_at(int y, int top, int count) const {
  // Looks at y alone, so callers test the scroll bar first. With rows.top 20, rows 16 high and top
  // 5, y 53 is 33 pixels down and gives row 7. A row cut off at the bottom still answers.
  if (y < rows.top || y >= rows.bottom) return -1;
  const int r = top + (y - rows.top) / std::max(1, row_height);
  return r < count ? r : -1;
}

// Works from the outside in: frame, header, rows, then the bar. For 200 x 100 with a 13 pixel line
// and a header, rows are 16 high, the header takes y 1 to 20, 79 pixels remain and page is 4; a
// fifth row needs 80, so the bar appears at x 182 to 199.
ListGeometry list_geometry(int width, int height, int line_height, bool header, int count) {
  ListGeometry g;
  g.inner = {1, 1, std::max(1, width - 1), std::max(1, height - 1)};
  g.row_height = std::max(1, line_height + kListRowPadding);
  const int header_height = header ? line_height + kListHeaderPadding : 0;
  g.header = {g.inner.left, g.inner.top, g.inner.right, g.inner.top + header_height};
  g.rows = {g.inner.left, g.header.bottom, g.inner.right, g.inner.bottom};
  const int room = std::max(0, g.rows.height());
  g.page = std::max(1, room / g.row_height);
  if (count * g.row_height > room && g.inner.width() > kListScrollBarWidth) {
    // The bar stands beside the rows only; the header keeps the whole width.
    g.bar = {g.inner.right - kListScrollBarWidth, g.rows.top, g.inner.right, g.rows.bottom};
    // Narrowing the rows also narrows column_width, which keeps cells from running under the bar.
    g.rows.right = g.bar.left;
  }
  return g;
}

ScrollGeometry list_bar_geometry(const ListGeometry& g, const ListState& state) {
  // The bar's value is the top row and its range ends at the last top that fills the view. The top
  // is capped here as well, in case the state holds one past the end.
  const int most = std::max(0, state.count() - g.page);
  return scroll_geometry(g.bar.width(), g.bar.height(), std::min(state.top, most), most, g.page);
}

// ---------------------------------------------------------------- painter

namespace {

void paint_header(Surface& s, const ListState& st, const ListGeometry& g, const ListPalette& p,
                  const Font& font, Color fore) {
  const Rect& h = g.header;
  s.fill_rect(h, p.header_face);
  for (int i = 0; i < 3; ++i)
    s.fill_rect({h.left, h.bottom - 3 + i, h.right, h.bottom - 2 + i}, p.header_shade[i]);
  // Taken from the rows' width although the header is wider when there is a bar, so that the names
  // stand over their cells.
  const int cw = g.column_width(int(st.columns.size()));
  const int y = h.top + (h.height() - text_height(font)) / 2 - 1;
  for (std::size_t c = 0; c < st.columns.size(); ++c) {
    const int x = h.left + int(c) * cw;
    s.draw_text(x + kListTextIndent + 2, y, st.columns[c], font, fore);
    if (c + 1 < st.columns.size())
      s.fill_rect({x + cw - 1, h.top + 3, x + cw, h.bottom - 4}, p.header_divider);
  }
}

// One row: check box (multi), then its cells, each clipped to its column.
void paint_row(Surface& s, const ListState& st, const ListGeometry& g, int r, int y,
               const ListLook& look, const ListPalette& p, const Font& font) {
  const bool current = r == st.current;
  // In a single list the current row is its value and stays lit without the focus. In a multi list
  // it only marks where keys act, so it is lit only while focused.
  const bool lit = current && !st.multi;
  Color text = look.enabled ? look.fore : kDisabledText;
  int left = g.rows.left;
  if (st.multi) {
    const int top = y + (g.row_height - kCheckGlyphSize) / 2;
    // A row without an entry in ticked is drawn as clear.
    const int value = r < int(st.ticked.size()) && st.ticked[std::size_t(r)] ? 1 : 0;
    const int index = value + (look.enabled ? kCheckLookNormal : kCheckLookDisabled);
    const int x = left + kListCheckGap;
    // At a device scale the box is drawn from its design at the device's size, as a check box.
    if (s.has_device_raster())
      s.PaintPicture(check_glyph(index), check_glyph_at(index, s.device_span(0, kCheckGlyphSize)),
                     x, top);
    else s.PaintPicture(check_glyph(index), float(x), float(top));
    left += kCheckGlyphSize + 2 * kListCheckGap;
  }
  const Rect band{left, y, g.rows.right, y + g.row_height};
  Color ground = look.enabled ? kWhite : kDisabledGround;
  if (lit || (current && st.multi && look.focused)) {
    // White text goes only with the scheme's highlight; on the pale inactive ground the text keeps
    // its normal or disabled colour.
    ground = look.focused && look.enabled ? p.highlight : kInactiveHighlight;
    s.fill_rect(band, ground);
    if (look.focused && look.enabled) text = kWhite;
  }
  const std::vector<std::string>& cells = st.rows[std::size_t(r)];
  // Without column names there is one column across the whole band, so just the first cell of a
  // row is drawn.
  const int columns = std::max<int>(1, int(st.columns.size()));
  const int cw = st.columns.empty() ? band.width() : g.column_width(columns);
  const int ty = y + (g.row_height - text_height(font)) / 2;
  for (int c = 0; c < columns && c < int(cells.size()); ++c) {
    // Columns are counted from the rows' left edge, not from the band after the check box. The
    // first column gives up the box's width and the others stay under their names.
    const int x = st.columns.empty() ? band.left : std::max(band.left, g.rows.left + c * cw);
    const int right =
        st.columns.empty() ? band.right : std::min(band.right, g.rows.left + (c + 1) * cw);
    // Kept at least one pixel wide, as a narrow column can leave no room after the indent.
    Surface cell(std::max(1, right - x - kListTextIndent), g.row_height);
    // Each cell is drawn on its own ground and copied in, so a long text ends at its column.
    cell.SetBackColor(ground);
    cell.draw_text(0, ty - y, cells[std::size_t(c)], font, text);
    s.blit(cell, x + kListTextIndent, y);
  }
  if (current && look.focused) {
    // The focus rectangle: a dotted line around the current row, light on the highlight.
    const Color dot = ground == kWhite ? 0x000000 : kWhite;
    // Every second pixel is set, which gives the dotted look without a pen style.
    for (int x = band.left; x < band.right; x += 2) {
      s.set_pixel(x, band.top, dot);
      s.set_pixel(x, band.bottom - 1, dot);
    }
    for (int yy = band.top; yy < band.bottom; yy += 2) {
      s.set_pixel(band.left, yy, dot);
      s.set_pixel(band.right - 1, yy, dot);
    }
  }
}

}  // namespace

void paint_list(Surface& s, const ListState& st, const ListGeometry& g, const ListLook& look,
                const Font& font) {
  const ListPalette& p = palette(look.scheme);
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  s.fill_rect({0, 0, w, h}, look.enabled ? kWhite : kDisabledGround);
  s.fill_rect({0, 0, w, 1}, p.frame);
  s.fill_rect({0, h - 1, w, h}, p.frame);
  s.fill_rect({0, 0, 1, h}, p.frame);
  s.fill_rect({w - 1, 0, w, h}, p.frame);
  if (g.header.height() > 0)
    paint_header(s, st, g, p, font, look.enabled ? look.fore : kDisabledText);
  // Only the rows in view: the painter's cost follows the view, not the list.
  const int last = std::min(st.count(), st.top + g.page + 1);
  for (int r = std::max(0, st.top); r < last; ++r) {
    const int y = g.rows.top + (r - st.top) * g.row_height;
    if (y >= g.rows.bottom) break;
    paint_row(s, st, g, r, y, look, p, font);
  }
  // A row cut at the bottom must not reach into the frame.
  s.fill_rect({0, h - 1, w, h}, p.frame);
  // Painted on a surface of its own because the bar's geometry counts from the bar's top left,
  // then copied into place.
  if (g.bar.width() > 0) {
    Surface bar(g.bar.width(), g.bar.height());
    paint_scroll_bar(bar, list_bar_geometry(g, st), ScrollPart::None, false);
    s.blit(bar, g.bar.left, g.bar.top);
  }
}

// ---------------------------------------------------------------- control

ctlList::ctlList() : m_font(default_font()) { m_scale = host::ScaleMode::Pixels; }

void ctlList::SetRows(std::vector<std::vector<std::string>> rows, std::vector<std::string> columns,
                      bool multi) {
  m_state.rows = std::move(rows);
  m_state.columns = std::move(columns);
  m_state.multi = multi;
  // One tick per row from here on; toggle and the painter index it by row.
  m_state.ticked.assign(m_state.rows.size(), 0);
  m_state.current = -1;
  m_state.top = 0;
  Redraw();
}

void ctlList::Choose(const std::vector<int>& rows) {
  m_state.choose(rows);
  // Brings the current row into view. In a multi list that may be a row highlighted earlier, not
  // one of those just ticked.
  m_state.top = list_top_for(m_state.current, m_state.top, geometry().page, m_state.count());
  Redraw();
}

std::vector<std::string> ctlList::ChosenTexts() const {
  std::vector<std::string> out;
  // Indexing needs no check, as chosen() gives only rows that exist.
  for (std::int32_t r : m_state.chosen()) out.push_back(row_text(m_state.rows[std::size_t(r)]));
  return out;
}

void ctlList::SetColorStyle(std::int16_t style) {
  m_scheme = style;
  Redraw();
}

void ctlList::SetFont(FontRef font) {
  // A null font leaves the present one in place, because geometry and painting dereference m_font.
  if (font) m_font = CloneFont(font);
  Redraw();
}

void ctlList::SetForeColor(Color c) {
  m_fore = c;
  Redraw();
}

void ctlList::SetEnabled(bool e) {
  UserControl::SetEnabled(e);
  Redraw();
}

ListGeometry ctlList::geometry() const {
  return list_geometry(rect().width(), rect().height(), text_height(*m_font),
                       !m_state.columns.empty(), m_state.count());
}

// The common way to change the current row for keys, clicks, typed letters and screen readers. It
// also scrolls the row into view; a row out of range changes nothing.
void ctlList::move_to(int row) {
  if (row < 0 || row >= m_state.count()) return;
  m_state.current = row;
  m_state.top = list_top_for(row, m_state.top, geometry().page, m_state.count());
  Redraw();
}

// Moves the view and leaves the current row alone, even if it goes out of sight. An unchanged top
// causes no repaint.
void ctlList::scroll_to(int top) {
  const int t = list_top_for(-1, top, geometry().page, m_state.count());
  if (t == m_state.top) return;
  m_state.top = t;
  Redraw();
}

void ctlList::toggle(int row) {
  if (!m_state.multi || row < 0 || row >= int(m_state.ticked.size())) return;
  m_state.ticked[std::size_t(row)] ^= 1;
  Redraw();
}

// y counts from the bar's top, as the bar's geometry does. The arrows and page areas act once per
// press; the thumb starts a drag that on_mouse_move carries on.
void ctlList::press_bar(ScrollPart part, int y) {
  const ListGeometry g = geometry();
  switch (part) {
    case ScrollPart::UpArrow: scroll_to(m_state.top - 1); break;
    case ScrollPart::DownArrow: scroll_to(m_state.top + 1); break;
    case ScrollPart::PageUp: scroll_to(m_state.top - g.page); break;
    case ScrollPart::PageDown: scroll_to(m_state.top + g.page); break;
    case ScrollPart::Thumb:
      m_bar_pressed = ScrollPart::Thumb;
      // Remembers the distance from the thumb's top to the pointer, so the thumb does not jump to
      // the pointer at the first move.
      m_bar_grab = y - list_bar_geometry(g, m_state).thumb_top;
      break;
    case ScrollPart::None: break;
  }
}

void ctlList::on_mouse_down(int button, int, float x, float y) {
  if (button != host::mouse::Left || !effectively_enabled()) return;
  const ListGeometry g = geometry();
  const int px = int(x), py = int(y);
  if (g.bar.contains(px, py)) {
    press_bar(list_bar_geometry(g, m_state).part_at(py - g.bar.top), py - g.bar.top);
    return;
  }
  // Found before move_to, which may scroll: the tick below must go to the row that was clicked,
  // not to the one that now lies under the pointer.
  const int r = g.row_at(py, m_state.top, m_state.count());
  if (r < 0) return;
  move_to(r);
  if (m_state.multi && px < g.rows.left + kCheckGlyphSize + 2 * kListCheckGap) toggle(r);
}

// The thumb follows the pointer: the top row is where the thumb's top stands in the track.
void ctlList::on_mouse_move(int, int, float, float y) {
  if (m_bar_pressed != ScrollPart::Thumb) return;
  const ListGeometry g = geometry();
  const ScrollGeometry sg = list_bar_geometry(g, m_state);
  // The distance the thumb's top can travel, between the arrows and less its own height. With
  // height 300, arrows of 17 and a thumb of 66 it is 200.
  const int track = sg.height - 2 * sg.arrow - sg.thumb_height;
  const int most = std::max(0, m_state.count() - g.page);
  if (track <= 0 || most <= 0) return;
  const int at = int(y) - g.bar.top - m_bar_grab - sg.arrow;
  // Maps travel to rows in proportion: 100 of 200 pixels with 50 possible tops gives row 25. The
  // product is taken in 64 bits because pixels times rows can exceed an int in a long list, and
  // the clamp holds the ends when the pointer leaves the bar.
  scroll_to(int((long long)(std::clamp(at, 0, track)) * most / track));
}

void ctlList::on_mouse_up(int button, int, float, float) {
  if (button == host::mouse::Left) m_bar_pressed = ScrollPart::None;
}

bool ctlList::on_mouse_wheel(int steps) {
  const int before = m_state.top;
  scroll_to(m_state.top - steps * kListWheelRows);
  // Counts as used whenever a bar is shown, even at either end where nothing moved; a list whose
  // rows all fit reports false.
  return before != m_state.top || geometry().bar.width() > 0;
}

void ctlList::on_key_down(int key, int) {
  if (!effectively_enabled()) return;
  if (key == host::vk::Space && m_state.multi) {
    // With no current row, Space starts at row 0 and ticks it. In an empty list move_to and toggle
    // both refuse, so nothing happens.
    if (m_state.current < 0) move_to(0);
    toggle(m_state.current);
    return;
  }
  const int to = list_key_target(m_state.current, m_state.count(), key, geometry().page);
  if (to != m_state.current) move_to(to);
}

// Letters typed within a pause of each other find the next row starting with all of them;
// one letter typed again steps through the rows that start with it.
void ctlList::on_key_press(int ascii, std::string_view utf8) {
  // Enter, Backspace and Escape are not search letters. Space is left out further on for a multi
  // list, where it ticks.
  if (!effectively_enabled() || ascii == 13 || ascii == 8 || ascii == 27 || utf8.empty()) return;
  const std::u32string typed = utf8::decode(utf8);
  if (typed.empty() || typed[0] < 0x20 || (typed[0] == U' ' && m_state.multi)) return;
  const std::uint64_t now = host::host().now_ms();
  // The pause is measured from the last letter, not the first, so a long word may take longer than
  // the limit as a whole.
  if (now - m_typed_at > kListTypeAheadPause) m_typed.clear();
  m_typed_at = now;
  const bool same_letter = m_typed.size() == 1 && fold(m_typed[0]) == fold(typed[0]);
  if (!same_letter) m_typed += typed;
  // A single letter starts after the current row, so "b" typed twice goes to the next two rows
  // with b. Once a second letter makes it "ba", the search starts at the current row, which stays
  // chosen if it still fits.
  const int from = m_typed.size() == 1 ? m_state.current + 1 : std::max(0, m_state.current);
  const int r = list_find_prefix(m_state, m_typed, from);
  if (r >= 0) move_to(r);
}

void ctlList::on_lost_focus() {
  // Ends a thumb drag whose button release may go elsewhere. The repaint is needed because
  // highlight and focus rectangle depend on the focus.
  m_bar_pressed = ScrollPart::None;
  Redraw();
}

void ctlList::Redraw() {
  m_dirty = true;
  invalidate();
}

void ctlList::on_paint() {
  if (!m_dirty) return;
  Trap t{kObject, Kind::UserControl, "Redraw"};
  t([&] {
    // Cleared before drawing, so a paint that fails is not repeated until the next Redraw. A
    // surface without size also uses up the mark; on_resize sets it again.
    m_dirty = false;
    Surface& s = surface();
    if (s.ScaleWidth() <= 0 || s.ScaleHeight() <= 0) return;
    paint_list(s, m_state, geometry(), {m_scheme, has_focus(), effectively_enabled(), m_fore},
               *m_font);
  });
}

void ctlList::describe(host::AccessibleInfo& info) const {
  info.role = host::AccessibleRole::List;
  info.name = Tag;
  info.states |= host::astate::Focusable;
  if (m_state.multi) info.states |= host::astate::Checkable;
  // What a reader says for the list: the chosen rows, as a user sees them.
  info.has_text = true;
  const std::vector<std::string> texts = ChosenTexts();
  for (std::size_t i = 0; i < texts.size(); ++i) info.text += (i ? ", " : "") + texts[i];
  // The rows are its children, as the desktop's list views tell theirs: too many, maybe, to
  // be walked, so a reader asks for the one it needs.
  info.states |= host::astate::ManagesDescendants;
  // The row count and current row let a reader fetch a single row through describe_row.
  info.rows = m_state.count();
  info.active_row = m_state.current;
}

bool ctlList::describe_row(int row, host::AccessibleInfo& info) const {
  const ListGeometry g = geometry();
  return describe_list_row(m_state, row, m_state.current, g.rows, g.row_height, info);
}

// Moves the highlight only; in a multi list the ticks stay as they are.
bool ctlList::choose_row(int row) {
  if (row < 0 || row >= m_state.count()) return false;
  move_to(row);
  return true;
}

bool describe_list_row(const ListState& state, int row, int selected, const Rect& rows,
                       int row_height, host::AccessibleInfo& info) {
  if (row < 0 || row >= state.count()) return false;
  info.role = host::AccessibleRole::ListItem;
  // Appends to info.name, so the caller passes an empty one. The separator depends on the name so
  // far: cells "", "b", "c" read "b, c" with no leading comma.
  for (const std::string& cell : state.rows[std::size_t(row)])
    info.name += (info.name.empty() ? "" : ", ") + cell;
  info.states |= host::astate::Selectable;
  if (row == selected) info.states |= host::astate::Selected;
  if (state.multi) info.states |= host::astate::Checkable;
  if (state.multi && std::size_t(row) < state.ticked.size() && state.ticked[std::size_t(row)])
    info.states |= host::astate::Checked;
  // Negative offsets are kept: a row above the view gets a position above the rows' rectangle.
  const int y = rows.top + (row - state.top) * row_height;
  info.x = rows.left;
  info.y = y;
  // Only a row wholly in view gets a size; one cut off at the bottom counts as out of view here,
  // although it is painted.
  if (row >= state.top && y + row_height <= rows.bottom) {
    info.width = rows.width();
    info.height = row_height;
  }
  return true;
}

}  // namespace vl
