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
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <utility>

#include <poll.h>
#include <unistd.h>

#include "commands.h"
#include "host/headless/headless_host.h"
#include "host/host.h"
#include "host/scale.h"
#include "input_script.h"
#include "msgbox/element_kinds.h"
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
constexpr int kWatchMs = 50;  // how often values and standard input are looked at

std::string read_input(const std::string& path, const char* option) {
  if (path == "-")
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    throw UsageError(std::string(option) + ": no such file '" + path + "'");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError(std::string(option) + ": cannot read '" + path + "'");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void require_file(const std::optional<std::string>& path, const char* option) {
  std::error_code ec;
  if (path && !fs::is_regular_file(*path, ec))
    throw UsageError(std::string(option) + ": no such file '" + *path + "'");
}

void require_folder_of(const std::optional<std::string>& path, const char* option) {
  if (!path) return;
  const fs::path parent = fs::path(*path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw UsageError(std::string(option) + ": no folder '" + parent.string() + "' to write '" +
                     *path + "' into");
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

bool same_value(double a, double b) {
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

// What the request makes of the buttons beyond the library's own request.
struct ButtonPlan {
  std::vector<std::string> captions;  // the captions shown, in order (without a countdown)
  int timeout_button = 0;             // 1 to 3 with --timeout
};

void print_line(const Json& j) {
  const std::string out = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One run of the box: the hooks on the control and the script actions share this state.
class Session {
 public:
  Session(const Request& req, const RunSettings& settings, std::vector<ScriptCommand> script,
          vorlane::vlMsgInput& api, HeadlessHost* hs, ButtonPlan plan)
      : m_req(req),
        m_settings(settings),
        m_script(std::move(script)),
        m_api(api),
        m_hs(hs),
        m_plan(std::move(plan)) {}

  // Event times count from here: the counters start during the first composition pass, before
  // the box reports itself composed.
  void start_clock() { m_t0 = vl::host::host().now_ms(); }

  void on_composed(vl::frmBox& box) {
    m_box = &box;
    m_composed = true;
    if (!check_close_rules(box)) return;
    for (int i = 1; i <= 3; ++i) watch_button(box.button(i));
    for (const vl::BoxTimer& t : box.markup().Timers)
      m_report.timers.push_back({t.Name, number_json(t.Value)});
    for (const vl::BoxElement& e : box.markup().Objs)
      if (e.Control && e.Kind != vl::ElementKind::None) m_kinds.push_back(e.Kind);
    m_last_values = values_of_open_box(box);
    m_last_focus = box.focused();
    if (m_req.layout) m_report.layout = layout_of(box);
    start_timers(box);
    std::optional<std::string> png = m_req.render;
    if (!png && m_hs && m_settings.headless_render) png = m_settings.headless_render;
    if (png) write_box(*png, "--render");
    if (!m_hs) return;
    for (std::size_t i = 0; i < m_script.size(); ++i)
      m_hs->script([this, i] { run_command(m_script[i]); });
    m_hs->script([this] { script_ended(); });
  }

  // A --close-on rule for a counter the text does not have would never fire: the box, whose
  // text may come from a stored control, is closed at once and the run is bad usage.
  bool check_close_rules(vl::frmBox& box) {
    const auto& timers = box.markup().Timers;
    for (const CloseRule& rule : m_req.close_on) {
      auto same = [&](const vl::BoxTimer& t) { return t.Name == rule.name; };
      if (std::any_of(timers.begin(), timers.end(), same)) continue;
      std::string names;
      for (const vl::BoxTimer& t : timers)
        names += (names.empty() ? "" : ", ") + vlcli::quoted(t.Name);
      m_usage_error =
          "--close-on: the text has no counter " + vlcli::quoted(rule.name) +
          (names.empty() ? std::string(" (it has no counters)") : " (its counters: " + names + ")");
      m_stopped = true;
      m_api.CloseBox(0);
      return false;
    }
    return true;
  }

  void on_timer_event(const std::string& name, double value) {
    // The first events are kept; a counter running for hours only counts the rest.
    if (m_report.events.size() < kMaxEvents)
      m_report.events.push_back({name, value, vl::host::host().now_ms() - m_t0});
    else ++m_report.events_dropped;
    emit({{"event", "counter"}, {"name", name}, {"value", number_json(value)}});
    if (box_open()) {
      const auto& timers = m_box->markup().Timers;
      for (std::size_t k = 0; k < timers.size() && k < m_report.timers.size(); ++k)
        m_report.timers[k].value = number_json(timers[k].Value);
    }
    for (const CloseRule& rule : m_req.close_on) {
      if (rule.name == name && same_value(value, rule.value)) {
        if (!m_reason) m_reason = "close-on";
        m_api.CloseBox(rule.result);
        break;
      }
    }
  }

  bool composed() const { return m_composed; }
  const std::optional<std::string>& script_error() const { return m_script_error; }
  const std::optional<std::string>& usage_error() const { return m_usage_error; }
  // A picture that could not be written (nothing of it is left on the disk).
  const std::optional<std::string>& write_error() const { return m_write_error; }
  Report& report() { return m_report; }
  const std::vector<vl::ElementKind>& element_kinds() const { return m_kinds; }

  // After Show: why the box closed; a box closed without a button and without the tool's
  // CloseBox was closed from its title bar.
  void finish() {
    if (!m_report.open && !m_reason) m_reason = "title-bar";
    if (m_report.open) m_reason.reset();
    m_report.reason = m_reason;
    if (!m_report.open)
      emit({{"event", "close"},
            {"result", m_report.result},
            {"button", m_report.button ? Json(*m_report.button) : Json(nullptr)},
            {"reason", *m_reason}});
  }

 private:
  bool box_open() const { return m_box && vl::open_box() == m_box; }

  void emit(Json j) {
    if (!m_req.events_jsonl) return;
    j["t"] = vl::host::host().now_ms() - m_t0;
    print_line(j);
  }

  std::string plan_caption(int position) const {
    const std::size_t i = std::size_t(position - 1);
    return i < m_plan.captions.size() ? caption_text(m_plan.captions[i]) : std::string();
  }

  void watch_button(vl::ctlButton& b) {
    const int position = b.Name == "CB1" ? 1 : b.Name == "CB2" ? 2 : 3;
    auto inner = b.Click;
    b.Click = [this, &b, inner, position] {
      poll_values();
      m_report.button = plan_caption(position);
      if (!m_reason) m_reason = m_timing_out ? "timeout" : pointer_over(b) ? "button" : "key";
      emit({{"event", "click"}, {"button", *m_report.button}});
      if (inner) inner();
    };
  }

  static bool pointer_over(const vl::ctlButton& b) {
    auto& h = vl::host::host();
    return h.widget(h.WindowFromPoint(h.GetCursorPos())) == &b;
  }

  // The countdown of --timeout and the watch of values and standard input run on timers of
  // the box itself, so they tick in the box's own loop on a desktop and headless alike.
  void start_timers(vl::frmBox& box) {
    if (m_req.timeout && m_plan.timeout_button > 0) {
      m_left = m_req.timeout->seconds;
      vl::host::Timer& t = box.add(std::make_unique<vl::host::Timer>());
      t.Tick = [this](int) { countdown_tick(); };
      t.SetInterval(1000);
      t.SetTimerEnabled(true);
    }
    if (m_req.events_jsonl || m_req.listen) {
      vl::host::Timer& t = box.add(std::make_unique<vl::host::Timer>());
      t.Tick = [this](int) { watch_tick(); };
      t.SetInterval(kWatchMs);
      t.SetTimerEnabled(true);
    }
  }

  void countdown_tick() {
    if (!box_open() || m_left <= 0) return;
    vl::ctlButton& b = m_box->button(m_plan.timeout_button);
    if (--m_left > 0) {
      b.SetCaption(m_plan.captions[std::size_t(m_plan.timeout_button - 1)] + " (" +
                   std::to_string(m_left) + ")");
      return;
    }
    m_timing_out = true;
    if (b.Click) b.Click();
  }

  void watch_tick() {
    if (!box_open()) return;
    if (m_req.listen) pump_stdin();
    poll_values();
  }

  // Emits a focus event when the keyboard focus has moved to another element or button (a
  // click on an element gives it the focus), and a change event for every element whose
  // value differs from the last look.
  void poll_values() {
    if (!m_req.events_jsonl || !box_open()) return;
    if (vl::host::Widget* f = m_box->focused(); f != m_last_focus) {
      m_last_focus = f;
      emit_focus(f);
    }
    ElementValues now = values_of_open_box(*m_box);
    const auto kinds = vl::element_kind_rows();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      const std::vector<NamedValue>&before = m_last_values.of(k), &after = now.of(k);
      for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (after[i].value != before[i].value)
          emit({{"event", "change"},
                {"kind", std::string(kinds[k].key)},
                {"name", after[i].name},
                {"value", after[i].value}});
    }
    m_last_values = std::move(now);
  }

  // The focus may rest on a part of an element (the text box inside a text field).
  void emit_focus(vl::host::Widget* f) {
    for (; f && f != m_box; f = f->Parent()) {
      for (int i = 1; i <= 3; ++i)
        if (f == &m_box->button(i))
          return emit({{"event", "focus"}, {"kind", "button"}, {"name", plan_caption(i)}});
      for (const vl::BoxElement& e : m_box->markup().Objs)
        if (e.Control == f)
          return emit({{"event", "focus"},
                       {"kind", std::string(vl::element_kind_row(e.Kind)->key)},
                       {"name", e.Name}});
    }
  }

  // Reads what standard input holds now, without waiting, and runs every whole line.
  void pump_stdin() {
    while (!m_stdin_eof && box_open()) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return;
      char buf[4096];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        m_stdin_eof = true;
        if (!m_stdin_line.empty()) listen_command(std::exchange(m_stdin_line, {}));
        return;
      }
      m_stdin_line.append(buf, std::size_t(n));
      std::size_t nl;
      while ((nl = m_stdin_line.find('\n')) != std::string::npos && box_open()) {
        std::string line = m_stdin_line.substr(0, nl);
        m_stdin_line.erase(0, nl + 1);
        listen_command(line);
      }
    }
  }

  void listen_command(std::string line) {
    ++m_stdin_lines;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      run_listen_command(line);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vlmsg: standard input line %d: %s in '%s'; skipped\n", m_stdin_lines,
                   e.what(), line.c_str());
    }
    poll_values();
  }

  static std::pair<std::string, std::string> first_word(const std::string& s) {
    const std::size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const std::size_t end = s.find_first_of(" \t", start);
    if (end == std::string::npos) return {s.substr(start), {}};
    return {s.substr(start, end - start), s.substr(end + 1)};
  }

  void run_listen_command(const std::string& line) {
    auto [word, rest] = first_word(line);
    const std::string op = lower(word);
    if (op.empty() || op[0] == '#') return;
    if (op == "close") {
      auto [value, more] = first_word(rest);
      if (value.empty() || !first_word(more).first.empty())
        throw std::runtime_error("write 'close RESULT'");
      const std::int32_t result = parse_result_value("close", value);
      m_reason = "stdin";
      m_api.CloseBox(result);
      return;
    }
    if (op != "set" && op != "counter")
      throw std::runtime_error("unknown command '" + word +
                               "' (close RESULT | set NAME VALUE | counter NAME VALUE)");
    auto [name, value] = first_word(rest);
    if (name.empty()) throw std::runtime_error("'" + op + "' needs a NAME and a VALUE");
    if (op == "set") return set_element(name, value);
    return set_counter(name, value);
  }

  // The element takes the value as from a user: choosing an option button clears the others
  // of its group, as a click does.
  void set_element(const std::string& name, const std::string& value) {
    for (const vl::BoxElement& e : m_box->markup().Objs) {
      const vl::ElementKindRow* row = vl::element_kind_row(e.Kind);
      if (!e.Control || !row || e.Name != name) continue;
      if (!row->set_from_text(*e.Control, value))
        throw std::runtime_error("'" + value + "' is neither " + std::string(row->accepted_texts));
      return;
    }
    throw std::runtime_error("the box has no element '" + name + "'");
  }

  void set_counter(const std::string& name, const std::string& value) {
    double v = 0;
    std::string digits = value;
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.pop_back();
    if (!parse_real(digits, v)) throw std::runtime_error("'" + value + "' is no number");
    auto& timers = m_box->markup().Timers;
    for (std::size_t k = 0; k < timers.size(); ++k) {
      if (timers[k].Name != name) continue;
      timers[k].Value = v;
      if (k < m_report.timers.size()) m_report.timers[k].value = number_json(v);
      if (m_box->Activated) m_box->Form_Activate();
      return;
    }
    throw std::runtime_error("the box has no counter '" + name + "'");
  }

  // A number of the tool's own input: with a point whatever the locale (strtod would take
  // the user's decimal separator).
  static bool parse_real(std::string_view s, double& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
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
      poll_values();
    } catch (const ScriptRunError& e) {
      m_script_error =
          "input line " + std::to_string(c.line) + ": " + e.what() + " in '" + c.source + "'";
      m_stopped = true;
    }
  }

  vl::host::Point client_point(int x, int y) const { return m_hs->to_screen(*m_box, {x, y}); }

  vl::host::Point target_point(const ScriptTarget& t) {
    using Kind = ScriptTarget::Kind;
    if (t.kind == Kind::Point) return client_point(t.x, t.y);
    if (t.kind == Kind::Button) {
      vl::ctlButton& b = m_box->button(t.button);
      if (!b.Visible())
        throw ScriptRunError("button CB" + std::to_string(t.button) + " is not shown in this box");
      return m_hs->center_of(b);
    }
    int seen = 0;
    for (const vl::BoxElement& e : m_box->markup().Objs)
      if (e.Control && e.Kind == t.element && e.Name == t.name && ++seen == t.nth)
        return m_hs->center_of(*e.Control);
    std::string which = std::string(vl::element_kind_row(t.element)->key) + ":" + t.name +
                        (t.nth > 1 ? "#" + std::to_string(t.nth) : "");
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
    if (m_req.listen && !m_stdin_eof) {
      // Listening: wait for standard input in real time and let the virtual clock follow.
      pollfd p{STDIN_FILENO, POLLIN, 0};
      const std::uint64_t before = real_ms();
      ::poll(&p, 1, kWatchMs);
      m_hs->advance(std::max<std::uint64_t>(1, real_ms() - before));
      pump_stdin();
      if (box_open()) m_hs->script([this] { script_ended(); });
      return;
    }
    const std::uint64_t limit =
        kIdleLimitMs + (m_req.timeout ? std::uint64_t(m_req.timeout->seconds) * 1000 : 0);
    if ((!m_req.close_on.empty() || m_req.timeout) && m_idle_ms < limit) {
      m_idle_ms += kIdleStepMs;
      m_hs->advance(kIdleStepMs);
      if (box_open()) m_hs->script([this] { script_ended(); });
      return;
    }
    m_report.values = values_of_open_box(*m_box);
    m_report.open = true;
  }

  static std::uint64_t real_ms() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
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
  std::optional<std::string> m_usage_error;  // found once the box had read its text
  std::optional<std::string> m_write_error;
  Report m_report;
  ButtonPlan m_plan;
  std::vector<vl::ElementKind> m_kinds;  // kinds of the shown elements, in tag order
  ElementValues m_last_values;
  vl::host::Widget* m_last_focus = nullptr;
  std::optional<std::string> m_reason;
  bool m_timing_out = false;
  int m_left = 0;
  bool m_stdin_eof = false;
  std::string m_stdin_line;
  int m_stdin_lines = 0;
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

