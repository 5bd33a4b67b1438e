// zenity's dialogs as boxes. Decisions of this tool:
// - The buttons stand in the box's own order, the answer first: OK (or Yes), then Cancel (or
//   No), then the extra buttons in the order given. A box holds three buttons; a dialog that
//   asks for more is refused (exit 255) rather than shown without some of them.
// - Captions, titles and default texts are zenity's own in the user's language, as zenity shows
//   them there (the tool's catalogues hold its and its toolkit's words); English without one.
// - The Esc key and the title bar's close button answer as zenity's do: exit 1, nothing
//   printed, also in a box with an OK button only.
// - --timeout presses the box's OK button when it runs out (its seconds show on it), so the
//   values read then are printed as zenity prints them, with exit 5.
// - A progress dialog keeps its Cancel button enabled after its input ended (zenity disables
//   it, yet its Esc still answers 1): a disabled button takes no key in the box, so Esc would
//   do nothing there.
#include "zenity_dialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/system/messages.h"

namespace vlcli {

namespace {

using K = ZenityKind;
using Role = ZenityButton::Role;

// What zenity shows when the script leaves it out. These texts and the labels below are all of
// zenity's own English words the dialogs use: the one place to mark them for translation.
struct KindDefaults {
  ZenityKind kind;
  const char* title;
  const char* text;
  std::int32_t icon;  // a cMIIcons value
};
constexpr KindDefaults kDefaults[] = {
    {K::Info, "Information", "All updates are complete.", 64},
    {K::Warning, "Warning", "Are you sure you want to proceed?", 48},
    {K::Error, "Error", "An error has occurred.", 16},
    {K::Question, "Question", "Are you sure you want to proceed?", 32},
    {K::Entry, "Add a new entry", "Enter new text:", 0},
    {K::List, "Select items from the list", "Select items from the list below.", 0},
    {K::Forms, "zenity", "Forms dialog", 0},
    {K::TextInfo, "Text View", "", 0},
    {K::Password, "zenity", "Type your password", 0},
    {K::Scale, "Adjust the scale value", "Adjust the scale value", 0},
    {K::Progress, "Progress", "Running...", 0},
};

// zenity's own labels of buttons and fields, when the script gives none.
struct DefaultLabels {
  const char* ok = "OK";
  const char* cancel = "Cancel";
  const char* yes = "Yes";
  const char* no = "No";
  const char* keyed_ok = "_OK";  // the password dialog's buttons carry access keys
  const char* keyed_cancel = "_Cancel";
  const char* username = "Username:";
  const char* password = "Password:";
  const char* time_remaining = "Time remaining:";
  const char* user_and_password = "Type your username and password";  // --password --username
};
constexpr DefaultLabels kLabels;

// One of the words above in the user's language (the catalogues' context "zenity"), as zenity
// shows it: a button's word keeps zenity's "_" before its access key where zenity's has one.
std::string said(const char* english) { return vl::host::said("zenity", english); }

const KindDefaults* defaults_of(ZenityKind kind) {
  for (const KindDefaults& d : kDefaults)
    if (d.kind == kind) return &d;
  return nullptr;
}

// The dialogs zenity has and this tool does not show: a script can fall back on them.
bool never_shown(ZenityKind kind) {
  return kind == K::Calendar || kind == K::FileSelection || kind == K::ColorSelection ||
         kind == K::Notification;
}

// zenity's icon names (the freedesktop ones and zenity's short ones) as the box's icons; a
// file is an own picture; any other name keeps the dialog's own icon.
void apply_icon(const std::string& name, Request& box) {
  struct Named {
    const char* name;
    std::int32_t icon;
  };
  static constexpr Named kNames[] = {
      {"dialog-information", 64}, {"info", 64},  {"dialog-warning", 48},  {"warning", 48},
      {"dialog-error", 16},       {"error", 16}, {"dialog-question", 32}, {"question", 32},
      {"dialog-password", 48},    {"", 0},
  };
  for (const Named& n : kNames)
    if (name == n.name && *n.name) {
      box.icon = n.icon;
      return;
    }
  std::error_code ec;
  if (name.find('/') != std::string::npos && std::filesystem::is_regular_file(name, ec)) {
    box.icon = 128;
    box.icon_file = name;
  }
}

// Text of the script inside a box that carries element tags of its own: a "<" that would
// begin a tag is kept apart from the word after it by a zero-width space.
std::string without_tag_starts(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '<') continue;
    std::string next = lower(text.substr(i + 1, 5));
    if (next.rfind("obj", 0) == 0 || next.rfind("timer", 0) == 0) out += "\u200B";
  }
  return out;
}

