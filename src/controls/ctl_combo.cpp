// ctlCombo: the geometry, the painter of field and button, and the input of the drop-down.
#include "controls/ctl_combo.h"

#include <algorithm>

#include "controls/color_styles.h"
#include "controls/gradient.h"
#include "host/host.h"
#include "host/system/utf8.h"
#include "msgbox/bas_msg_input.h"
#include "msgbox/element_tags.h"
#include "services/error_trap.h"

namespace vl {

namespace {
// Lays out, paints and drives a drop-down list. Mouse, keys, wheel and accessibility calls end in
// Open, Close, move_highlight or choose, which change the shared state (m_open, m_chosen, m_list)
// and call Redraw; that only marks the control dirty, and on_paint does the drawing later. While
// open, the control's own rectangle grows by the list's height, and m_field_height tells where the
// field ends and the list starts. An Edit combo adds a child text box that holds the value and
// offers its keys to field_key first.
constexpr std::string_view kObject = "ctlCombo";
constexpr int kTextIndent = 3;

// The drop button by scheme (cXPBlue, cXPSilver, cXPOlive), &HBBGGRR: its face from top to
// bottom in the normal, hot and pressed looks, its outline and its chevron.
struct ComboPalette {
  Color frame;
  Color face[3][2];  // normal, hot, pressed; top and bottom
  Color outline;
  Color glyph;
  Color highlight;  // the chosen text of a focused closed list
};
constexpr ComboPalette kPalettes[kSchemeCount] = {
    {0xB99D7F,
     {{0xFCD8CA, 0xF6CAB8}, {0xFFEBDE, 0xFCD9C6}, {0xF5BBA3, 0xF0AE94}},
     0xEDBAA4,
     0x85614D,
     0xC56A31},
    {0xB2ACA5,
     {{0xFAF8F8, 0xE2D8D8}, {0xFFFFFF, 0xEDE6E6}, {0xE0D4D4, 0xCCBEBE}},
     0xB2A5A5,
     0x60505F,
     0xBFB4B2},
    {0x7FB9A4,
     {{0xC8ECE2, 0xA0D4C4}, {0xDCF6EE, 0xB4E0D2}, {0xA8D2C0, 0x88BCA8}},
     0x80BCAA,
     0x407060,
     0x70A093},
};
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kDisabledGround = 0xF5F5F5, kDisabledText = 0x99A8AC, kDisabledButton = 0xE0E0E0;

const ComboPalette& palette(std::int16_t scheme) {
  // A scheme with no index of its own falls back to the first palette.
  const int i = scheme_index(scheme);
  return kPalettes[i < 0 ? 0 : i];
}

// The text field of an Edit combo: typing goes to it, the keys of the list go to the combo.
class ComboEdit final : public host::TextBox {
 public:
  explicit ComboEdit(ctlCombo& owner) : m_owner(owner) {}
  // Enter and Esc are claimed just while the list is open, when field_key uses them to close it.
  bool wants_return() const override { return m_owner.IsOpen(); }
  bool wants_escape() const override { return m_owner.IsOpen(); }
  bool takes_arrows() const override { return true; }
  void on_key_down(int key, int shift) override {
    // The combo sees a key first; what it declines, such as Left, Home or End, edits the text as
    // usual.
    if (!m_owner.field_key(key, shift)) TextBox::on_key_down(key, shift);
  }
  void on_lost_focus() override {
    TextBox::on_lost_focus();
    // Leaving the field drops the highlight without choosing it, so the typed text stays.
    if (m_owner.IsOpen()) m_owner.Close(false);
  }

