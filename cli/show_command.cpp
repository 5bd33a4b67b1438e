// vlmsg show: one box through the public vlMsgInput, driven by a user (SDL window) or by an
// input script (headless), and its outcome as JSON.
//
// Decisions of this tool:
// - The box is always shown modally, also when a stored control says ShowModal False: the
//   tool waits for the box and reports its outcome.
// - With a real window (SDL back end) the user drives the box; --input and --input-file are
//   bad usage there (exit 2), --screen is ignored with a note on standard error.
// - Headless, when the input script has run out and --close-on rules are given, the virtual
//   clock keeps running (up to one virtual hour) so that a countdown can close the box.
// - A script command whose target is not in the box (no element of that name, a hidden
//   button) stops the script: the message names the line, nothing is printed, exit 2.
// - The escape button defaults to the set's cancelling answer, not to the first button.
// - A button pressed while the pointer is over it closes with the reason "button"; pressed
//   any other way (Enter, Esc, Space, an access key) with "key".
// - A --listen command that cannot be carried out is reported on standard error and skipped;
//   the box stays open. Headless, the virtual clock follows the real one while the tool
//   listens, so counters and a timeout run as they would on a desktop.
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "box_driver.h"
#include "box_setup.h"
#include "commands.h"
#include "host/headless/headless_host.h"
#include "host/host.h"
#include "host/system/app_info.h"
#include "host/system/environment.h"
#include "input_script.h"
#include "msgbox/box_view.h"
#include "msgbox/element_kinds.h"
#include "msgbox/frm_box.h"
#include "msgbox/vl_msg_input.h"
#include "report.h"
#include "request.h"
#include "show_options.h"
#include "title_room.h"
#include "tool_words.h"
#include "vorlane/msg_input.h"