// Tabs as the box has no tab stops: four blanks.
std::string expand_tabs(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "    ";
    else out += c;
  }
  return out;
}

// The face of the text from a marker on: private-use characters U+E000 to U+E003 stand in
// the text while it is put together and are taken out at the end, where the positions of
// the box's own text are known.
constexpr char32_t kFaceMarker = 0xE000;

std::string face_marker(bool bold, bool italic) {
  std::string out;
  const char32_t c = kFaceMarker + (bold ? 1 : 0) + (italic ? 2 : 0);
  out += char(0xE0 | (c >> 12));
  out += char(0x80 | ((c >> 6) & 0x3F));
  out += char(0x80 | (c & 0x3F));
  return out;
}

// The message as the box reads it, LF line ends, with face markers where the face changes.
std::string message_of(const ZenityRequest& z, const KindDefaults* d) {
  if (!z.text && z.kind == K::Password && z.username) return said(kLabels.user_and_password);
  if (!z.text) return d ? said(d->text) : "";
  if (z.no_markup) return expand_tabs(*z.text);
  const ZenityText t = read_pango_markup(expand_escapes(*z.text));
  std::string out;
  std::size_t at = 0;
  for (const ZenityStyle& st : t.styles) {
    out += t.text.substr(at, st.start - at) + face_marker(st.bold, st.italic) +
           t.text.substr(st.start, st.length) + face_marker(false, false);
    at = st.start + st.length;
  }
  return expand_tabs(out + t.text.substr(at));
}

// Takes the face markers out of the box's text; the stretches between them, in code points.
std::vector<vl::FaceSpan> take_faces(std::string& text) {
  std::vector<vl::FaceSpan> faces;
  std::string out;
  std::size_t pos = 0;  // code points of the text without markers
  vl::FaceSpan open{};  // Regular: no stretch open
  auto close = [&] {
    if (open.face != vl::TextFace::Regular && pos > open.start)
      faces.push_back({open.start, pos - open.start, open.face});
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xEE && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFC) == 0x80) {
      close();
      open = {pos, 0, vl::TextFace(static_cast<unsigned char>(text[i + 2]) & 3)};
      i += 3;
      continue;
    }
    if ((c & 0xC0) != 0x80) ++pos;
    out += text[i++];
  }
  close();
  text = std::move(out);
  return faces;
}

std::vector<ZenityButton> buttons_of(const ZenityRequest& z) {
  std::vector<ZenityButton> b;
  if (z.kind == K::Question) {
    if (!z.switch_buttons) {
      b.push_back({Role::Ok, z.ok_label.value_or(said(kLabels.yes))});
      b.push_back({Role::Cancel, z.cancel_label.value_or(said(kLabels.no))});
    }
  } else if (z.kind == K::Info || z.kind == K::Warning || z.kind == K::Error ||
             (z.kind == K::Progress && z.no_cancel)) {
    b.push_back({Role::Ok, z.ok_label.value_or(said(kLabels.ok))});
  } else {
    const bool keyed = z.kind == K::Password;
    b.push_back({Role::Ok, z.ok_label.value_or(said(keyed ? kLabels.keyed_ok : kLabels.ok))});
    b.push_back({Role::Cancel,
                 z.cancel_label.value_or(said(keyed ? kLabels.keyed_cancel : kLabels.cancel))});
  }
  for (const std::string& e : z.extra_buttons) b.push_back({Role::Extra, e});
  return b;
}