// The number and description of an error report ("Error no.: N" and "Error description: ..."
// lines), as one line.
std::string report_summary(const std::string& report) {
  auto field = [&](const std::string& key) {
    const std::size_t at = report.find(key);
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + key.size(), end = report.find_first_of("\r\n", start);
    return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  const std::string number = field("Error no.: "), description = field("Error description: ");
  return number.empty() ? report : number + " " + description;
}

// Why the box has neither a display nor a terminal to go to.
std::string no_terminal_reason() {
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) return "no display and no terminal";
  ::close(fd);
  const char* term = std::getenv("TERM");
  return "no display, and the terminal's type (TERM=" + std::string(term ? term : "") +
         ") is unknown";
}

int not_shown(const Request& req, Report& report, const std::string& why) {
  report.errors = errors_shown();
  // Without the JSON the reports would be lost, and with them the reason.
  std::string line = why;
  if (req.output != OutputMode::Json)
    for (const std::string& e : report.errors) line += "; error " + report_summary(e);
  std::fprintf(stderr, "vlmsg: %s\n", line.c_str());
  report.sounds = sounds_played();
  if (req.output == OutputMode::Json) print_report(report);
  return req.exit_codes_zenity ? kExitZenityError : kExitNotShown;
}

// The button (1 to 3, 0 for none) that a default value picks in a set, as the box does.
int default_position(std::int32_t set, std::int32_t value) {
  const int shown = shown_buttons(set);
  if (shown == 1 || value == 0) return 1;
  if (value == 256) return 2;
  if (value == 512) return shown == 3 ? 3 : 1;
  return shown == 3 ? 0 : 1;
}

