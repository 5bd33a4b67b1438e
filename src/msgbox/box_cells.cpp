// The box in character cells, for the terminal: the layout plan made again with cell metrics,
// and the state of each element and button read from the same controls a window shows.
//
// Cells. One cell a character, two for a wide character (as the terminal counts them); a line
// is one cell high, so no element makes its line taller. A check box and an option button take
// three cells ("[x]", "(•)"); a text field as many cells as the box font's average character
// fits into its width in pixels, so a field sized for ten characters in a window holds ten in
// the terminal. Every button is as wide as "Wiederholen" plus two cells either side, as in a
// window all buttons are as wide as that sample; a terminal too narrow for that row gets them
// as wide as the widest caption, then with one cell either side, then one above the other.
//
// Lines break between words (a reader of a terminal expects that; the window keeps its own
// rule), at the terminal's width.
#include <cmath>
#include <cwchar>

#include "controls/ctl_password.h"
#include "controls/ctl_progress.h"
#include "host/system/utf8.h"
#include "msgbox/frm_box.h"

namespace vl {

namespace {

// The distances of a box in cells: one cell of margin, the icon a three-cell sign on the first
// line, one empty line between the text and the buttons.
constexpr Spacing kCellSpacing{
    .margin = 1,
    .icon_size = 3,
    .text_left_with_icon = 5,
    .icon_band = 3,
    .button_allowance_w = 4,
    .button_allowance_h = 0,
    .button_gap = 2,
    .button_edge = 1,
    .scroll_bar_width = 1,
};
constexpr float kGlyphCells = 3;  // "[x]" and "(•)"
constexpr float kLeastFieldCells = 2;

// Terminal cells of a character: control characters and unknown ones take none, wide ones two.
int cells_of(char32_t c) { return host::cell_width(c); }

class CellMetrics final : public TextMetrics {
 public:
  float run_width(std::u32string_view run) const override {
    int n = 0;
    for (char32_t c : run) n += cells_of(c);
    return float(n);
  }
  float line_height() const override { return 1; }
};

int whole(float v) { return int(std::lround(v)); }

// A caption with "&" before its access letter: the shown text and the letter's index.
std::pair<std::u32string, int> caption_cells(const std::string& caption) {
  const std::u32string in = utf8::decode(caption);
  std::u32string out;
  int access = -1;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == U'&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != U'&' && access < 0) access = int(out.size());
    }
    out.push_back(in[i]);
  }
  return {out, access};
}

}  // namespace

// The plan's request in cells: the same message, counters and buttons, elements measured in
// cells, the terminal's width as the screen.
LayoutRequest frmBox::cell_request(int max_columns, ButtonCells buttons) {
  LayoutRequest r = layout_request();
  r.word_wrap = true;
  const float average = std::max(1.0f, surface().TextWidth("abcdefghijklmnopqrstuvwxyz") / 26);
  for (std::size_t i = 0; i < m_markup.Objs.size() && i < r.elements.size(); ++i) {
    host::Widget* w = m_markup.Objs[i].Control;
    const ElementKindRow* row = element_kind_row(m_markup.Objs[i].Kind);
    if (!w || !row) continue;
    const float cells =
        row->cells_from_width
            ? std::max(kLeastFieldCells, std::round(float(w->rect().width()) / average))
            : kGlyphCells;
    const float lines = row->cell_rows ? float(row->cell_rows(*w)) : 1.0f;
    r.elements[i] = std::pair{cells, lines};
  }
  r.spacing = kCellSpacing;
  r.limits.screen_client_width = float(max_columns);
  if (buttons == ButtonCells::Window) return r;
  std::u32string widest;
  for (int i = 0; i < r.buttons && i < 3; ++i) {
    const std::u32string caption = caption_cells(m_cb[i]->Caption()).first;
    if (caption.size() > widest.size()) widest = caption;
  }
  r.button_sample = widest;
  r.button_captions.clear();
  if (buttons == ButtonCells::Caption) return r;
  r.spacing.button_allowance_w = 2;  // "[Nein]"
  if (buttons == ButtonCells::Tight) return r;
  // One button's place, as many lines high as there are buttons: cell_box stacks them there.
  r.spacing.button_allowance_h = float(std::max(0, r.buttons - 1));
  r.buttons = 1;
  return r;
}

