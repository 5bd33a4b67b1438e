// vlmsg zenity: zenity's command line, its dialog shown as a box, its output and exit status.
// The same when the tool is started under the name `zenity` (a link put before zenity on the
// PATH). The tool's own options for driving and looks may stand before the word `zenity`:
//
//   vlmsg --headless --input "type Anna; key Enter" zenity --entry --text "Name?"
//
// so that a script written for zenity can run in a terminal (--tty) or in CI, its user played
// by an input script.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string_view>

#include "commands.h"
#include "msgbox/box_view.h"
#include "msgbox/element_kinds.h"
#include "report.h"
#include "zenity_dialog.h"

namespace vlcli {

namespace {

// The tool's own options that may stand before `zenity`, and whether each takes a value.
struct ToolOption {
  std::string_view name;
  bool takes_value;
};
constexpr ToolOption kToolOptions[] = {
    {"--headless", false},  {"--tty", false},       {"--screen", true},    {"--input", true},
    {"--input-file", true}, {"--render", true},     {"--scheme", true},    {"--font", true},
    {"--fore-color", true}, {"--back-color", true}, {"--no-sound", false}, {"--sound", true},
    {"--events", true},
};

const ToolOption* tool_option(std::string_view arg) {
  const std::string_view name = arg.substr(0, arg.find('='));
  for (const ToolOption& o : kToolOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// A form's list chooses its first row the first time it takes the focus with no row chosen,
// as zenity's does (so Down then chooses the second).
void choose_first_rows_on_focus(const ZenityPlan& plan, vl::BoxView& box) {
  auto waiting = std::make_shared<std::vector<std::string>>();
  for (const ZenityOutputField& f : plan.fields)
    if (f.first_row_on_focus && !f.rows.empty()) waiting->push_back(f.element);
  if (waiting->empty()) return;
  box.on_focus_moved([waiting, box]() mutable {
    const vl::BoxView::Focus focus = box.focus();
    if (focus.on != vl::BoxView::Focus::On::Element) return;
    const std::vector<vl::BoxView::Element> elements = box.elements();
    if (focus.index >= elements.size()) return;
    const vl::BoxView::Element& e = elements[focus.index];
    const auto it = std::find(waiting->begin(), waiting->end(), e.name);
    if (it == waiting->end()) return;
    waiting->erase(it);
    const auto* row = std::get_if<std::int32_t>(&e.value.Value);
    if (row && *row < 0) box.set_element(e.name, "0");
  });
}

// The text fields get their first text once the box is open (a text may hold any character,
// the quote that ends a tag's value included), and the first field has the keyboard focus with
// its text selected, as zenity's entry has: typing replaces it. A list has the focus, as
// zenity's has.
void fill_fields(const ZenityPlan& plan, vl::BoxView& box) {
  for (const ZenityOutputField& f : plan.fields)
    if (!f.initial.empty()) box.set_element(f.element, f.initial);
  choose_first_rows_on_focus(plan, box);
  if (!plan.fields.empty()) box.focus_element(plan.fields.front().element);
  if (plan.list) box.focus_element(*plan.list);  // the arrow keys move through its rows
}

// A list without rows among the arguments reads them from standard input, one cell a line,
// as zenity does (zenity adds them while its dialog is open; the box shows them all at once).
ZenityRequest with_rows_from_stdin(ZenityRequest z) {
  if (z.kind != ZenityKind::List || !z.rest.empty() || z.columns.empty()) return z;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    z.rest.push_back(line);
  }
  return z;
}

// A text info shows its file (standard input without one) as it is: the text read goes in
// as the dialog's text, without markup.
ZenityRequest with_text_from_file(ZenityRequest z) {
  if (z.kind != ZenityKind::TextInfo) return z;
  std::string text;
  if (z.filename) {
    std::ifstream in(*z.filename, std::ios::binary);
    if (!in) throw ZenityRefusal("--filename: cannot read '" + *z.filename + "'");
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  z.text = text;
  z.no_markup = true;
  return z;
}

vl::ElementKind kind_of(const ZenityOutputField& f) {
  switch (f.kind) {
    case ZenityOutputField::Kind::Password: return vl::ElementKind::Password;
    case ZenityOutputField::Kind::Slider: return vl::ElementKind::Slider;
    case ZenityOutputField::Kind::List: return vl::ElementKind::List;
    case ZenityOutputField::Kind::Combo: return vl::ElementKind::Combo;
    case ZenityOutputField::Kind::Text: break;
  }
  return vl::ElementKind::Text;
}

// The value of the element of that name as the dialog prints it: a list's or drop-down's the
// text it shows.
std::string value_of(const std::vector<NamedValue>& list, const std::string& name) {
  for (const NamedValue& v : list)
    if (v.name == name) {
      if (v.has_text) return v.text.is_string() ? v.text.get<std::string>() : std::string();
      if (v.value.is_boolean()) return v.value.get<bool>() ? "1" : "0";
      if (v.value.is_string()) return v.value.get<std::string>();
      if (v.value.is_number()) return std::to_string(std::llround(v.value.get<double>()));
    }
  return {};
}

// The row a single list or a drop-down of that name has chosen; -1 none (or no such field).
int row_of(const std::vector<NamedValue>& list, const std::string& name) {
  for (const NamedValue& v : list)
    if (v.name == name && v.value.is_number_integer()) return int(v.value.get<long long>());
  return -1;
}

// The rows a list of the box has chosen (a single list's row, a multi list's ticked rows).
std::vector<bool> chosen_rows(const Report& r, const std::string& name, std::size_t rows) {
  std::vector<bool> out(rows, false);
  for (const NamedValue& v : r.values.of(vl::element_kind_index(vl::ElementKind::List))) {
    if (v.name != name) continue;
    auto mark = [&](const Json& n) {
      if (n.is_number_integer() && n.get<long long>() >= 0 &&
          std::size_t(n.get<long long>()) < rows)
        out[std::size_t(n.get<long long>())] = true;
    };
    if (v.value.is_array())
      for (const Json& n : v.value) mark(n);
    else mark(v.value);
    break;
  }
  return out;
}

ZenityClose close_of(const ZenityPlan& plan, const Report& r) {
  ZenityClose c;
  c.result = r.result;
  c.timed_out = r.reason && *r.reason == "timeout";
  c.escape = r.escape;
  for (const ZenityOutputField& f : plan.fields) {
    const auto& values = r.values.of(vl::element_kind_index(kind_of(f)));
    c.values.push_back(value_of(values, f.element));
    c.rows.push_back(row_of(values, f.element));
  }
  if (plan.list) {
    const std::vector<bool> chosen = chosen_rows(r, *plan.list, plan.rows.size());
    for (bool on : chosen) c.values.push_back(on ? "1" : "0");
  }
  const auto& checks = r.values.of(vl::element_kind_index(vl::ElementKind::Check));
  if (plan.agreement) c.values.push_back(value_of(checks, *plan.agreement));
  return c;
}

// A progress dialog as it stands: its text and the bar's tag (with the faces of the text's
// markup until a '#' line replaces it), and when it started, for --time-remaining.
struct ProgressView {
  std::string message;
  std::vector<vl::FaceSpan> faces;
  std::string left;  // the time-remaining line, once there is one
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// A progress dialog carries out a step: the bar's value, the new text line (and the time left
// under the bar), OK enabled as the default once the work is done, the dialog closed as OK
// with --auto-close.
void follow_progress(const ZenityPlan& plan, const ZenityProgressStep& step, ProgressView& view,
                     vl::BoxView& box) {
  if (step.bar) box.set_element(*plan.progress, std::to_string(int(std::floor(*step.bar))));
  if (step.message) {
    view.message = *step.message;
    view.faces.clear();
  }
  const std::string before = view.left;
  if (plan.time_remaining && step.bar) {
    const std::chrono::duration<double> so_far = std::chrono::steady_clock::now() - view.start;
    if (std::string left = time_remaining_line(so_far.count(), *step.bar); !left.empty())
      view.left = std::move(left);
  }
  if (step.message || view.left != before)
    box.set_text(view.left.empty() ? view.message : view.message + "\r\n" + view.left, view.faces);
  if (!step.finished) return;
  box.set_button_enabled(1, true);
  box.make_default_button(1);
  if (step.close) box.press_button(1);
}

// OK of a progress dialog is disabled until its work is done.
void start_progress(const ZenityPlan& plan, vl::BoxView& box) {
  if (plan.progress) box.set_button_enabled(1, false);
}

// The Cancel button closed the dialog (not Esc, a timeout or the title bar).
bool cancelled(const ZenityPlan& plan, const ZenityClose& close) {
  if (close.timed_out || close.escape) return false;
  for (std::size_t i = 0; i < plan.buttons.size(); ++i)
    if (zenity_button_result(plan, int(i + 1)) == close.result)
      return plan.buttons[i].role == ZenityButton::Role::Cancel;
  return false;
}

int show_zenity(const Args& tool_args, const ZenityRequest& z);

int run_zenity(const Args& tool_args, const Args& zenity_args) {
  ZenityRequest z;
  try {
    z = parse_zenity(zenity_args);
  } catch (const ZenityUsageError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kZenityFailed;
  }
  if (z.help) {
    std::fputs(zenity_help(*z.help).c_str(), stdout);
    return kZenityOk;
  }
  if (z.version) {
    // The version of zenity whose dialogs this tool shows, for scripts that ask.
    std::puts("3.44.0");
    return kZenityOk;
  }
  try {
    return show_zenity(tool_args, z);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vlmsg zenity: %s\n", e.what());
    return kZenityFailed;
  }
}

int show_zenity(const Args& tool_args, const ZenityRequest& z) {
  return report_usage_errors([&] {
    const Request base = parse_request(tool_args);
    ZenityPlan plan;
    try {
      if (z.about) throw ZenityRefusal("--about is a dialog this tool does not show");
      plan = plan_zenity(with_text_from_file(with_rows_from_stdin(z)), base);
    } catch (const ZenityUsageError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return kZenityFailed;
    } catch (const ZenityRefusal& e) {
      std::fprintf(stderr, "vlmsg zenity: %s\n", e.what());
      return kZenityFailed;
    }
    Report outcome;
    RunSettings settings;
    settings.composed = [&plan](vl::BoxView& box) {
      fill_fields(plan, box);
      start_progress(plan, box);
    };
    settings.outcome = &outcome;
    ProgressView progress{plan.box.text.value_or(""), plan.box.text_faces};
    if (plan.progress) {
      settings.stdin_line = [&plan, &progress](const std::string& line, vl::BoxView& box) {
        follow_progress(plan, progress_step(plan, line), progress, box);
      };
      settings.stdin_end = [&plan, &progress](vl::BoxView& box) {
        follow_progress(plan, progress_end(plan), progress, box);
      };
    }
    const int status = run_request(plan.box, settings);
    if (status == kExitStillOpen || !outcome.reason) return status;
    const ZenityClose close = close_of(plan, outcome);
    const ZenityOutcome out = zenity_outcome(plan, close);
    std::fwrite(out.out.data(), 1, out.out.size(), stdout);
    if (plan.auto_kill && cancelled(plan, close)) ::kill(::getppid(), SIGHUP);
    return out.status;
  });
}

}  // namespace

int cmd_zenity(const Args& args) { return run_zenity({}, args); }

std::optional<int> zenity_after_tool_options(const Args& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "zenity")
      return run_zenity(Args(args.begin(), args.begin() + std::ptrdiff_t(i)),
                        Args(args.begin() + std::ptrdiff_t(i + 1), args.end()));
    const ToolOption* o = tool_option(args[i]);
    if (!o) return std::nullopt;
    if (o->takes_value && args[i].find('=') == std::string::npos) ++i;
  }
  return std::nullopt;
}

}  // namespace vlcli
