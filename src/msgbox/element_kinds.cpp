// The rows of the element kinds. Each function of a row is handed only controls of its own
// kind: the box keeps every element with the kind it was made for.
#include "msgbox/element_kinds.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "controls/check_glyphs.h"
#include "controls/ctl_check.h"
#include "controls/ctl_combo.h"
#include "controls/ctl_list.h"
#include "controls/ctl_option.h"
#include "controls/ctl_password.h"
#include "controls/ctl_progress.h"
#include "controls/ctl_slider.h"
#include "controls/ctl_text.h"
#include "host/system/numbers.h"
#include "host/system/utf8.h"
#include "msgbox/frm_box.h"
#include "services/error_trap.h"

namespace vl {

namespace {

constexpr std::string_view kSwitchTexts = "1|0|true|false|on|off";

// A switch as a user writes it: 1, true, on or 0, false, off, in any letter case.
std::optional<bool> switch_text(std::string_view text) {
  std::string l(text);
  std::ranges::transform(l, l.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (l == "1" || l == "true" || l == "on") return true;
  if (l == "0" || l == "false" || l == "off") return false;
  return std::nullopt;
}

template <class T>
T& as(host::Widget& w) {
  return static_cast<T&>(w);
}
template <class T>
const T& as(const host::Widget& w) {
  return static_cast<const T&>(w);
}

template <class T>
std::unique_ptr<host::UserControl> make() {
  return std::make_unique<T>();
}

// --- Check boxes

void set_up_check(host::UserControl& control, const BoxElement& rec, frmBox& box) {
  auto& c = as<ctlCheck>(control);
  c.Tag = rec.Name;
  c.SetValue(round_half_even(rec.State));
  c.SetBackColor(box.BackColor());
}

ElementValue::Variant check_value(const host::Widget& w) { return as<ctlCheck>(w).Value(); }

bool set_check(host::Widget& w, std::string_view text) {
  const std::optional<bool> on = switch_text(text);
  if (on) as<ctlCheck>(w).SetValue(*on ? 1 : 0);
  return on.has_value();
}

void check_cell(const host::Widget& w, host::CellItem& item) {
  item.kind = host::CellItem::Kind::Check;
  item.on = as<ctlCheck>(w).Value() != 0;
}

// --- Option buttons

void set_up_option(host::UserControl& control, const BoxElement& rec, frmBox& box) {
  auto& o = as<ctlOption>(control);
  o.Tag = rec.Name;
  o.SetValue(rec.State != 0);
  o.SetBackColor(box.BackColor());
  o.ArrowKeys = true;  // a box's option group is walked with the arrow keys, as radio buttons are
}

ElementValue::Variant option_value(const host::Widget& w) { return as<ctlOption>(w).Value(); }

bool set_option(host::Widget& w, std::string_view text) {
  const std::optional<bool> on = switch_text(text);
  if (on) as<ctlOption>(w).SetGroupValue(*on);
  return on.has_value();
}

void option_cell(const host::Widget& w, host::CellItem& item) {
  item.kind = host::CellItem::Kind::Option;
  item.on = as<ctlOption>(w).Value();
}

host::Widget& whole_control(host::Widget& w) { return w; }

// --- Text fields

void set_up_text(host::UserControl& control, const BoxElement& rec, frmBox& box) {
  auto& x = as<ctlText>(control);
  x.Tag = rec.Name;
  const auto w = float(rec.Width), h = float(rec.Height);
  if (!(w <= kMaxElementSide && h <= kMaxElementSide))  // also infinities and NaN
    raise(err::InvalidPropertyValue, "Das Textfeld '" + rec.Name + "' ist zu groß: höchstens " +
                                         std::to_string(int(kMaxElementSide)) +
                                         " Pixel breit und hoch");
  x.Move(x.Left(), x.Top(), w, h);
  x.SetText(rec.Value);
  x.SetForeColor(box.ForeColor());
  x.SetAlignment(std::int16_t(round_half_even(rec.Align)));
  x.SetFont(box.Font());
  x.SetColorStyle(box.ColorStyle);
}

ElementValue::Variant text_value(const host::Widget& w) { return as<ctlText>(w).Text(); }

bool set_text(host::Widget& w, std::string_view text) {
  as<ctlText>(w).SetText(std::string(text));
  return true;
}

void text_cell(const host::Widget& w, host::CellItem& item) {
  const auto& x = as<ctlText>(w);
  item.kind = host::CellItem::Kind::Field;
  item.text = utf8::decode(x.Text());
  item.caret = x.Text1.caret();
  item.sel_start = x.Text1.SelStart();
  item.sel_length = x.Text1.SelLength();
  item.alignment = x.Alignment();
}

// The field's keys and clicks go to its inner text box, which holds caret and selection.
host::Widget& inner_text_box(host::Widget& w) { return as<ctlText>(w).Text1; }

// --- Password fields: a text field whose text is a secret

// Made as a text field of the box's look; its height is the record's (a text field's least).
void set_up_password(host::UserControl& control, const BoxElement& rec, frmBox& box) {
  auto& x = as<ctlPassword>(control);
  x.Tag = rec.Name;
  x.Move(x.Left(), x.Top(), float(rec.Width), float(rec.Height));
  x.SetText(rec.Value);
  x.SetForeColor(box.ForeColor());
  x.SetFont(box.Font());
  x.SetColorStyle(box.ColorStyle);
}

// A star per character, as terminal password prompts show it.
void password_cell(const host::Widget& w, host::CellItem& item) {
  text_cell(w, item);
  item.text.assign(item.text.size(), U'*');
}

std::string password_reading(const host::Widget& w) {
  const std::string bullet = utf8::encode(std::u32string(1, kPasswordBullet));
  std::string out;
  for (std::size_t i = utf8::length(as<ctlPassword>(w).Text()); i > 0; --i) out += bullet;
  return out;
}

// --- Progress bars

void set_up_progress(host::UserControl& control, const BoxElement& rec, frmBox& box) {
  auto& p = as<ctlProgress>(control);
  p.Tag = rec.Name;
  p.Move(p.Left(), p.Top(), float(rec.Width), float(rec.Height));
  p.SetColorStyle(box.ColorStyle);
  p.SetValue(rec.State);
  p.Redraw();
}

ElementValue::Variant progress_value(const host::Widget& w) { return as<ctlProgress>(w).Value(); }

bool set_progress(host::Widget& w, std::string_view text) {
  const auto n = parse_number(text);
  if (!n || !(*n == -1 || (*n >= 0 && *n <= 100))) return false;
  as<ctlProgress>(w).SetValue(*n);
  return true;
}

void progress_cell(const host::Widget& w, host::CellItem& item) {
  const auto& p = as<ctlProgress>(w);
  item.kind = host::CellItem::Kind::Progress;
  item.value = p.Value();
  // A busy bar's moving blocks where they are, from pixels to cells.
  const int px = std::max(1, w.rect().width());
  item.sel_start = p.state().busy_position * item.width / px;
}

// A busy bar has no number to read.
std::string progress_reading(const host::Widget& w) {
  const double v = as<ctlProgress>(w).Value();
  return v < 0 ? std::string("…") : format_number(v) + " %";
}

// --- Sliders

void set_up_slider(host::UserControl& control, const BoxElement& rec, frmBox& box) {
  auto& sl = as<ctlSlider>(control);
  sl.Tag = rec.Name;
  sl.surface().SetBackColor(box.BackColor());
  sl.Move(sl.Left(), sl.Top(), float(rec.Width), float(rec.Height));
  sl.SetFont(box.Font());
  sl.SetForeColor(box.ForeColor());
  sl.SetColorStyle(box.ColorStyle);
  if (rec.named) sl.SetRange({rec.named->Min, rec.named->Max, rec.named->Step});
  sl.SetValue(rec.State);
}

ElementValue::Variant slider_value(const host::Widget& w) { return as<ctlSlider>(w).Value(); }

bool set_slider(host::Widget& w, std::string_view text) {
  auto& sl = as<ctlSlider>(w);
  const auto n = parse_number(text);
  if (!n || *n < sl.Range().min || *n > sl.Range().max) return false;
  sl.SetValue(*n);
  return true;
}

void slider_cell(const host::Widget& w, host::CellItem& item) {
  const auto& sl = as<ctlSlider>(w);
  const SliderRange& r = sl.Range();
  item.kind = host::CellItem::Kind::Slider;
  item.value = r.max > r.min ? (sl.Value() - r.min) / (r.max - r.min) : 0;
  item.text = utf8::decode(format_number(sl.Value()));
}

// --- Lists

void set_up_list(host::UserControl& control, const BoxElement& rec, frmBox& box) {
  auto& l = as<ctlList>(control);
  l.Tag = rec.Name;
  l.Move(l.Left(), l.Top(), float(rec.Width), float(rec.Height));
  l.SetFont(box.Font());
  l.SetForeColor(box.ForeColor());
  l.SetColorStyle(box.ColorStyle);
  if (!rec.named) return;
  l.SetRows(rec.named->Rows, rec.named->Columns, rec.named->Multi);
  l.Choose(rec.named->Chosen);
}

// A single list hands back its row (-1 for none), a multi list its ticked rows.
ElementValue::Variant list_value(const host::Widget& w) {
  const auto& l = as<ctlList>(w);
  const std::vector<std::int32_t> rows = l.Chosen();
  if (l.state().multi) return rows;
  return rows.empty() ? std::int32_t(-1) : rows.front();
}

std::vector<std::string> list_texts(const host::Widget& w) { return as<ctlList>(w).ChosenTexts(); }

// "2" chooses the third row of a single list, "0,2" ticks two of a multi list ("" none).
bool set_list(host::Widget& w, std::string_view text) {
  auto& l = as<ctlList>(w);
  std::vector<int> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const auto n = parse_number(text.substr(at, comma - at));
    if (!n || *n != std::floor(*n) || *n < (l.state().multi ? 0 : -1) || *n >= l.state().count())
      return false;
    rows.push_back(int(*n));
    at = comma + 1;
  }
  if (!l.state().multi && rows.size() != 1) return false;
  l.Choose(rows);
  return true;
}

// A framed list in the terminal: as many lines as its rows take in the window, the frame and
// the header included, at least a frame around one row.
int list_cell_rows(const host::Widget& w) {
  const auto& l = as<ctlList>(w);
  const int least = 3 + (l.state().columns.empty() ? 0 : 1);
  const int row_height = std::max(1, l.geometry().row_height);
  return std::max(least, int(std::lround(double(w.rect().height()) / row_height)));
}

// The rows in view as lines of the framed list: a multi list's check boxes first; the chosen
// row of a single list, the current row of a multi list marked.
void list_cell(const host::Widget& w, host::CellItem& item) {
  const auto& l = as<ctlList>(w);
  const ListState& st = l.state();
  item.kind = host::CellItem::Kind::List;
  item.rows = list_cell_rows(w);
  const int page = std::max(1, item.rows - 2 - (st.columns.empty() ? 0 : 1));
  const int top = list_top_for(st.current, st.top, page, st.count());
  const bool bar = st.count() > page;
  // Cells stand in columns of equal width, as in the window; a cell too long is cut.
  const int inner = std::max(1, item.width - 2 - (bar ? 1 : 0) - (st.multi ? 4 : 0));
  const int columns = std::max<int>(1, int(st.columns.size()));
  const int cw = std::max(1, inner / columns);
  const auto line_of = [&](const std::vector<std::string>& cells) {
    std::u32string line;
    for (int c = 0; c < columns && c < int(cells.size()); ++c) {
      const std::u32string cell = utf8::decode(cells[std::size_t(c)]);
      int used = 0;
      for (char32_t ch : cell) {
        const int w = host::cell_width(ch);
        if (used + w > cw - (c + 1 < columns ? 1 : 0)) break;
        line.push_back(ch);
        used += w;
      }
      if (c + 1 < columns) line.append(std::size_t(cw - used), U' ');
    }
    return line;
  };
  if (!st.columns.empty()) item.lines.push_back((st.multi ? U"    " : U"") + line_of(st.columns));
  item.header = !st.columns.empty();
  for (int r = top; r < st.count() && r < top + page; ++r) {
    const std::u32string box = !st.multi ? U"" : st.ticked[std::size_t(r)] ? U"[x] " : U"[ ] ";
    item.lines.push_back(box + line_of(st.rows[std::size_t(r)]));
  }
  item.caret = st.current - top;
  // A click on a row line lands on that row in the window's view, which holds every row the
  // terminal shows (its page is the smaller); elsewhere on the top frame, where a click only
  // gives the list the focus.
  const ListGeometry g = l.geometry();
  const int text_x =
      g.rows.left + (st.multi ? kCheckGlyphSize + 2 * kListCheckGap : 0) + kListTextIndent;
  item.line_points.assign(std::size_t(item.rows), host::Point{w.rect().width() / 2, 0});
  const int first_line = 1 + (item.header ? 1 : 0);
  for (int r = top; r < st.count() && r < top + page; ++r) {
    const int in_view = r - st.top;
    if (in_view < 0 || in_view >= g.page || first_line + r - top >= item.rows) continue;
    item.line_points[std::size_t(first_line + r - top)] = {
        text_x, g.rows.top + in_view * g.row_height + g.row_height / 2};
  }
  item.check_cells = st.multi ? 4 : 0;
  item.check_x = g.rows.left + kListCheckGap + kCheckGlyphSize / 2;
  // The scroll column beside the rows, when they do not all fit.
  item.thumb_rows = 0;
  if (st.count() > page) {
    item.thumb_rows = std::max(1, page * page / st.count());
    item.thumb_top = top * (page - item.thumb_rows) / std::max(1, st.count() - page);
  }
}

// --- Drop-down lists

void set_up_combo(host::UserControl& control, const BoxElement& rec, frmBox& box) {
  auto& c = as<ctlCombo>(control);
  c.Tag = rec.Name;
  c.Move(c.Left(), c.Top(), float(rec.Width), float(rec.Height));
  c.SetFont(box.Font());
  c.SetForeColor(box.ForeColor());
  c.SetColorStyle(box.ColorStyle);
  if (!rec.named) return;
  c.SetRows(rec.named->Rows);
  c.SetEditable(rec.named->Edit);
  c.SetIndex(rec.named->Chosen.empty() ? -1 : rec.named->Chosen.front());
}

ElementValue::Variant combo_value(const host::Widget& w) {
  return std::int32_t(as<ctlCombo>(w).Index());
}

std::vector<std::string> combo_texts(const host::Widget& w) { return {as<ctlCombo>(w).Text()}; }

// A row number from 0 ("-1" none); an Edit combo takes any other text as its own.
bool set_combo(host::Widget& w, std::string_view text) {
  auto& c = as<ctlCombo>(w);
  const auto n = parse_number(text);
  if (n && *n == std::floor(*n) && *n >= -1 && *n < c.rows().count()) {
    c.SetIndex(int(*n));
    return true;
  }
  if (!c.Editable()) return false;
  c.SetText(std::string(text));
  return true;
}

// Open, the rows of the window's drop-down stand in the lines below the field (`rows` lines in
// all), the highlighted one marked; a click on one of them lands on that row of the drop-down,
// one on the field on the field (the window's drop-down has grown the control below it).
void combo_cell(const host::Widget& w, host::CellItem& item) {
  const auto& c = as<ctlCombo>(w);
  item.kind = host::CellItem::Kind::Combo;
  item.text = utf8::decode(c.Text());
  const ComboGeometry g = c.geometry();
  // The places are in the pixels of the widget a click reaches: an Edit combo's text box.
  host::Point part{};
  if (const host::TextBox* box = c.edit_box()) part = {box->rect().left, box->rect().top};
  item.button_cells = 2;
  item.button_point = {g.button.left + g.button.width() / 2 - part.x,
                       g.button.top + g.button.height() / 2 - part.y};
  if (!c.IsOpen()) return;
  const ListState& st = c.rows();
  const int rh = std::max(1, c.row_height());
  const int page = std::max(1, (g.drop.height() - 2) / rh);
  item.line_points.push_back({g.field.width() / 2 - part.x, g.field.height() / 2 - part.y});
  for (int r = std::max(0, st.top); r < st.count() && r < st.top + page; ++r) {
    item.lines.push_back(utf8::decode(row_text(st.rows[std::size_t(r)])));
    item.line_points.push_back(
        {g.text.left - part.x, g.drop.top + 1 + (r - st.top) * rh + rh / 2 - part.y});
  }
  item.rows = 1 + int(item.lines.size());
  item.caret = st.current - st.top;
}

int combo_laid_out_height(const host::Widget& w) { return as<ctlCombo>(w).field_height(); }

// An Edit combo's keys and clicks go to its text box; the others' to the control.
host::Widget& combo_part(host::Widget& w) {
  host::Widget* edit = as<ctlCombo>(w).edit_box();
  return edit ? *edit : w;
}

constexpr ElementKindRow kRows[] = {
    {
        .kind = ElementKind::Check,
        .key = "check",
        .array_name = "CC",
        .template_width = 13,
        .template_height = 13,
        .make = make<ctlCheck>,
        .role = host::AccessibleRole::CheckBox,
        .caption = ElementCaption::After,
        .text_value = false,
        .cells_from_width = false,
        .accepted_texts = kSwitchTexts,
        .values = &BoxLibraryState::CheckValues,
        .values_exist = &BoxLibraryState::CheckValuesExist,
        .set_up = set_up_check,
        .value = check_value,
        .set_from_text = set_check,
        .cell = check_cell,
        .part = whole_control,
    },
    {
        .kind = ElementKind::Option,
        .key = "option",
        .array_name = "CO",
        .template_width = 13,
        .template_height = 13,
        .make = make<ctlOption>,
        .role = host::AccessibleRole::RadioButton,
        .caption = ElementCaption::After,
        .text_value = false,
        .cells_from_width = false,
        .accepted_texts = kSwitchTexts,
        .values = &BoxLibraryState::OptionValues,
        .values_exist = &BoxLibraryState::OptionValuesExist,
        .set_up = set_up_option,
        .value = option_value,
        .set_from_text = set_option,
        .cell = option_cell,
        .part = whole_control,
    },
    {
        .kind = ElementKind::Text,
        .key = "text",
        .array_name = "CT",
        .template_width = 100,
        .template_height = 20,
        .make = make<ctlText>,
        .role = host::AccessibleRole::Entry,
        .caption = ElementCaption::Before,
        .text_value = true,
        .cells_from_width = true,
        .accepted_texts = {},
        .values = &BoxLibraryState::TextValues,
        .values_exist = &BoxLibraryState::TextValuesExist,
        .set_up = set_up_text,
        .value = text_value,
        .set_from_text = set_text,
        .cell = text_cell,
        .part = inner_text_box,
    },
    {
        .kind = ElementKind::Password,
        .key = "password",
        .array_name = "CP",
        .template_width = 100,
        .template_height = 20,
        .make = make<ctlPassword>,
        .role = host::AccessibleRole::PasswordText,
        .caption = ElementCaption::Before,
        .text_value = true,
        .cells_from_width = true,
        .accepted_texts = {},
        .values = &BoxLibraryState::PasswordValues,
        .values_exist = &BoxLibraryState::PasswordValuesExist,
        .set_up = set_up_password,
        .value = text_value,
        .set_from_text = set_text,
        .cell = password_cell,
        .part = inner_text_box,
        .secret = true,
        .reading = password_reading,
    },
    {
        .kind = ElementKind::Progress,
        .key = "progress",
        .array_name = "CG",
        .template_width = 200,
        .template_height = 17,
        .make = make<ctlProgress>,
        .role = host::AccessibleRole::ProgressBar,
        .caption = ElementCaption::Before,
        .text_value = false,
        .cells_from_width = true,
        .accepted_texts = "a number from 0 to 100, or -1",
        .values = &BoxLibraryState::ProgressValues,
        .values_exist = &BoxLibraryState::ProgressValuesExist,
        .set_up = set_up_progress,
        .value = progress_value,
        .set_from_text = set_progress,
        .cell = progress_cell,
        .part = whole_control,
        .reading = progress_reading,
    },
    {
        .kind = ElementKind::Slider,
        .key = "slider",
        .array_name = "CS",
        .template_width = 200,
        .template_height = 22,
        .make = make<ctlSlider>,
        .role = host::AccessibleRole::Slider,
        .caption = ElementCaption::Before,
        .text_value = false,
        .cells_from_width = true,
        .accepted_texts = "a number from Min to Max",
        .values = &BoxLibraryState::SliderValues,
        .values_exist = &BoxLibraryState::SliderValuesExist,
        .set_up = set_up_slider,
        .value = slider_value,
        .set_from_text = set_slider,
        .cell = slider_cell,
        .part = whole_control,
    },
    {
        .kind = ElementKind::List,
        .key = "list",
        .array_name = "CL",
        .template_width = 220,
        .template_height = 96,
        .make = make<ctlList>,
        .role = host::AccessibleRole::List,
        .caption = ElementCaption::Before,
        .text_value = false,
        .cells_from_width = true,
        .accepted_texts = "a row number from 0, or row numbers as 0,2 for a multi list",
        .values = &BoxLibraryState::ListValues,
        .values_exist = &BoxLibraryState::ListValuesExist,
        .set_up = set_up_list,
        .value = list_value,
        .set_from_text = set_list,
        .cell = list_cell,
        .part = whole_control,
        .texts = list_texts,
        .cell_rows = list_cell_rows,
    },
    {
        .kind = ElementKind::Combo,
        .key = "combo",
        .array_name = "CD",
        .template_width = 120,
        .template_height = 21,
        .make = make<ctlCombo>,
        .role = host::AccessibleRole::ComboBox,
        .caption = ElementCaption::Before,
        .text_value = false,
        .cells_from_width = true,
        .accepted_texts = "a row number from 0, or -1 for none (any text for an Edit list)",
        .values = &BoxLibraryState::ComboValues,
        .values_exist = &BoxLibraryState::ComboValuesExist,
        .set_up = set_up_combo,
        .value = combo_value,
        .set_from_text = set_combo,
        .cell = combo_cell,
        .part = combo_part,
        .texts = combo_texts,
        .laid_out_height = combo_laid_out_height,
    },
};

}  // namespace

std::span<const ElementKindRow> element_kind_rows() { return kRows; }

const ElementKindRow* element_kind_row(ElementKind kind) {
  for (const ElementKindRow& row : kRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

void follow_counter(BoxMarkup& markup, const std::string& name, double value) {
  for (const BoxElement& rec : markup.Objs) {
    if (rec.Kind != ElementKind::Progress || !rec.named || rec.named->Follow != name) continue;
    if (rec.Control) as<ctlProgress>(*rec.Control).SetValue(std::clamp(value, 0.0, 100.0));
  }
}

std::size_t element_kind_index(ElementKind kind) {
  const ElementKindRow* row = element_kind_row(kind);
  return row ? std::size_t(row - kRows) : std::size(kRows);
}

}  // namespace vl
