// vlmsg show, the driver of one box: the input script, the answers on standard input
// (--listen), the countdown (--timeout), the --close-on rules and the events of --events.
#include "box_driver.h"

#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include <poll.h>

#include "host/headless/headless_host.h"
#include "host/host.h"
#include "host/scale.h"
#include "line_reader.h"
#include "msgbox/box_view.h"
#include "msgbox/element_kinds.h"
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
// --listen: what one look at standard input takes at most, and the longest line kept (a text
// for a field is one line); a longer line is told on standard error and skipped.
constexpr std::size_t kListenBytesPerTurn = 64 * 1024;
constexpr std::size_t kMaxListenLine = 1024 * 1024;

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

void print_line(const Json& j) {
  const std::string out = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One run of the box: the hooks on the control and the script actions share this state.
class Session final : public BoxDriver {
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
  void start_clock() override { m_t0 = vl::host::host().now_ms(); }

  void on_composed(vl::BoxView box) override {
    m_box = box;
    m_composed = true;
    if (!check_close_rules(box)) return;
    box.on_button_click([this](int position) { button_clicked(position); });
    for (const vl::BoxView::Counter& t : box.counters())
      m_report.timers.push_back({t.name, number_json(t.value)});
    for (const vl::BoxView::Element& e : box.elements()) m_kinds.push_back(e.kind->kind);
    m_last_values = values_of_open_box(box);
    if (m_settings.composed) m_settings.composed(box);
    m_last_focus = box.focus();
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
  bool check_close_rules(const vl::BoxView& box) {
    const std::vector<vl::BoxView::Counter> timers = box.counters();
    for (const CloseRule& rule : m_req.close_on) {
      auto same = [&](const vl::BoxView::Counter& t) { return t.name == rule.name; };
      if (std::any_of(timers.begin(), timers.end(), same)) continue;
      std::string names;
      for (const vl::BoxView::Counter& t : timers)
        names += (names.empty() ? "" : ", ") + vlcli::quoted(t.name);
      m_usage_error =
          "--close-on: the text has no counter " + vlcli::quoted(rule.name) +
          (names.empty() ? std::string(" (it has no counters)") : " (its counters: " + names + ")");
      m_stopped = true;
      m_api.CloseBox(0);
      return false;
    }
    return true;
  }

  void on_timer_event(const std::string& name, double value) override {
    // The first events are kept; a counter running for hours only counts the rest.
    if (m_report.events.size() < kMaxEvents)
      m_report.events.push_back({name, value, vl::host::host().now_ms() - m_t0});
    else ++m_report.events_dropped;
    emit({{"event", "counter"}, {"name", name}, {"value", number_json(value)}});
    if (box_open()) {
      // Each step reports one counter: the others' entries are rewritten only when theirs
      // changed too, so a step costs the same however many counters the box has.
      const std::vector<double> values = m_box->counter_values();
      m_timer_values.resize(m_report.timers.size(), std::nan(""));
      for (std::size_t k = 0; k < values.size() && k < m_report.timers.size(); ++k) {
        if (values[k] == m_timer_values[k]) continue;
        m_timer_values[k] = values[k];
        m_report.timers[k].value = number_json(values[k]);
      }
    }
    for (const CloseRule& rule : m_req.close_on) {
      if (rule.name == name && same_value(value, rule.value)) {
        if (!m_reason) m_reason = "close-on";
        m_api.CloseBox(rule.result);
        break;
      }
    }
  }

  bool composed() const override { return m_composed; }
  const std::optional<std::string>& script_error() const override { return m_script_error; }
  const std::optional<std::string>& usage_error() const override { return m_usage_error; }
  // A picture that could not be written (nothing of it is left on the disk).
  const std::optional<std::string>& write_error() const override { return m_write_error; }
  Report& report() override { return m_report; }
  const std::vector<vl::ElementKind>& element_kinds() const override { return m_kinds; }

  // After Show: why the box closed; a box closed without a button and without the tool's
  // CloseBox was closed from its title bar.
  void finish() override {
    // Ctrl+C in the terminal closes the box as its title bar does; the tool tells them apart.
    if (!m_report.open && !m_reason)
      m_reason = vl::host::host().take_interrupt() ? "interrupt" : "title-bar";
    if (m_report.open) m_reason.reset();
    m_report.reason = m_reason;
    if (!m_report.open)
      emit({{"event", "close"},
            {"result", m_report.result},
            {"button", m_report.button ? Json(*m_report.button) : Json(nullptr)},
            {"reason", *m_reason}});
  }

 private:
  bool box_open() const { return m_box && m_box->open(); }

  void emit(Json j) {
    if (!m_req.events_jsonl) return;
    j["t"] = vl::host::host().now_ms() - m_t0;
    print_line(j);
  }

  std::string plan_caption(int position) const {
    const std::size_t i = std::size_t(position - 1);
    return i < m_plan.captions.size() ? caption_text(m_plan.captions[i]) : std::string();
  }

  static bool escape_down() {
    return (vl::host::host().GetAsyncKeyState(vl::host::vk::Escape) & 0x8000) != 0;
  }

  // Before the box answers a click of one of its buttons.
  void button_clicked(int position) {
    poll_values();
    m_report.button = plan_caption(position);
    if (!m_reason) {
      m_reason = m_timing_out ? "timeout" : m_box->pointer_over_button(position) ? "button" : "key";
      m_report.escape = *m_reason == "key" && escape_down();
    }
    emit({{"event", "click"}, {"button", *m_report.button}});
  }

  // The countdown of --timeout and the watch of values and standard input run on timers of
  // the box itself, so they tick in the box's own loop on a desktop and headless alike.
  void start_timers(vl::BoxView& box) {
    if (m_req.timeout && m_plan.timeout_button > 0) {
      m_left = m_req.timeout->seconds;
      box.add_timer(1000, [this] { countdown_tick(); });
    }
    if (m_req.events_jsonl || m_req.listen) box.add_timer(kWatchMs, [this] { watch_tick(); });
  }

  void countdown_tick() {
    if (!box_open() || m_left <= 0) return;
    if (--m_left > 0) {
      m_box->set_button_caption(m_plan.timeout_button,
                                m_plan.captions[std::size_t(m_plan.timeout_button - 1)] + " (" +
                                    std::to_string(m_left) + ")");
      return;
    }
    m_timing_out = true;
    m_box->press_button(m_plan.timeout_button);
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
    if (const vl::BoxView::Focus f = m_box->focus(); f != m_last_focus) {
      m_last_focus = f;
      emit_focus(f);
    }
    ElementValues now = values_of_open_box(*m_box);
    const auto kinds = vl::element_kind_rows();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      const std::vector<NamedValue>&before = m_last_values.of(k), &after = now.of(k);
      for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
        if (after[i].value == before[i].value) continue;
        Json e = {
            {"event", "change"}, {"kind", std::string(kinds[k].key)}, {"name", after[i].name}};
        // A secret changed: that it did is told, never what it is now.
        if (!kinds[k].secret) e["value"] = after[i].value;
        emit(e);
      }
    }
    m_last_values = std::move(now);
  }

  void emit_focus(const vl::BoxView::Focus& f) {
    using On = vl::BoxView::Focus::On;
    if (f.on == On::Button)
      return emit({{"event", "focus"}, {"kind", "button"}, {"name", plan_caption(int(f.index))}});
    const std::vector<vl::BoxView::Element> elements = m_box->elements();
    if (f.on == On::Element && f.index < elements.size())
      emit({{"event", "focus"},
            {"kind", std::string(elements[f.index].kind->key)},
            {"name", elements[f.index].name}});
  }

  // Reads what standard input holds now, without waiting and at most kListenBytesPerTurn, and
  // runs every whole line: a producer faster than the box never keeps the loop (its timers, a
  // timeout, the window) from its turn.
  void pump_stdin() {
    const LineReader::Sink sink{
        [this](std::string line) {
          listen_command(std::move(line));
          return box_open();
        },
        [this](std::size_t length) {
          ++m_stdin_lines;
          std::fprintf(stderr,
                       "vlmsg: standard input line %d: longer than %zu bytes (%zu); skipped\n",
                       m_stdin_lines, kMaxListenLine, length);
          return box_open();
        }};
    for (std::size_t taken = 0; taken < kListenBytesPerTurn && !m_stdin_eof && box_open();) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return;
      char buf[4096];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        m_stdin_eof = true;
        m_stdin_lines_reader.finish(sink);
        if (m_settings.stdin_end && box_open()) m_settings.stdin_end(*m_box);
        return;
      }
      taken += std::size_t(n);
      if (!m_stdin_lines_reader.feed(std::string_view(buf, std::size_t(n)), sink)) return;
    }
  }

  void listen_command(std::string line) {
    ++m_stdin_lines;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (m_settings.stdin_line) {
      m_settings.stdin_line(line, *m_box);
      poll_values();
      return;
    }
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
    const vl::BoxView::SetResult set = m_box->set_element(name, value);
    if (!set.kind) throw std::runtime_error("the box has no element '" + name + "'");
    if (!set.taken)
      throw std::runtime_error("'" + value + "' is neither " +
                               std::string(set.kind->accepted_texts));
  }

  void set_counter(const std::string& name, const std::string& value) {
    double v = 0;
    std::string digits = value;
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.pop_back();
    if (!parse_real(digits, v)) throw std::runtime_error("'" + value + "' is no number");
    // The report's value first: showing the box with it may run the box's handlers.
    const std::vector<vl::BoxView::Counter> timers = m_box->counters();
    const auto k = std::ranges::find(timers, name, &vl::BoxView::Counter::name) - timers.begin();
    if (std::size_t(k) == timers.size())
      throw std::runtime_error("the box has no counter '" + name + "'");
    if (std::size_t(k) < m_report.timers.size())
      m_report.timers[std::size_t(k)].value = number_json(v);
    m_box->set_counter(name, v);
    // A counter set from standard input changed as a step changes it: the same event, the same
    // --close-on rules.
    on_timer_event(name, v);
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
      // As the box looks on this display: drawn at its scale (VL_SCALE on a headless run).
      vl::write_png(m_box->device_picture(), path);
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

  vl::host::Point client_point(int x, int y) const {
    return m_hs->to_screen(m_box->window(), {x, y});
  }

  vl::host::Point target_point(const ScriptTarget& t) {
    using Kind = ScriptTarget::Kind;
    if (t.kind == Kind::Point) return client_point(t.x, t.y);
    if (t.kind == Kind::Button) {
      const vl::host::Widget* b = m_box->button_target(t.button);
      if (!b)
        throw ScriptRunError("button CB" + std::to_string(t.button) + " is not shown in this box");
      return m_hs->center_of(*b);
    }
    if (const vl::host::Widget* e = m_box->element_target(t.element, t.name, t.nth))
      return m_hs->center_of(*e);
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
      case Op::Wheel: m_hs->wheel(c.steps); break;
      case Op::Type: m_hs->type(c.text); break;
      case Op::Close: m_box->close_from_title_bar(); break;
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
      // The clock follows the real time the input took too, so a timeout comes when it
      // would on a desktop however fast the input arrives.
      pollfd p{STDIN_FILENO, POLLIN, 0};
      const std::uint64_t before = real_ms();
      ::poll(&p, 1, kWatchMs);
      pump_stdin();
      if (!box_open()) return;
      m_hs->advance(std::max<std::uint64_t>(1, real_ms() - before));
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
  std::optional<vl::BoxView> m_box;  // valid while the control holds the box: during Show
  bool m_composed = false;
  bool m_stopped = false;
  std::uint64_t m_t0 = 0;
  std::uint64_t m_idle_ms = 0;
  std::optional<std::string> m_script_error;
  std::optional<std::string> m_usage_error;  // found once the box had read its text
  std::optional<std::string> m_write_error;
  Report m_report;
  std::vector<double> m_timer_values;  // the counters' values last written to the report
  ButtonPlan m_plan;
  std::vector<vl::ElementKind> m_kinds;  // kinds of the shown elements, in tag order
  ElementValues m_last_values;
  vl::BoxView::Focus m_last_focus;
  std::optional<std::string> m_reason;
  bool m_timing_out = false;
  int m_left = 0;
  bool m_stdin_eof = false;
  LineReader m_stdin_lines_reader{kMaxListenLine};
  int m_stdin_lines = 0;
};

}  // namespace

std::unique_ptr<BoxDriver> make_box_driver(const Request& req, const RunSettings& settings,
                                           std::vector<ScriptCommand> script,
                                           vorlane::vlMsgInput& api, vl::host::HeadlessHost* hs,
                                           ButtonPlan plan) {
  return std::make_unique<Session>(req, settings, std::move(script), api, hs, std::move(plan));
}

}  // namespace vlcli