// The button set that shows n buttons, and the values that pick each position.
std::int32_t set_of(std::size_t n) { return n == 1 ? 0 : n == 2 ? 1 : 3; }
std::int32_t position_value(std::size_t position) { return std::int32_t(position - 1) * 256; }

constexpr const char* kPositionNames[] = {"first", "second", "third"};

std::size_t position_of(const std::vector<ZenityButton>& b, Role role, std::size_t fallback) {
  for (std::size_t i = 0; i < b.size(); ++i)
    if (b[i].role == role) return i + 1;
  return fallback;
}

void plan_buttons(const ZenityRequest& z, ZenityPlan& plan) {
  plan.buttons = buttons_of(z);
  const std::size_t n = plan.buttons.size();
  if (n == 0) throw ZenityUsageError(kZenityNotAvailable);  // --switch without extra buttons
  if (n > 3)
    throw ZenityRefusal("a box holds three buttons; this dialog asks for " + std::to_string(n));
  Request& box = plan.box;
  box.buttons = set_of(n);
  box.caption_mode = CaptionMode::List;
  box.caption_list.clear();
  for (const ZenityButton& b : plan.buttons) box.caption_list.push_back(mnemonic_caption(b.label));
  const std::size_t ok = position_of(plan.buttons, Role::Ok, 1);
  const std::size_t cancel = position_of(plan.buttons, Role::Cancel, ok);
  box.default_button = position_value(z.default_cancel ? cancel : ok);
  box.escape_button = position_value(cancel);
  if (z.timeout && *z.timeout > 0)
    box.timeout = Timeout{std::min(*z.timeout, 86400), kPositionNames[ok - 1]};
}

// A field of the box's text: a one-line text field, its text set once the box is open.
std::string text_field_tag(const std::string& name, int width) {
  return "<Obj Text Name='" + name + "' Value='' Width='" + std::to_string(width) +
         "' Height='0' Align='0'>";
}

// A password field: its text shows as bullets and is never copied out.
std::string password_field_tag(const std::string& name, int width) {
  return "<Obj Password Name='" + name + "' Value='' Width='" + std::to_string(width) + "'>";
}

