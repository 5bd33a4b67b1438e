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
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "commands.h"
#include "host/headless/headless_host.h"
#include "host/scale.h"
#include "host/host.h"
#include "input_script.h"
#include "msgbox/frm_box.h"
#include "msgbox/vl_msg_input.h"
#include "report.h"
#include "request.h"
#include "vorlane/msg_input.h"

namespace vlcli {

namespace {

namespace fs = std::filesystem;
using vl::host::HeadlessHost;

constexpr std::uint64_t kIdleStepMs = 1000;
// Counter events kept for the report; later ones are only counted (events_dropped).
constexpr std::size_t kMaxEvents = 100000;
constexpr std::uint64_t kIdleLimitMs = 3600 * 1000;

std::string read_input(const std::string& path, const char* option) {
  if (path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw UsageError(std::string(option) + ": no such file '" + path + "'");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError(std::string(option) + ": cannot read '" + path + "'");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void require_file(const std::optional<std::string>& path, const char* option) {
  std::error_code ec;
  if (path && !fs::is_regular_file(*path, ec)) throw UsageError(std::string(option) + ": no such file '" + *path + "'");
}

void require_folder_of(const std::optional<std::string>& path, const char* option) {
  if (!path) return;
  const fs::path parent = fs::path(*path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw UsageError(std::string(option) + ": no folder '" + parent.string() + "' to write '" + *path + "' into");
}

// A script command that cannot be carried out in the box as it is.
struct ScriptRunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int mouse_bit(MouseButton b) {
  switch (b) {
    case MouseButton::Right: return vl::host::mouse::Right;
    case MouseButton::Middle: return vl::host::mouse::Middle;
    case MouseButton::Left: break;
  }
  return vl::host::mouse::Left;
}

bool same_value(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// One run of the box: the hooks on the control and the script actions share this state.
class Session {
 public:
  Session(const Request& req, const RunSettings& settings, std::vector<ScriptCommand> script,
          vorlane::vlMsgInput& api, HeadlessHost* hs)
      : m_req(req), m_settings(settings), m_script(std::move(script)), m_api(api), m_hs(hs) {}

  // Event times count from here: the counters start during the first composition pass, before
  // the box reports itself composed.
  void start_clock() { m_t0 = vl::host::host().now_ms(); }

  void on_composed(vl::frmBox& box) {
    m_box = &box;
    m_composed = true;
    for (int i = 1; i <= 3; ++i) watch_button(box.button(i));
    for (const vl::BoxTimer& t : box.markup().Timers) m_report.timers.push_back({t.Name, number_json(t.Value)});
    if (m_req.layout) m_report.layout = layout_of(box);
    std::optional<std::string> png = m_req.render;
    if (!png && m_hs && m_settings.headless_render) png = m_settings.headless_render;
    if (png) write_box(*png, "--render");
    if (!m_hs) return;
    for (std::size_t i = 0; i < m_script.size(); ++i) m_hs->script([this, i] { run_command(m_script[i]); });
    m_hs->script([this] { script_ended(); });
  }

  void on_timer_event(const std::string& name, double value) {
    // The first events are kept; a counter running for hours only counts the rest.
    if (m_report.events.size() < kMaxEvents) m_report.events.push_back({name, value, vl::host::host().now_ms() - m_t0});
    else ++m_report.events_dropped;
    if (box_open()) {
      const auto& timers = m_box->markup().Timers;
      for (std::size_t k = 0; k < timers.size() && k < m_report.timers.size(); ++k)
        m_report.timers[k].value = number_json(timers[k].Value);
    }
    for (const CloseRule& rule : m_req.close_on) {
      if (rule.name == name && same_value(value, rule.value)) {
        m_api.CloseBox(rule.result);
        break;
      }
    }
  }

  bool composed() const { return m_composed; }
  const std::optional<std::string>& script_error() const { return m_script_error; }
  // A picture that could not be written (nothing of it is left on the disk).
  const std::optional<std::string>& write_error() const { return m_write_error; }
  Report& report() { return m_report; }

 private:
  bool box_open() const { return m_box && vl::open_box() == m_box; }

  void watch_button(vl::ctlButton& b) {
    auto inner = b.Click;
    b.Click = [this, &b, inner] {
      m_report.button = b.Caption();
      if (inner) inner();
    };
  }

  void write_box(const std::string& path, const char* what) {
    try {
      // As the box looks on this display: enlarged by its scale (VL_SCALE on a headless run).
      vl::write_png(vl::host::scale_picture(m_box->render(true), vl::host::display_scale()), path);
    } catch (const std::exception& e) {
      m_write_error = std::string(what) + ": cannot write '" + path + "': " + e.what();
    }
  }

  void run_command(const ScriptCommand& c) {
    if (m_stopped || !box_open()) return;
    try {
      execute(c);
    } catch (const ScriptRunError& e) {
      m_script_error = "input line " + std::to_string(c.line) + ": " + e.what() + " in '" + c.source + "'";
      m_stopped = true;
    }
  }

  vl::host::Point client_point(int x, int y) const { return m_hs->to_screen(*m_box, {x, y}); }

  vl::host::Point target_point(const ScriptTarget& t) {
    using Kind = ScriptTarget::Kind;
    if (t.kind == Kind::Point) return client_point(t.x, t.y);
    if (t.kind == Kind::Button) {
      vl::ctlButton& b = m_box->button(t.button);
      if (!b.Visible()) throw ScriptRunError("button CB" + std::to_string(t.button) + " is not shown in this box");
      return m_hs->center_of(b);
    }
    const vl::ElementKind kind = t.kind == Kind::Check    ? vl::ElementKind::Check
                                 : t.kind == Kind::Option ? vl::ElementKind::Option
                                                          : vl::ElementKind::Text;
    int seen = 0;
    for (const vl::BoxElement& e : m_box->markup().Objs)
      if (e.Control && e.Kind == kind && e.Name == t.name && ++seen == t.nth) return m_hs->center_of(*e.Control);
    const char* word = t.kind == Kind::Check ? "check" : t.kind == Kind::Option ? "option" : "text";
    std::string which = std::string(word) + ":" + t.name + (t.nth > 1 ? "#" + std::to_string(t.nth) : "");
    throw ScriptRunError("the box has no element " + which);
  }

  void execute(const ScriptCommand& c) {
    using Op = ScriptCommand::Op;
    switch (c.op) {
      case Op::Wait: m_hs->advance(c.ms); break;
      case Op::Move: m_hs->move(client_point(c.x, c.y)); break;
      case Op::Press:
        if (c.has_point) m_hs->move(client_point(c.x, c.y));
        m_hs->press(mouse_bit(c.button));
        break;
      case Op::Release: m_hs->release(mouse_bit(c.button)); break;
      case Op::Click: m_hs->click(target_point(c.target)); break;
      case Op::Key: m_hs->key(c.key.vkey, c.key.modifiers); break;
      case Op::Type: m_hs->type(c.text); break;
      case Op::Close: m_box->request_close(); break;
      case Op::Render: {
        const fs::path parent = fs::path(c.text).parent_path();
        std::error_code ec;
        if (!parent.empty() && !fs::is_directory(parent, ec))
          throw ScriptRunError("no folder '" + parent.string() + "' to write into");
        write_box(c.text, ("input line " + std::to_string(c.line) + ": render").c_str());
        if (m_write_error) m_stopped = true;
        break;
      }
    }
  }

  // The last action of the script: the box is still open, unless a countdown may close it.
  void script_ended() {
    if (m_stopped || !box_open()) return;
    if (!m_req.close_on.empty() && m_idle_ms < kIdleLimitMs) {
      m_idle_ms += kIdleStepMs;
      m_hs->advance(kIdleStepMs);
      if (box_open()) m_hs->script([this] { script_ended(); });
      return;
    }
    m_report.values = values_of_open_box(*m_box);
    m_report.open = true;
  }

  const Request& m_req;
  const RunSettings& m_settings;
  std::vector<ScriptCommand> m_script;
  vorlane::vlMsgInput& m_api;
  HeadlessHost* m_hs;
  vl::frmBox* m_box = nullptr;  // valid while the control holds the box, that is during Show
  bool m_composed = false;
  bool m_stopped = false;
  std::uint64_t m_t0 = 0;
  std::uint64_t m_idle_ms = 0;
  std::optional<std::string> m_script_error;
  std::optional<std::string> m_write_error;
  Report m_report;
};

std::string drop_last_line_end(std::string s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

void apply_properties(const Request& req, vorlane::vlMsgInput& box) {
  box.SetShowModal(true);
  if (req.scheme) box.SetColorStyle(*req.scheme);
  if (req.font) {
    auto f = std::make_shared<vorlane::Font>();
    f->Name = req.font->name;
    f->Size = req.font->size;
    f->Weight = req.font->bold ? 700 : 400;
    f->Italic = req.font->italic;
    box.SetFont(f);
  }
  if (req.fore_color) box.SetForeColor(*req.fore_color);
  if (req.back_color) box.SetBackColor(*req.back_color);
  if (req.no_sound) box.SetPlaySound(false);
  if (req.no_close) box.SetAllowClose(false);
}

int not_shown(Report& report, const std::string& why) {
  std::fprintf(stderr, "vlmsg: %s\n", why.c_str());
  report.errors = errors_shown();
  report.sounds = sounds_played();
  print_report(report);
  return kExitNotShown;
}

}  // namespace

int run_request(const Request& req, const RunSettings& settings) {
  // Everything that can be bad usage is found before anything is shown.
  std::optional<std::string> text = req.text;
  if (req.text_file) text = lf_to_crlf(drop_last_line_end(read_input(*req.text_file, "--text-file")));
  std::vector<ScriptCommand> script;
  if (req.input) script = parse_script(*req.input);
  if (req.input_file) script = parse_script(read_input(*req.input_file, "--input-file"));
  require_file(req.properties, "--properties");
  require_file(req.icon_file, "--icon");
  require_file(req.sound, "--sound");
  require_folder_of(req.render, "--render");

  if (req.headless) vl::host::choose_backend("headless");
  vl::host::host();
  listen_for_reports();
  HeadlessHost* hs = vl::host::headless();
  if (!hs && (req.input || req.input_file))
    throw UsageError("--input needs the headless back end: a display is there, so the box is a real window that "
                     "the user drives; add --headless to drive it by script");
  if (req.screen_width) {
    if (hs) hs->set_screen(*req.screen_width, *req.screen_height);
    else std::fprintf(stderr, "vlmsg: --screen applies to the headless back end only; ignored\n");
  }

  vorlane::vlMsgInput box;
  Report failed;
  if (req.properties && !box.LoadProperties(*req.properties, req.control.value_or("")))
    return not_shown(failed, "cannot read a control from '" + *req.properties + "'");
  apply_properties(req, box);

  vorlane::ShowArgs args;
  args.sText = text;
  args.sTitle = req.title;
  args.eButtons = req.buttons;
  args.eButtonDef = req.default_button;
  args.eButtonEsc = req.escape_button;
  args.eIcons = req.icon;
  if (req.icon_file) {
    args.oIcon = vorlane::LoadPicture(*req.icon_file);
    if (!args.oIcon) return not_shown(failed, "--icon: '" + *req.icon_file + "' is no picture that can be read");
  }
  if (req.sound) args.eSound = *req.sound;
  args.parent = req.attach;

  Session session(req, settings, std::move(script), box, hs);
  auto* control = static_cast<vl::vlMsgInputControl*>(box.native_control());
  control->BoxComposed = [&session](vl::frmBox& b) { session.on_composed(b); };
  box.TimerEvent = [&session](const std::string& name, double value) { session.on_timer_event(name, value); };

  session.start_clock();
  const std::int32_t result = box.Show(args);
  control->BoxComposed = nullptr;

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
  if (!session.composed()) return not_shown(report, "the box could not be shown");
  if (!report.open) report.values = values_of_finished_box();
  report.errors = errors_shown();
  report.sounds = sounds_played();
  print_report(report);
  if (report.open) return kExitStillOpen;
  // An exit status holds 0 to 255: any other result exits 255.
  if (req.exit_result) return result >= 0 && result <= 255 ? result : 255;
  return kExitOk;
}

int report_usage_errors(const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& e) {
    std::fprintf(stderr, "vlmsg: %s\n", e.what());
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