namespace vlcli {

namespace {

using vl::host::HeadlessHost;

// Why the box has neither a display nor a terminal to go to.
std::string no_terminal_reason() {
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) return "no display and no terminal";
  ::close(fd);
  const char* term = vl::host::caller_env("TERM");
  return "no display, and the terminal's type (TERM=" + std::string(term ? term : "") +
         ") is unknown";
}

int not_shown(const Request& req, Report& report, const std::string& why) {
  report.errors = errors_shown();
  // Without the JSON the reports would be lost, and with them the reason.
  std::string line = why;
  if (req.output != OutputMode::Json)
    for (const std::string& e : report.errors)
      line += "; error " + report_line(e, user_reads_german());
  std::fprintf(stderr, "vlmsg: %s\n", line.c_str());
  report.sounds = sounds_played();
  if (req.output == OutputMode::Json) print_report(report);
  return req.exit_codes_zenity ? kExitZenityError : kExitNotShown;
}

// Ticked rows as "0,2".
std::string rows_text(const Json& rows) {
  std::string out;
  for (const Json& r : rows) out += (out.empty() ? "" : ",") + r.dump();
  return out;
}

// The chosen rows' texts on one line, separated by "|" as Items writes them: a "|" or "\"
// of a text keeps its backslash, so that the line splits back into the same texts.
std::string texts_line(const Json& texts) {
  std::string out;
  bool first = true;
  const auto add = [&](const std::string& t) {
    if (!first) out += '|';
    first = false;
    for (char c : t) {
      if (c == '|' || c == '\\') out += '\\';
      out += c == '\n' || c == '\r' ? ' ' : c;
    }
  };
  if (texts.is_string()) add(texts.get<std::string>());
  if (texts.is_array())
    for (const Json& t : texts) add(t.get<std::string>());
  return out;
}

// A box closed from its title bar (or by Ctrl+C) gave no answer: nothing is printed,
// so that a script reading the first line never takes an empty line for a caption.
void print_text(const Report& r, const std::vector<vl::ElementKind>& kinds) {
  if (r.reason && (*r.reason == "title-bar" || *r.reason == "interrupt")) return;
  std::string out = r.button.value_or("") + "\n";
  std::vector<std::size_t> next(vl::element_kind_rows().size(), 0);
  for (const vl::ElementKind kind : kinds) {
    const std::size_t k = vl::element_kind_index(kind);
    if (k >= next.size() || next[k] >= r.values.of(k).size()) continue;
    const NamedValue& v = r.values.of(k)[next[k]++];
    std::string value = v.value.is_boolean()  ? (v.value.get<bool>() ? "1" : "0")
                        : v.value.is_string() ? v.value.get<std::string>()
                                              : v.value.dump();
    if (v.value.is_array()) value = rows_text(v.value);
    out += v.name + "=" + value + "\n";
    if (v.has_text) out += v.name + ".text=" + texts_line(v.text) + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

// Markup mistakes go to standard error, one line each, before the box is shown; a plain text
// has no tags to be mistaken. Returns whether there were any.
bool report_markup_mistakes(const Request& req, const std::string& text) {
  if (req.no_markup) return false;
  const std::vector<vorlane::MarkupDiagnostic> found = vorlane::CheckMarkup(text);
  for (const vorlane::MarkupDiagnostic& d : found)
    std::fprintf(stderr, "vlmsg: %s\n", markup_line(d.line, d.column, d.message).c_str());
  return !found.empty();
}

int zenity_status(const Report& r) {
  if (r.reason && *r.reason == "timeout") return 5;
  return r.result == 1 || r.result == 6 ? 0 : 1;
}

}  // namespace

int run_request(const Request& req, const RunSettings& settings) {
  // Everything that can be bad usage is found before anything is shown.
  std::optional<std::string> text = req.text;
  if (req.text_file)
    text = lf_to_crlf(drop_last_line_end(read_input(*req.text_file, "--text-file")));
  std::vector<ScriptCommand> script;
  if (req.input) script = parse_script(*req.input);
  if (req.input_file) script = parse_script(read_input(*req.input_file, "--input-file"));
  require_file(req.properties, "--properties");
  require_file(req.icon_file, "--icon");
  require_file(req.sound, "--sound");
  require_folder_of(req.render, "--render");
  ButtonPlan plan = plan_buttons(req);

  // An input script drives the headless back end, also without a display in a terminal.
  const bool scripted = req.input || req.input_file;
  if (req.headless || (scripted && !vl::host::display_present()))
    vl::host::choose_backend("headless");
  if (req.tty) vl::host::choose_backend("tty");
  vl::host::host();
  listen_for_reports();
  HeadlessHost* hs = vl::host::headless();
  if (req.tty && !vl::host::on_terminal())
    throw UsageError("--tty: the process has no terminal (/dev/tty) of a known type");
  const char* asked = vl::host::caller_env("VL_BACKEND");
  if (hs && !req.headless && !scripted && !(asked && std::string_view(asked) == "headless"))
    std::fprintf(stderr, "vlmsg: %s: the box is on the virtual screen only, nobody can answer it\n",
                 no_terminal_reason().c_str());
  if (!hs && (req.input || req.input_file))
    throw UsageError(
        "--input needs the headless back end: a display is there, so the box is a real window that "
        "the user drives; add --headless to drive it by script");
  if (req.screen_width) {
    if (hs) hs->set_screen(*req.screen_width, *req.screen_height);
    else
      std::fprintf(stderr, "vlmsg: %s\n",
                   tool_line("--screen applies to the headless back end only; ignored").c_str());
  }

  vorlane::vlMsgInput box;
  Report failed;
  if (req.properties && !box.LoadProperties(*req.properties, req.control.value_or("")))
    return not_shown(req, failed, "cannot read a control from '" + *req.properties + "'");
  apply_properties(req, box);
  if (report_markup_mistakes(req, text.value_or(box.Text())) && req.strict)
    throw UsageError("--strict: the text has markup mistakes (above); no box is shown");

  vorlane::ShowArgs args;
  args.sText = text;
  args.sTitle = req.title;
  if (!args.sTitle && box.Title().empty()) args.sTitle = kDefaultTitle;
  args.eButtons = req.buttons;
  args.eButtonDef = req.default_button;
  args.eButtonEsc = req.escape_button.value_or(cancelling_escape(req.buttons));
  args.captions = shown_captions(req, plan);
  // A right-to-left language mirrors the box; the captions are the plan's all the same.
  if (plan.right_to_left) args.language = "auto";
  args.plain = req.no_markup;
  args.focus = req.focus;
  args.eIcons = req.icon;
  if (req.icon_file) {
    args.oIcon = vorlane::LoadPicture(*req.icon_file);
    if (!args.oIcon)
      return not_shown(req, failed,
                       "--icon: '" + *req.icon_file + "' is no picture that can be read");
  }
  if (req.sound) args.eSound = *req.sound;
  args.parent = req.attach;

  auto* control = static_cast<vl::vlMsgInputControl*>(box.native_control());
  control->wrap_width = float(req.width.value_or(0));
  // A box drawn in pixels is as wide as its title in a window manager's title bar, unless
  // --width asks for a narrower one; the terminal's box has its title in its own frame.
  if (!vl::host::on_terminal()) {
    const std::string title = args.sTitle.value_or(box.Title());
    int least = title_room(title.empty() ? vl::host::App().EXEName : title);
    if (req.width) least = std::min(least, *req.width);
    control->least_width = float(least);
  }
  control->text_faces = req.text_faces;
  std::unique_ptr<BoxDriver> driver =
      make_box_driver(req, settings, std::move(script), box, hs, std::move(plan));
  BoxDriver& session = *driver;
  control->BoxComposed = [&session](vl::frmBox& b) { session.on_composed(vl::BoxView(b)); };
  box.TimerEvent = [&session](const std::string& name, double value) {
    session.on_timer_event(name, value);
  };

  session.start_clock();
  const std::int32_t result = box.Show(args);
  control->BoxComposed = nullptr;

  if (session.usage_error()) {
    std::fprintf(stderr, "vlmsg: %s\n", tool_line(*session.usage_error()).c_str());
    return kExitUsage;
  }
  if (session.script_error()) {
    std::fprintf(stderr, "vlmsg: %s\n", session.script_error()->c_str());
    return kExitUsage;
  }
  if (session.write_error()) {
    std::fprintf(stderr, "vlmsg: %s\n", session.write_error()->c_str());
    return kExitNotShown;
  }
  Report& report = session.report();
  report.result = result;
  if (!session.composed()) return not_shown(req, report, "the box could not be shown");
  if (!report.open) report.values = values_of_finished_box();
  report.errors = errors_shown();
  report.sounds = sounds_played();
  session.finish();
  if (settings.outcome) *settings.outcome = report;
  if (req.output == OutputMode::Json) print_report(report);
  else if (req.output == OutputMode::Text) print_text(report, session.element_kinds());
  // Without the JSON the error reports would reach nobody on a headless run.
  if (req.output != OutputMode::Json) {
    const bool german = user_reads_german();
    for (const std::string& e : report.errors)
      std::fprintf(stderr, "vlmsg: error %s\n", report_line(e, german).c_str());
  }
  if (report.open) return kExitStillOpen;
  // As the shells report a command ended by SIGINT, so that "set -e" scripts stop.
  if (report.reason && *report.reason == "interrupt") return kExitInterrupted;
  if (req.exit_codes_zenity) return zenity_status(report);
  // An exit status holds 0 to 255: any other result exits 255.
  if (req.exit_result) return result >= 0 && result <= 255 ? result : 255;
  return kExitOk;
}

int report_usage_errors(const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& e) {
    std::fprintf(stderr, "vlmsg: %s\n", tool_line(e.what()).c_str());
    return kExitUsage;
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "vlmsg: %s\n", e.what());
    return kExitUsage;
  }
}

int cmd_show(const Args& args) {
  return report_usage_errors([&] {
    Request req = parse_request(args);
    if (req.help) {
      std::fputs(show_help().c_str(), stdout);
      return kExitOk;
    }
    return run_request(req, {});
  });
}

}  // namespace vlcli