int timeout_position(const Request& req, const std::vector<std::string>& captions) {
  const std::string& which = req.timeout->button;
  const int shown = int(captions.size());
  if (which.empty()) {
    // Without a default button the countdown presses the escape button, else the first.
    if (int d = default_position(req.buttons, req.default_button)) return d;
    int e =
        default_position(req.buttons, req.escape_button.value_or(cancelling_escape(req.buttons)));
    return e ? e : 1;
  }
  const std::string l = lower(which);
  const int named = l == "first" ? 1 : l == "second" ? 2 : l == "third" ? 3 : 0;
  if (named) {
    if (named > shown)
      throw UsageError("--timeout: the box shows " + std::to_string(shown) + " button" +
                       (shown == 1 ? "" : "s") + ", so there is no " + which + " one");
    return named;
  }
  // The set's German and English captions name their buttons too, whatever the box shows.
  const std::vector<std::string> de = german_captions(req.buttons),
                                 en = english_captions(req.buttons);
  static constexpr const char* kPositions[] = {"first", "second", "third"};
  std::string positions, known;
  for (int i = 0; i < shown; ++i) {
    const std::size_t k = std::size_t(i);
    if (lower(caption_text(captions[k])) == l || lower(de[k]) == l || lower(en[k]) == l)
      return i + 1;
    positions += std::string(kPositions[k]) + "|";
    known += (i ? "|" : "") + caption_text(captions[k]);
  }
  throw UsageError("--timeout: the box has no button " + vlcli::quoted(which) + " (" + positions +
                   known + ")");
}