 private:
  ctlCombo& m_owner;
};
}  // namespace

ComboLook combo_look(bool enabled, bool open, bool hover) {
  if (!enabled) return ComboLook::Disabled;
  if (open) return ComboLook::Pressed;
  if (hover) return ComboLook::Hot;
  return ComboLook::Normal;
}

ComboGeometry combo_geometry(int width, int field_height, int drop_height) {
  ComboGeometry g;
  g.field = {0, 0, width, field_height};
  // For width 100 and field height 21 the button spans x 82 to 99 and y 1 to 20, and the text x 4
  // to 81. The lower bound of 1 keeps the button off the left and top frame lines when the control
  // is very small.
  g.button = {std::max(1, width - 1 - kComboButtonWidth), 1, std::max(1, width - 1),
              std::max(1, field_height - 1)};
  g.text = {1 + kTextIndent, 1, g.button.left - 1, std::max(1, field_height - 1)};
  if (drop_height > 0) g.drop = {0, field_height, width, field_height + drop_height};
  return g;
}

int combo_drop_height(int rows, int row_height, int room) {
  const int shown = std::clamp(rows, 1, kComboDropRows);
  // The 2 is the frame's top and bottom line. With 20 rows of 16 pixels and a room of 100, eight
  // rows are wanted, (100 - 2) / 16 = 6 fit, and the height is 6 * 16 + 2 = 98. With no room it is
  // still one row, 18.
  const int fitting = std::max(1, (room - 2) / std::max(1, row_height));
  return std::min(shown, fitting) * row_height + 2;
}

namespace {
void paint_button(Surface& s, const Rect& b, const ComboPalette& p, ComboLook look) {
  // A button this small is left out altogether, chevron included, since the inset face would have
  // next to no area.
  if (b.width() < 4 || b.height() < 4) return;
  if (look == ComboLook::Disabled) {
    s.fill_rect(b, kDisabledButton);
  } else {
    const auto& face = p.face[look == ComboLook::Normal ? 0 : look == ComboLook::Hot ? 1 : 2];
    // The palette stores the top colour first, but this call passes the bottom colour first.
    DrawGradient(s, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, face[1], face[0], 1);
    // The outline with its corners cut, as the theme rounds them.
    s.fill_rect({b.left + 1, b.top, b.right - 1, b.top + 1}, p.outline);
    s.fill_rect({b.left + 1, b.bottom - 1, b.right - 1, b.bottom}, p.outline);
    s.fill_rect({b.left, b.top + 1, b.left + 1, b.bottom - 1}, p.outline);
    s.fill_rect({b.right - 1, b.top + 1, b.right, b.bottom - 1}, p.outline);
  }
  // The chevron: two strokes two pixels thick meeting at the bottom.
  const Color glyph = look == ComboLook::Disabled ? kDisabledText : p.glyph;
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 + 2;
  // Each pass goes one pixel up and moves both strokes one pixel outwards. For a button at x 82 to
  // 99 and y 1 to 20, cx is 90 and cy 12: the first pass fills x 88 to 92 at y 11, the last x 85
  // to 87 and 93 to 95 at y 8.
  for (int row = 0; row < 4; ++row) {
    const int y = cy - row, half = row + 1;
    s.fill_rect({cx - half - 1, y - 1, cx - half + 1, y}, glyph);
    s.fill_rect({cx + half - 1, y - 1, cx + half + 1, y}, glyph);
  }
  s.fill_rect({cx - 1, cy - 1, cx + 1, cy}, glyph);
}
}  // namespace

void paint_combo_field(Surface& s, const ComboGeometry& g, const ComboPaint& p, const Font& font) {
  const ComboPalette& pal = palette(p.scheme);
  const Rect& f = g.field;
  const bool enabled = p.look != ComboLook::Disabled;
  s.fill_rect(f, enabled ? kWhite : kDisabledGround);
  s.fill_rect({f.left, f.top, f.right, f.top + 1}, pal.frame);
  s.fill_rect({f.left, f.bottom - 1, f.right, f.bottom}, pal.frame);
  s.fill_rect({f.left, f.top, f.left + 1, f.bottom}, pal.frame);
  s.fill_rect({f.right - 1, f.top, f.right, f.bottom}, pal.frame);
  paint_button(s, g.button, pal, p.look);
  // The frame and button are still needed around the child text box; the text is the box's own to
  // paint.
  if (p.editable) return;
  Color text = enabled ? p.fore : kDisabledText;
  const int th = text_height(font);
  if (p.focused && enabled && !p.text.empty()) {
    // A focused closed list shows its text chosen, as XP does.
    s.fill_rect({g.text.left - 1, g.text.top + 1, g.text.right - 1, g.text.bottom - 1},
                pal.highlight);
    text = kWhite;
  }
  // The text goes onto a surface of its own that is then copied, so a long one is cut at the
  // cell's edge instead of running into the button. The size is held to at least 1 because the
  // text rectangle can be negative in a narrow control.
  Surface cell(std::max(1, g.text.width() - 2), std::max(1, g.text.height() - 2));
  // The ground is sampled from what was just painted (white, disabled grey or highlight), so this
  // has to come after those fills. The clamps keep the sampled point on the surface.
  cell.SetBackColor(s.pixel(std::clamp(g.text.left + 1, 0, s.ScaleWidth() - 1),
                            std::clamp(g.text.top + 2, 0, s.ScaleHeight() - 1)));
  cell.draw_text(0, (cell.ScaleHeight() - th) / 2, p.text, font, text);
  s.blit(cell, g.text.left, g.text.top + 1);
}

// ---------------------------------------------------------------- control

ctlCombo::ctlCombo() : m_font(make_font("Tahoma", 8.25)) { m_scale = host::ScaleMode::Pixels; }

void ctlCombo::SetRows(std::vector<std::vector<std::string>> rows) {
  m_list.rows = std::move(rows);
  // One tick per row, so both vectors have to change length together. The choice is cleared as
  // well, since an old index could lie past the new end.
  m_list.ticked.assign(m_list.rows.size(), 0);
  m_chosen = -1;
  m_list.current = -1;
  Redraw();
}

void ctlCombo::SetEditable(bool edit) {
  if (edit == Editable()) return;
  if (edit) {
    auto& box = add(std::make_unique<ComboEdit>(*this));
    box.Name = "Text1";
    box.MultiLine = false;
    box.BorderStyle = false;
    box.Font = m_font;
    box.ForeColor = m_fore;
    box.BackColor = kWhite;
    // m_edit is still null here, so Text() gives the chosen row's text and not that of the new,
    // empty box. Change is attached after this, so filling the box does not run the handler and
    // reset the choice.
    box.SetText(Text());
    m_edit = &box;
    // What the user types is the value; it names a row only when it is that row's text.
    box.Change = [this] {
      m_own_text = m_edit->Text();
      m_chosen = -1;
      // The loop runs to the end, so of several rows with the same text the last one becomes the
      // index.
      for (int r = 0; r < m_list.count(); ++r)
        if (row_text(m_list.rows[std::size_t(r)]) == m_own_text) m_chosen = r;
    };
  }
  // Gives a new box its place inside the field and repaints.
  on_resize();
}

int ctlCombo::Index() const { return m_chosen; }

void ctlCombo::SetIndex(int row) {
  // -1 is let through and clears the choice; other rows outside the list are ignored.
  if (row < -1 || row >= m_list.count()) return;
  choose(row);
}

std::string ctlCombo::Text() const {
  if (m_edit) return m_edit->Text();
  return m_chosen >= 0 ? row_text(m_list.rows[std::size_t(m_chosen)]) : std::string();
}

void ctlCombo::SetText(const std::string& text) {
  if (m_edit) {
    m_edit->SetText(text);
    return;
  }
  // Without a text box the first row with this exact text is chosen, and a text that no row has
  // leaves the choice as it was.
  for (int r = 0; r < m_list.count(); ++r)
    if (row_text(m_list.rows[std::size_t(r)]) == text) return choose(r);
}

void ctlCombo::choose(int row) {
  m_chosen = row;
  // The highlight follows the choice, so the two agree whenever the list is closed.
  m_list.current = row;
  if (m_edit) {
    m_edit->SetText(row >= 0 ? row_text(m_list.rows[std::size_t(row)]) : std::string());
    m_edit->SetSelStart(0);
    // Selects the whole text, so that typing replaces it. The length is counted in characters, as
    // a letter such as ü takes two bytes in UTF-8.
    m_edit->SetSelLength(std::int32_t(utf8::length(m_edit->Text())));
  }
  Redraw();
}

void ctlCombo::SetColorStyle(std::int16_t style) {
  m_scheme = style;
  Redraw();
}

void ctlCombo::SetFont(FontRef font) {
  // A null font keeps the current one.
  if (font) m_font = CloneFont(font);
  if (m_edit) m_edit->Font = m_font;
  Redraw();
}

void ctlCombo::SetForeColor(Color c) {
  m_fore = c;
  if (m_edit) m_edit->ForeColor = c;
  Redraw();
}

void ctlCombo::SetEnabled(bool e) {
  UserControl::SetEnabled(e);
  // The highlight is dropped, not chosen, when the combo is disabled while open.
  if (!e && m_open) Close(false);
  Redraw();
}

// The window's pixels below the field, where the list may drop.
int ctlCombo::drop_room() const {
  const host::Widget* p = Parent();
  // Without a parent there is no window to measure, so room for eight rows of 20 pixels is
  // assumed.
  if (!p) return kComboDropRows * 20;
  return std::max(0, p->rect().height() - rect().top - m_field_height);
}

int ctlCombo::row_height() const { return text_height(*m_font) + kListRowPadding; }

ComboGeometry ctlCombo::geometry() const {
  // The list's height is whatever the control has beyond the field, so m_field_height must stay
  // fixed while the list is open.
  const int drop = m_open ? rect().height() - m_field_height : 0;
  return combo_geometry(rect().width(), m_field_height, drop);
}

void ctlCombo::on_resize() {
  // While open the rectangle includes the list, so its height must not be taken for the field's.
  if (!m_open) m_field_height = rect().height();
  if (m_edit) {
    const ComboGeometry g = combo_geometry(rect().width(), m_field_height, 0);
    const int th = text_height(*m_font);
    // Centres one line of text in the field: height 21 and text height 13 give y 4 to 17.
    m_edit->set_rect({g.text.left, std::max(1, (m_field_height - th) / 2), g.text.right - 1,
                      std::max(1, (m_field_height - th) / 2) + th});
  }
  Redraw();
}

void ctlCombo::Open() {
  if (m_open || !effectively_enabled() || m_list.count() == 0) return;
  const int drop = combo_drop_height(m_list.count(), row_height(), drop_room());
  // Set before set_rect, so that a resize handled during the growth finds the list open and leaves
  // m_field_height alone.
  m_open = true;
  m_list.current = std::max(0, m_chosen);
  // Scrolls the highlighted row into view. A drop of 98 with rows of 16 shows (98 - 2) / 16 = 6
  // rows.
  m_list.top = list_top_for(m_list.current, 0, (drop - 2) / row_height(), m_list.count());
  // The list drops over what stands below: the control grows and comes to the front.
  const Rect r = rect();
  set_rect({r.left, r.top, r.right, r.top + m_field_height + drop});
  ZOrder(0);
  Redraw();
}

void ctlCombo::Close(bool take) {
  if (!m_open) return;
  // The flag goes first here too: the rectangle shrinks back to m_field_height, and on_resize then
  // records that same height again.
  m_open = false;
  const Rect r = rect();
  set_rect({r.left, r.top, r.right, r.top + m_field_height});
  if (take) choose(m_list.current);
  else m_list.current = m_chosen;
  Redraw();
}

void ctlCombo::move_highlight(int row) {
  if (row < 0 || row >= m_list.count()) return;
  // With the list closed there is no separate highlight, so moving is choosing. While open,
  // m_chosen waits for Close(true).
  if (!m_open) return choose(row);
  const ComboGeometry g = geometry();
  m_list.current = row;
  m_list.top = list_top_for(row, m_list.top, std::max(1, (g.drop.height() - 2) / row_height()),
                            m_list.count());
  Redraw();
}

bool ctlCombo::field_key(int key, int shift) {
  const bool alt = (shift & host::shift::Alt) != 0;
  // Tested before the plain arrows, as Alt+Down would otherwise move the highlight. On an open
  // list these keys close it and take the highlighted row.
  if (key == host::vk::F4 || (alt && (key == host::vk::Down || key == host::vk::Up))) {
    if (m_open) Close(true);
    else Open();
    return true;
  }
  if (m_open && key == host::vk::Return) {
    Close(true);
    return true;
  }
  if (m_open && key == host::vk::Escape) {
    Close(false);
    return true;
  }
  const bool list_key = key == host::vk::Up || key == host::vk::Down ||
                        (m_open && (key == host::vk::Prior || key == host::vk::Next));
  // Home and End edit the text of an Edit combo; they go through the list of the others.
  const bool ends = !m_edit && (key == host::vk::Home || key == host::vk::End);
  // False tells the caller that the key was not used; an Edit field then handles it itself.
  if (!list_key && !ends) return false;
  const int page = m_open ? std::max(1, (geometry().drop.height() - 2) / (row_height())) : 1;
  const int from = m_open ? m_list.current : m_chosen;
  // On an empty list move_highlight refuses whatever row comes back, but the key still counts as
  // used.
  move_highlight(list_key_target(from, m_list.count(), key, page));
  return true;
}

void ctlCombo::on_key_down(int key, int shift) {
  if (!effectively_enabled()) return;
  field_key(key, shift);
}

void ctlCombo::on_key_press(int ascii, std::string_view utf8) {
  if (!effectively_enabled() || m_edit || ascii < 32 || utf8.empty()) return;
  const std::u32string typed = utf8::decode(utf8);
  const std::uint64_t now = host::host().now_ms();
  if (now - m_typed_at > kListTypeAheadPause) m_typed.clear();
  m_typed_at = now;
  // Repeating a single letter does not lengthen the search text, so it steps through the rows with
  // that initial.
  if (!(m_typed.size() == 1 && m_typed == typed)) m_typed += typed;
  // One letter searches from the row after the current one; a longer text starts at the current
  // row, which may still match. With Sand, Silk and Stone and row 0 chosen, "s" starts at row 1,
  // and a following "i" searches "si" from Silk itself.
  const int from = (m_open ? m_list.current : m_chosen) + (m_typed.size() == 1 ? 1 : 0);
  const int r = list_find_prefix(m_list, m_typed, std::max(0, from));
  if (r >= 0) move_highlight(r);
}

void ctlCombo::on_mouse_down(int button, int, float x, float y) {
  if (button != host::mouse::Left || !effectively_enabled()) return;
  const ComboGeometry g = geometry();
  const int px = int(x), py = int(y);
  if (g.field.contains(px, py)) {
    // A click on the text of an Edit combo neither opens nor closes the list.
    if (m_edit && !g.button.contains(px, py)) return;
    if (m_open) Close(false);
    else Open();
    return;
  }
  if (!m_open || !g.drop.contains(px, py)) return;
  // The 1 skips the list's top frame line. With the list at y 21, rows of 16 and top row 3, a
  // click at y 60 gives 3 + 38 / 16 = 5.
  const int r = m_list.top + (py - g.drop.top - 1) / row_height();
  // The space below the last row chooses nothing and leaves the list open.
  if (r >= 0 && r < m_list.count()) {
    m_list.current = r;
    Close(true);
  }
}

// The row under the pointer is highlighted, as the XP drop-down follows the mouse.
void ctlCombo::on_mouse_move(int, int, float x, float y) {
  const ComboGeometry g = geometry();
  const bool over = g.button.contains(int(x), int(y));
  // Hover concerns the button alone, and a repaint is asked for on a change, not on every mouse
  // move.
  if (over != m_hover) {
    m_hover = over;
    Redraw();
  }
  if (!m_open || !g.drop.contains(int(x), int(y))) return;
  const int r = m_list.top + (int(y) - g.drop.top - 1) / row_height();
  if (r >= 0 && r < m_list.count() && r != m_list.current) {
    m_list.current = r;
    Redraw();
  }
}

bool ctlCombo::on_mouse_wheel(int steps) {
  if (!effectively_enabled() || m_list.count() == 0) return false;
  if (m_open) {
    const int page = std::max(1, (geometry().drop.height() - 2) / row_height());
    // Passes -1 in place of the highlighted row, and m_list.current is untouched: the wheel
    // scrolls the view, with positive steps going up.
    m_list.top = list_top_for(-1, m_list.top - steps * kListWheelRows, page, m_list.count());
    Redraw();
    return true;
  }
  // Clamped so that a turn past either end stays on the first or last row; with nothing chosen, a
  // step either way gives row 0.
  move_highlight(std::clamp(m_chosen - steps, 0, m_list.count() - 1));
  return true;
}

void ctlCombo::on_lost_focus() {
  // Focus passing to the combo's own text box does not close the list.
  if (m_open && !(m_edit && m_edit->has_focus())) Close(false);
  m_hover = false;
  Redraw();
}

void ctlCombo::Redraw() {
  m_dirty = true;
  invalidate();
  // The text box paints itself, so it has to be invalidated separately.
  if (m_edit) m_edit->invalidate();
}

void ctlCombo::on_paint() {
  if (!m_dirty) return;
  Trap t{kObject, Kind::UserControl, "Redraw"};
  t([&] {
    // Cleared before the painting, so a paint that fails is not tried again until the next Redraw.
    m_dirty = false;
    Surface& s = surface();
    if (s.ScaleWidth() <= 0 || s.ScaleHeight() <= 0) return;
    const ComboGeometry g = geometry();
    const bool focused = has_focus() || (m_edit && m_edit->has_focus());
    // The field is not shown as focused while open, because the highlight is then in the list.
    const ComboPaint p{Text(),
                       combo_look(effectively_enabled(), m_open, m_hover),
                       focused && !m_open,
                       m_edit != nullptr,
                       m_scheme,
                       m_fore};
    paint_combo_field(s, g, p, *m_font);
    if (!m_open || g.drop.height() <= 0) return;
    // The list is painted on its own surface from 0, 0 and then copied below the field, so
    // list_geometry needs no offset here.
    Surface drop(g.drop.width(), g.drop.height());
    const ListGeometry lg =
        list_geometry(g.drop.width(), g.drop.height(), text_height(*m_font), false, m_list.count());
    paint_list(drop, m_list, lg, {m_scheme, true, true, m_fore}, *m_font);
    s.blit(drop, g.drop.left, g.drop.top);
  });
}

void ctlCombo::describe(host::AccessibleInfo& info) const {
  info.role = host::AccessibleRole::ComboBox;
  info.name = Tag;
  info.states |= host::astate::Focusable;
  if (m_edit) info.states |= host::astate::Editable;
  if (m_open) info.states |= host::astate::Pressed;
  info.has_text = true;
  info.text = Text();
  // Its rows are its children, in view while it is open; the selection is the highlighted
  // row while open, else the chosen one.
  info.rows = m_list.count();
  info.active_row = m_open ? m_list.current : m_chosen;
}

bool ctlCombo::describe_row(int row, host::AccessibleInfo& info) const {
  const ComboGeometry g = geometry();
  const ListGeometry lg =
      list_geometry(g.drop.width(), g.drop.height(), text_height(*m_font), false, m_list.count());
  // list_geometry counts from the list's own corner; adding the drop's position gives coordinates
  // in the control.
  const int top = lg.rows.top + g.drop.top;
  const Rect rows{lg.rows.left + g.drop.left, top, lg.rows.right + g.drop.left,
                  m_open ? lg.rows.bottom + g.drop.top : top};  // closed: out of view
  return describe_list_row(m_list, row, m_open ? m_list.current : m_chosen, rows, lg.row_height,
                           info);
}

bool ctlCombo::choose_row(int row) {
  if (row < 0 || row >= m_list.count()) return false;
  // As with the arrow keys, an open list just moves its highlight to the row, while a closed one
  // chooses it.
  move_highlight(row);
  return true;
}

}  // namespace vl