// A cell in the list tag's Items or Columns: '|', ';' and '\\' escaped as the tag reads them;
// the quote and the '>' that would end the tag are shown as their look-alikes, a line break as
// a blank (what is printed is the script's own text).
std::string list_cell(const std::string& cell) {
  std::string out;
  for (char c : cell) {
    if (c == '|' || c == ';' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\'') {
      out += "\u2019";
    } else if (c == '>') {
      out += "\u203A";
    } else if (c == '\r' || c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// A drop-down field: the rows, the chosen one (-1 none); with `edit` the user may also type a
// text of his own into it.
std::string combo_tag(const std::string& name, const std::vector<std::string>& rows, int chosen,
                      bool edit, int width) {
  std::string items;
  for (std::size_t i = 0; i < rows.size(); ++i) items += (i ? "|" : "") + list_cell(rows[i]);
  return "<Obj Combo Name='" + name + "' Items='" + items + "' Value='" + std::to_string(chosen) +
         "' Width='" + std::to_string(width) + "' Edit='" + (edit ? "1" : "0") + "'>";
}

constexpr int kEntryWidth = 250;
constexpr int kFormFieldWidth = 180;

// The entry: a text field, or with two extra arguments or more (zenity leaves a single one
// out) a drop-down the user may also type into, its rows those arguments after --entry-text,
// which is chosen. With --hide-text a password field, without the rows (they would show).
void plan_entry(const ZenityRequest& z, std::string& m, ZenityPlan& plan) {
  if (z.rest.size() >= 2 && !z.hide_text) {
    std::vector<std::string> rows;
    if (z.entry_text) rows.push_back(*z.entry_text);
    rows.insert(rows.end(), z.rest.begin(), z.rest.end());
    m = without_tag_starts(m) + "\n" +
        combo_tag("entry", rows, z.entry_text ? 0 : -1, true, kEntryWidth);
    ZenityOutputField field("entry", "", ZenityOutputField::Kind::Combo);
    field.rows = std::move(rows);
    field.edit = true;
    plan.fields.push_back(std::move(field));
    return;
  }
  m = without_tag_starts(m) + "\n" +
      (z.hide_text ? password_field_tag("entry", kEntryWidth)
                   : text_field_tag("entry", kEntryWidth));
  plan.fields.push_back(
      {"entry", z.entry_text.value_or(""),
       z.hide_text ? ZenityOutputField::Kind::Password : ZenityOutputField::Kind::Text});
}

// The scale: a slider from --min-value to --max-value in --step steps, its value printed.
void plan_scale(const ZenityRequest& z, std::string& m, ZenityPlan& plan) {
  const int lo = z.min_value.value_or(0), hi = z.max_value.value_or(100);
  const int step = z.step.value_or(1), value = z.value.value_or(lo);
  if (lo >= hi) throw ZenityUsageError("Maximum value must be greater than minimum value.");
  if (value < lo || value > hi) throw ZenityUsageError("Value out of range.");
  if (step <= 0) throw ZenityUsageError(kZenityNotAvailable);
  m = without_tag_starts(m) + "\n<Obj Slider Name='value' Value='" + std::to_string(value) +
      "' Width='" + std::to_string(kEntryWidth) + "' Min='" + std::to_string(lo) + "' Max='" +
      std::to_string(hi) + "' Step='" + std::to_string(step) + "'>";
  plan.fields.push_back({"value", "", ZenityOutputField::Kind::Slider});
}

// The password dialog: a password field, with --username a text field above it; zenity
// prints "user|password".
void plan_password(const ZenityRequest& z, std::string& m, ZenityPlan& plan) {
  std::string text = without_tag_starts(m);
  if (z.username) {
    text += "\n" + said(kLabels.username) + " " + text_field_tag("username", kFormFieldWidth);
    plan.fields.push_back({"username", "", ZenityOutputField::Kind::Text});
  }
  text += "\n" + said(kLabels.password) + " " + password_field_tag("password", kFormFieldWidth);
  plan.fields.push_back({"password", "", ZenityOutputField::Kind::Password});
  m = text;
  plan.timeout_status = kZenityCancel;
  plan.prints_on_timeout = false;
}

// The box's own limit of its message (the library refuses a longer one).
constexpr std::size_t kMostMessageChars = 100000;

std::size_t code_points(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// --hide-column: column numbers from 1 (the mark column of a check or radio list counts),
// separated by commas.
std::vector<std::size_t> hidden_columns(const ZenityRequest& z) {
  std::vector<std::size_t> out;
  if (!z.hide_column) return out;
  std::size_t start = 0;
  const std::string& s = *z.hide_column;
  while (start <= s.size()) {
    const std::size_t comma = std::min(s.find(',', start), s.size());
    std::size_t n = 0;
    if (whole_number(s.substr(start, comma - start), n) && n > 0) out.push_back(n);
    start = comma + 1;
  }
  return out;
}

constexpr int kListColumnWidth = 120;
constexpr int kListLeastWidth = 240, kListMostWidth = 600;
constexpr int kListRowHeight = 17, kListFrameHeight = 28;  // a row; the header and frame
constexpr std::size_t kListRowsShown = 10;                 // more rows scroll

// A list in the box's List element: a radio list or a plain one chooses one row, a check list
// (or --multiple) ticks rows with check boxes; the columns but the check or radio list's mark
// column and the hidden ones, side by side under their header.
void plan_list(const ZenityRequest& z, std::string& m, ZenityPlan& plan) {
  if (z.columns.empty()) throw ZenityUsageError("No column titles specified for List dialog.");
  const bool marked = z.checklist || z.radiolist;
  const bool multi = z.checklist || (z.multiple && !z.radiolist);
  const std::size_t width = z.columns.size();
  std::size_t print = marked ? 2 : 1;  // zenity prints the first column after the marks
  bool print_all = false;
  if (z.print_column) {
    if (lower(*z.print_column) == "all") print_all = true;
    else if (!whole_number(*z.print_column, print) || print == 0) print = marked ? 2 : 1;
  }
  if (z.separator) plan.separator = *z.separator;
  const std::vector<std::size_t> hidden = hidden_columns(z);
  std::vector<std::size_t> shown;  // 0-based
  for (std::size_t c = marked ? 1 : 0; c < width; ++c)
    if (std::find(hidden.begin(), hidden.end(), c + 1) == hidden.end()) shown.push_back(c);
  std::string items, chosen;
  for (std::size_t row = 0; row * width < z.rest.size(); ++row) {
    std::vector<std::string> cells(
        z.rest.begin() + std::ptrdiff_t(row * width),
        z.rest.begin() + std::ptrdiff_t(std::min(z.rest.size(), (row + 1) * width)));
    cells.resize(width);
    if (marked && lower(cells[0]) == "true" && (multi || chosen.empty()))
      chosen += (chosen.empty() ? "" : ",") + std::to_string(row);
    if (row > 0) items += '|';
    for (std::size_t k = 0; k < shown.size(); ++k)
      items += (k == 0 ? "" : z.hide_header ? "  " : ";") + list_cell(cells[shown[k]]);
    std::string printed;
    if (print_all) {
      for (std::size_t c = marked ? 1 : 0; c < width; ++c)
        printed += (c > (marked ? 1u : 0u) ? plan.separator : "") + cells[c];
    } else if (print <= width) {
      printed = cells[print - 1];
    }
    plan.rows.push_back({printed});
  }
  std::string header;
  for (std::size_t k = 0; k < shown.size(); ++k)
    header += (k ? "|" : "") + list_cell(z.columns[shown[k]]);
  const int list_width = std::clamp(int(std::max<std::size_t>(shown.size(), 1)) * kListColumnWidth,
                                    kListLeastWidth, kListMostWidth);
  const std::size_t in_view = std::clamp<std::size_t>(plan.rows.size(), 3, kListRowsShown);
  plan.list = "list";
  m = without_tag_starts(m) + "\n<Obj List Name='list' Items='" + items + "'" +
      (z.hide_header || header.empty() ? "" : " Columns='" + header + "'") + " Multi='" +
      (multi ? "1" : "0") + "' Value='" + (chosen.empty() && !multi ? "-1" : chosen) + "' Width='" +
      std::to_string(list_width) + "' Height='" +
      std::to_string(kListFrameHeight + int(in_view) * kListRowHeight) + "'>";
}

// zenity's forms values: a text split at every '|' (an empty text has none).
std::vector<std::string> split_bars(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    out.push_back(text.substr(start, bar - start));
  out.push_back(text.substr(start));
  return out;
}

// The nth list (or drop-down) field's values: the nth --list-values (--combo-values), none
// when there are fewer.
std::vector<std::string> nth_values(const std::vector<std::string>& all, std::size_t nth) {
  return nth < all.size() ? split_bars(all[nth]) : std::vector<std::string>{};
}

// The header of a forms list without --column-values: zenity shows this word in every
// language, untranslated.
constexpr const char* kFormsListHeader = "column";
// What zenity prints for a cell a short last row of a forms list lacks (C's word for none).
constexpr const char* kMissingCell = "(null)";

// A list field of a form, as zenity 3.44 makes it: the columns of the first --column-values
// ("column" without any), its values filling the rows across them. With column values, every
// list after the first takes its own values as its columns (zenity's way): one row holding
// them all. zenity chooses the first row when the list first takes the focus; a chosen row
// prints its cells run together, each followed by a comma when another field follows.
std::string forms_list(const ZenityRequest& z, std::size_t nth, bool last, const std::string& name,
                       ZenityOutputField& field) {
  const std::vector<std::string> values = nth_values(z.list_values, nth);
  std::vector<std::string> columns = z.column_values.empty() ? std::vector<std::string>{}
                                     : nth == 0              ? split_bars(z.column_values.front())
                                                             : values;
  if (columns.empty()) columns.push_back(kFormsListHeader);
  std::string items, header;
  for (std::size_t at = 0; at < values.size(); at += columns.size()) {
    std::string shown, printed;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const bool there = at + c < values.size();  // a short last row's cells are empty
      const std::string cell = there ? values[at + c] : "";
      shown += (c == 0 ? "" : z.show_header ? ";" : "  ") + list_cell(cell);
      printed += (there ? cell : kMissingCell) + (last ? "" : ",");
    }
    items += (at ? "|" : "") + shown;
    field.rows.push_back(printed);
  }
  for (std::size_t c = 0; c < columns.size(); ++c) header += (c ? "|" : "") + list_cell(columns[c]);
  field.kind = ZenityOutputField::Kind::List;
  field.first_row_on_focus = true;
  const int width =
      std::clamp(int(columns.size()) * kListColumnWidth, kFormFieldWidth, kListMostWidth);
  const std::size_t in_view = std::clamp<std::size_t>(field.rows.size(), 3, kListRowsShown);
  return "<Obj List Name='" + name + "' Items='" + items + "'" +
         (z.show_header ? " Columns='" + header + "'" : "") + " Multi='0' Value='-1' Width='" +
         std::to_string(width) + "' Height='" +
         std::to_string(kListFrameHeight + int(in_view) * kListRowHeight) + "'>";
}

// A form: one line per field, its label, then its text, password, drop-down or list field.
// An untouched drop-down prints a blank, as zenity's does.
void plan_forms(const ZenityRequest& z, std::string& m, ZenityPlan& plan) {
  std::string text = without_tag_starts(m);
  std::size_t lists = 0, combos = 0;
  for (std::size_t i = 0; i < z.fields.size(); ++i) {
    const ZenityField& f = z.fields[i];
    const std::string name = "field" + std::to_string(i + 1);
    ZenityOutputField field(name, "", ZenityOutputField::Kind::Text);
    std::string tag;
    switch (f.kind) {
      case ZenityField::Kind::Entry: tag = text_field_tag(name, kFormFieldWidth); break;
      case ZenityField::Kind::Password:
        tag = password_field_tag(name, kFormFieldWidth);
        field.kind = ZenityOutputField::Kind::Password;
        break;
      case ZenityField::Kind::Combo:
        field.kind = ZenityOutputField::Kind::Combo;
        field.rows = nth_values(z.combo_values, combos++);
        tag = combo_tag(name, field.rows, -1, false, kFormFieldWidth);
        break;
      case ZenityField::Kind::List:
        tag = forms_list(z, lists++, i + 1 == z.fields.size(), name, field);
        break;
      case ZenityField::Kind::Calendar:
        throw ZenityRefusal("forms: --add-calendar needs a calendar, which the box lacks");
    }
    text += "\n" + without_tag_starts(f.label) + " " + tag;
    plan.fields.push_back(std::move(field));
  }
  m = text;
  if (z.separator) plan.separator = *z.separator;
}

// The text of a file (read by the command into --text, as it is) in the box; with --checkbox a
// check box under it.
void plan_text_info(const ZenityRequest& z, std::string& m, ZenityPlan& plan) {
  if (z.editable) throw ZenityRefusal("--editable: the box shows a text, it cannot edit one");
  if (z.html || z.url) throw ZenityRefusal("--html and --url need a web view, which the box lacks");
  if (!z.checkbox) {
    plan.box.no_markup = true;
    return;
  }
  m = without_tag_starts(m) + "\n<Obj Check Name='agree' Value='0'> " +
      without_tag_starts(*z.checkbox);
  plan.agreement = "agree";
}

constexpr int kTextInfoWidth = 480;

// The percentage on a progress bar of the box, set from standard input while the box is open.
constexpr int kProgressWidth = 250;

void plan_progress(const ZenityRequest& z, std::string& m, ZenityPlan& plan) {
  const int start = std::clamp(z.percentage.value_or(0), 0, 100);
  plan.progress = "percent";
  plan.progress_tag = "<Obj Progress Name='percent' Value='" +
                      std::to_string(z.pulsate ? -1 : start) + "' Width='" +
                      std::to_string(kProgressWidth) + "'>";
  m = without_tag_starts(m) + "\n" + plan.progress_tag;
  plan.pulsate = z.pulsate;
  plan.time_remaining = z.time_remaining;
  plan.auto_close = z.auto_close;
  plan.auto_kill = z.auto_kill;
  plan.box.listen = true;
}

}  // namespace

ZenityPlan plan_zenity(const ZenityRequest& z, const Request& base) {
  if (never_shown(z.kind))
    throw ZenityRefusal(std::string("--") + std::string(zenity_kind_option(z.kind)) +
                        " is a dialog this tool does not show");
  const KindDefaults* d = defaults_of(z.kind);
  if (!d)
    throw ZenityRefusal(std::string("--") + std::string(zenity_kind_option(z.kind)) +
                        " cannot be shown yet");
  ZenityPlan plan;
  plan.box = base;
  Request& box = plan.box;
  box.output = OutputMode::None;
  box.exit_codes_zenity = true;
  box.title = z.title.value_or(said(d->title));
  box.icon = d->icon;
  if (z.icon_name) apply_icon(*z.icon_name, box);
  if (z.width && *z.width >= 25 && !z.no_wrap) box.width = std::min(*z.width, 16384);
  if (z.attach) {
    char* end = nullptr;
    const unsigned long long id = std::strtoull(z.attach->c_str(), &end, 0);
    if (end && *end == '\0') box.attach = id;
  }
  std::string m = message_of(z, d);
  switch (z.kind) {
    case K::Entry: plan_entry(z, m, plan); break;
    case K::Forms: plan_forms(z, m, plan); break;
    case K::List: plan_list(z, m, plan); break;
    case K::Progress: plan_progress(z, m, plan); break;
    case K::Password: plan_password(z, m, plan); break;
    case K::Scale: plan_scale(z, m, plan); break;
    case K::TextInfo:
      plan_text_info(z, m, plan);
      if (!box.width && !z.no_wrap) box.width = kTextInfoWidth;
      break;
    default: box.no_markup = true; break;  // a message: the text exactly as it stands
  }
  std::string text = lf_to_crlf(m);
  box.text_faces = take_faces(text);
  if (code_points(text) > kMostMessageChars)
    throw ZenityRefusal("the dialog's text and rows take " + std::to_string(code_points(text)) +
                        " characters; a box's message holds at most " +
                        std::to_string(kMostMessageChars));
  box.text = std::move(text);
  if (z.kind != K::Password) plan.prints_on_timeout = !plan.fields.empty() || !plan.rows.empty();
  plan_buttons(z, plan);
  // OK waits for 100: until then Enter presses Cancel.
  if (z.kind == K::Progress && !z.no_cancel)
    box.default_button = position_value(position_of(plan.buttons, Role::Cancel, 1));
  return plan;
}

ZenityProgressLine read_progress_line(std::string_view line) {
  ZenityProgressLine out;
  if (!line.empty() && line[0] == '#') {
    std::size_t start = 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    out.text = std::string(line.substr(start));
    return out;
  }
  if (line.empty() || line[0] < '0' || line[0] > '9') return out;
  std::string number;
  for (char c : line)
    if ((c >= '0' && c <= '9') || c == '.' || c == ',') number += c;
  // As a C number whatever the locale: from_chars stops at the first character it cannot take.
  double v = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec == std::errc{} && std::isfinite(v)) out.percentage = std::clamp(v, 0.0, 100.0);
  return out;
}

std::string progress_message(const ZenityPlan& plan, const std::string& line) {
  return lf_to_crlf(without_tag_starts(expand_tabs(line)) + "\n" + plan.progress_tag);
}

std::string time_remaining_line(double seconds_so_far, double percentage) {
  if (!(percentage > 0) || !(seconds_so_far >= 0)) return {};
  const double left = seconds_so_far / percentage * (100 - std::min(percentage, 100.0));
  const long long s = std::llround(std::min(left, 359999.0));
  char clock[32];
  std::snprintf(clock, sizeof clock, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return said(kLabels.time_remaining) + " " + clock;
}

ZenityProgressStep progress_step(const ZenityPlan& plan, std::string_view line) {
  ZenityProgressStep step;
  const ZenityProgressLine p = read_progress_line(line);
  if (p.text) step.message = progress_message(plan, *p.text);
  if (!p.percentage) return step;
  if (!plan.pulsate) step.bar = *p.percentage;
  step.finished = *p.percentage >= 100;
  step.close = step.finished && plan.auto_close;
  return step;
}

ZenityProgressStep progress_end(const ZenityPlan& plan) {
  ZenityProgressStep step;
  step.bar = 100;
  step.finished = true;
  step.close = plan.auto_close;
  return step;
}

std::int32_t zenity_button_result(const ZenityPlan& plan, int position) {
  static constexpr std::int32_t kResults[3][3] = {{1, 0, 0}, {1, 2, 0}, {6, 7, 2}};
  const std::size_t n = plan.buttons.size();
  if (n < 1 || n > 3 || position < 1 || position > int(n)) return 0;
  return kResults[n - 1][position - 1];
}

namespace {

// What a field prints: its text, or the chosen row of a list or drop-down. A drop-down with
// none chosen prints what was typed into it, or a blank (zenity's); a list prints nothing.
std::string field_output(const ZenityOutputField& f, const ZenityClose& close, std::size_t i) {
  using Kind = ZenityOutputField::Kind;
  if (f.kind != Kind::List && f.kind != Kind::Combo) return close.values[i];
  const int row = i < close.rows.size() ? close.rows[i] : -1;
  if (row >= 0 && std::size_t(row) < f.rows.size()) return f.rows[std::size_t(row)];
  if (f.kind == Kind::List) return "";
  return f.edit ? close.values[i] : " ";
}

}  // namespace

ZenityOutcome zenity_outcome(const ZenityPlan& plan, const ZenityClose& close) {
  auto print_values = [&] {
    std::string out;
    if (!plan.rows.empty()) {
      bool first = true;
      for (std::size_t i = 0; i < plan.rows.size() && i < close.values.size(); ++i)
        if (close.values[i] == "1") {
          out += (first ? "" : plan.separator) + plan.rows[i].printed;
          first = false;
        }
      return first ? std::string() : out + "\n";  // no row chosen: nothing at all
    }
    for (std::size_t i = 0; i < plan.fields.size() && i < close.values.size(); ++i)
      out += (i ? plan.separator : "") + field_output(plan.fields[i], close, i);
    return plan.fields.empty() ? std::string() : out + "\n";
  };
  if (close.timed_out)
    return {plan.prints_on_timeout ? print_values() : std::string(), plan.timeout_status};
  if (close.escape) return {"", kZenityCancel};
  for (std::size_t i = 0; i < plan.buttons.size(); ++i) {
    if (zenity_button_result(plan, int(i + 1)) != close.result) continue;
    const ZenityButton& b = plan.buttons[i];
    if (b.role == Role::Ok && plan.agreement &&
        (close.values.empty() || close.values.back() != "1"))
      return {"", kZenityCancel};  // zenity's OK waits for the tick
    if (b.role == Role::Ok) return {print_values(), kZenityOk};
    if (b.role == Role::Extra) return {b.label + "\n", kZenityCancel};
    return {"", kZenityCancel};
  }
  return {"", kZenityCancel};  // the title bar's close button
}

}  // namespace vlcli