// The captions the box shows and the button the countdown presses.
ButtonPlan plan_buttons(const Request& req) {
  ButtonPlan plan;
  bool english = req.caption_mode == CaptionMode::English;
  if (req.caption_mode == CaptionMode::Auto)
    english = locale_wants_english(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG"));
  if (req.caption_mode == CaptionMode::List) plan.captions = req.caption_list;
  else plan.captions = english ? english_captions(req.buttons) : german_captions(req.buttons);
  if (req.timeout) plan.timeout_button = timeout_position(req, plan.captions);
  return plan;
}

// The captions handed to the box: none when they are the set's own German ones, so that the
// box is exactly the library's; the countdown's button shows the seconds from the start.
std::vector<std::string> shown_captions(const Request& req, const ButtonPlan& plan) {
  std::vector<std::string> shown = plan.captions;
  if (plan.timeout_button > 0)
    shown[std::size_t(plan.timeout_button - 1)] +=
        " (" + std::to_string(req.timeout->seconds) + ")";
  if (shown == german_captions(req.buttons)) shown.clear();
  return shown;
}

void print_text(const Report& r, const std::vector<vl::ElementKind>& kinds) {
  std::string out = r.button.value_or("") + "\n";
  std::vector<std::size_t> next(vl::element_kind_rows().size(), 0);
  for (const vl::ElementKind kind : kinds) {
    const std::size_t k = vl::element_kind_index(kind);
    if (k >= next.size() || next[k] >= r.values.of(k).size()) continue;
    const NamedValue& v = r.values.of(k)[next[k]++];
    out += v.name + "=" +
           (v.value.is_boolean() ? (v.value.get<bool>() ? "1" : "0") : v.value.get<std::string>()) +
           "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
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
  const char* asked = std::getenv("VL_BACKEND");
  if (hs && !req.headless && !scripted && !(asked && std::string_view(asked) == "headless"))
    std::fprintf(stderr, "vlmsg: %s: the box is on the virtual screen only, nobody can answer it\n",
                 no_terminal_reason().c_str());
  if (!hs && (req.input || req.input_file))
    throw UsageError(
        "--input needs the headless back end: a display is there, so the box is a real window that "
        "the user drives; add --headless to drive it by script");
  if (req.screen_width) {
    if (hs) hs->set_screen(*req.screen_width, *req.screen_height);
    else std::fprintf(stderr, "vlmsg: --screen applies to the headless back end only; ignored\n");
  }

  vorlane::vlMsgInput box;
  Report failed;
  if (req.properties && !box.LoadProperties(*req.properties, req.control.value_or("")))
    return not_shown(req, failed, "cannot read a control from '" + *req.properties + "'");
  apply_properties(req, box);

  vorlane::ShowArgs args;
  args.sText = text;
  args.sTitle = req.title;
  args.eButtons = req.buttons;
  args.eButtonDef = req.default_button;
  args.eButtonEsc = req.escape_button.value_or(cancelling_escape(req.buttons));
  args.captions = shown_captions(req, plan);
  args.plain = req.no_markup;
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
  Session session(req, settings, std::move(script), box, hs, std::move(plan));
  control->BoxComposed = [&session](vl::frmBox& b) { session.on_composed(b); };
  box.TimerEvent = [&session](const std::string& name, double value) {
    session.on_timer_event(name, value);
  };

  session.start_clock();
  const std::int32_t result = box.Show(args);
  control->BoxComposed = nullptr;

  if (session.usage_error()) {
    std::fprintf(stderr, "vlmsg: %s\n", session.usage_error()->c_str());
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
  if (req.output == OutputMode::Json) print_report(report);
  else if (req.output == OutputMode::Text) print_text(report, session.element_kinds());
  // Without the JSON the error reports would reach nobody on a headless run.
  if (req.output != OutputMode::Json)
    for (const std::string& e : report.errors)
      std::fprintf(stderr, "vlmsg: error %s\n", report_summary(e).c_str());
  if (report.open) return kExitStillOpen;
  if (req.exit_codes_zenity) return zenity_status(report);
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