// A message taller than the terminal shows the lines of its view only, moved up by the view's
// place, with the scroll mark beside them; the buttons stay at the view's foot.
std::optional<host::CellBox> frmBox::cell_box(int max_columns, int max_rows) {
  // Not composed yet: an empty view, so that the terminal waits for the composed box.
  if (!Activated || !loaded()) return host::CellBox{};
  BoxPlan plan;
  ButtonCells fit = ButtonCells::Window;
  for (ButtonCells f :
       {ButtonCells::Window, ButtonCells::Caption, ButtonCells::Tight, ButtonCells::Stacked}) {
    LayoutRequest request = cell_request(max_columns, f);
    request.limits.client_height = float(std::max(0, max_rows));
    plan = plan_box(request, CellMetrics());
    fit = f;
    if (plan.client_width <= max_columns) break;
  }
  m_cell_view = whole(plan.view_height);
  m_cell_range = whole(plan.scroll_range);
  m_cell_scroll = std::clamp(m_cell_scroll, 0, m_cell_range);
  m_cell_elements = plan.elements;
  if (m_cell_range > 0) make_scroll_widgets();
  const float shift = float(m_cell_scroll);
  const auto in_view = [&](float y) { return y - shift >= 0 && y - shift < plan.view_height; };
  host::CellBox box;
  box.title = Caption();
  box.icon = m_own_picture ? -1 : m_icon_id;
  box.icon_left = whole(plan.icon_left);
  box.width = plan.client_width;
  box.height = plan.client_height;
  box.fore = resolve_color(ForeColor());
  box.back = resolve_color(BackColor());
  box.color_style = ColorStyle;
  for (const TextRun& run : plan.runs) {
    if (!in_view(run.y)) continue;
    host::CellItem item;
    item.kind = run.counter < 0 ? host::CellItem::Kind::Text : host::CellItem::Kind::Counter;
    item.x = whole(run.x);
    item.y = whole(run.y - shift);
    item.width = whole(run.width);
    item.text = run.text;
    box.items.push_back(std::move(item));
  }
  for (std::size_t i = 0; i < m_markup.Objs.size() && i < plan.elements.size(); ++i) {
    const BoxElement& e = m_markup.Objs[i];
    if (const ElementKindRow* row = element_kind_row(e.Kind);
        row && e.Control && plan.elements[i] && in_view(plan.elements[i]->top)) {
      host::CellItem item = element_cells(*row, *e.Control, *plan.elements[i]);
      item.y -= m_cell_scroll;
      box.items.push_back(std::move(item));
    }
  }
  if (auto mark = scroll_cells(plan)) box.items.push_back(*mark);
  if (fit == ButtonCells::Stacked && !plan.buttons.empty()) {
    PlanRect at = plan.buttons[0];
    at.height = 1;
    for (ctlButton* b : m_cb)
      if (b->Visible()) {
        box.items.push_back(button_cells(*b, at));
        at.top += 1;
      }
    return box;
  }
  for (std::size_t i = 0; i < plan.buttons.size() && i < 3; ++i)
    if (m_cb[i]->Visible()) box.items.push_back(button_cells(*m_cb[i], plan.buttons[i]));
  return box;
}

// The scroll mark: a column of the view's height, its thumb as the scroll bar's.
std::optional<host::CellItem> frmBox::scroll_cells(const BoxPlan& plan) {
  if (!plan.scroll_bar || m_cell_range <= 0) return std::nullopt;
  host::CellItem item;
  item.kind = host::CellItem::Kind::ScrollMark;
  item.x = whole(plan.scroll_bar->left);
  item.y = 0;
  item.width = 1;
  item.rows = m_cell_view;
  const ScrollGeometry g =
      scroll_geometry(1, m_cell_view, m_cell_scroll, m_cell_range, std::max(1, m_cell_view), 1);
  item.thumb_top = g.thumb_top;
  item.thumb_rows = std::max(1, g.thumb_height);
  item.widget = m_scroll_bar;
  item.focused = m_scroll_bar && focused() == m_scroll_bar;
  return item;
}

// An element where the plan puts it, in the state its control holds now.
host::CellItem frmBox::element_cells(const ElementKindRow& row, host::Widget& w,
                                     const PlanRect& at) {
  host::CellItem item;
  item.x = whole(at.left);
  item.y = whole(at.top);
  item.width = whole(at.width);
  item.enabled = w.Enabled();
  row.cell(w, item);
  host::Widget& part = row.part(w);
  item.widget = &part;
  item.focused = focused() == &part;
  return item;
}

host::CellItem frmBox::button_cells(ctlButton& b, const PlanRect& at) {
  host::CellItem item;
  item.kind = host::CellItem::Kind::Button;
  item.x = whole(at.left);
  item.y = whole(at.top);
  item.width = whole(at.width);
  std::tie(item.text, item.access) = caption_cells(b.Caption());
  item.is_default = b.Default();
  item.focused = focused() == &b;
  item.enabled = b.Enabled();
  item.widget = &b;
  return item;
}

}  // namespace vl
