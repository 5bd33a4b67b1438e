// vlmsg design FILE.json [--control NAME] [--report]: the designer window for a stored
// vlMsgInput. It needs a display: without one it says so and exits with 2, since a designer
// that nobody can see would wait for ever.
//
// With --report it writes one JSON object per line on standard output, for tools and tests
// that drive the window from outside:
//   {"event":"shown","form":"Designer"|"frmAddControl","caption":…,"wid":…,
//    "window":[x,y,w,h],"controls":{"txtText":[x,y,w,h],"cmdChoose(0)":[…],…}}
//                 once a window is on screen (screen pixels, outer window rectangle)
//   {"event":"hidden","form":…}      when such a window has gone
//   {"event":"applied","text":…}     after Apply stored the control's Text in the file
//   {"event":"closed"}               when the designer has closed
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "cli11_parse.h"
#include "commands.h"
#include "designtime/designer.h"
#include "host/headless/headless_host.h"
#include "host/sdl/sdl_host.h"

namespace vlcli {

namespace {

using Json = nlohmann::json;
constexpr int kReportPollMs = 30;

Json rect_json(const vl::Rect& r) { return {r.left, r.top, r.width(), r.height()}; }

void emit(const Json& j) {
  std::cout << j.dump() << std::endl;  // one line, flushed: the reader waits for it
}

std::string form_name(vl::host::Form& f) {
  if (dynamic_cast<vl::Designer*>(&f)) return "Designer";
  if (dynamic_cast<vl::frmAddControl*>(&f)) return "frmAddControl";
  return std::string(f.kind());
}

void collect(vl::host::Widget& w, Json& out) {
  for (vl::host::Widget* c : w.children()) {
    if (!c->has_window()) continue;
    std::string key = c->Name;
    if (c->in_array()) key += "(" + std::to_string(c->Index()) + ")";
    out[key] = rect_json(vl::host::host().GetWindowRect(c->hWnd()));
    collect(*c, out);
  }
}

// Watches the windows of the process and reports those that appear and go.
class Reporter {
 public:
  void tick() {
    std::set<vl::host::Handle> now;
    for (vl::host::Form* f : vl::host::host().forms()) {
      if (!f->is_shown()) continue;
      std::uint64_t wid = vl::host::native_window_id(*f);
      if (!wid) continue;
      now.insert(f->hWnd());
      if (m_seen.count(f->hWnd())) continue;
      // A window is announced one round after it got its id, once it was presented.
      if (!m_pending.insert(f->hWnd()).second) announce(*f, wid);
    }
    for (auto it = m_seen.begin(); it != m_seen.end();) {
      if (now.count(it->first)) {
        ++it;
        continue;
      }
      emit({{"event", "hidden"}, {"form", it->second}});
      it = m_seen.erase(it);
    }
  }

 private:
  void announce(vl::host::Form& f, std::uint64_t wid) {
    m_pending.erase(f.hWnd());
    Json controls = Json::object();
    collect(f, controls);
    std::string name = form_name(f);
    emit({{"event", "shown"},
          {"form", name},
          {"caption", f.Caption()},
          {"wid", wid},
          {"window", rect_json(vl::host::host().GetWindowRect(f.hWnd()))},
          {"controls", controls}});
    m_seen[f.hWnd()] = name;
  }
  std::map<vl::host::Handle, std::string> m_seen;
  std::set<vl::host::Handle> m_pending;
};

}  // namespace

int cmd_design(const Args& args) {
  CLI::App app{
      "Opens the designer window for a vlMsgInput stored in a property file: the page Syntax\n"
      "edits its Text, inserts tags and copies source code to the clipboard; \"Übernehmen\"\n"
      "(Apply) and \"OK\" write the Text back to the file. Needs a display.",
      "design"};
  std::string file, control;
  bool report = false;
  app.add_option("file", file, "the property file (JSON)")->required();
  app.add_option("--control", control, "the control's entry in the file (default: the first)");
  app.add_flag("--report", report,
               "report windows and applied texts as JSON lines on standard output");
  if (auto done = parse_options(app, args)) return *done;

  // The designer's pages have no terminal form: without a display it is not shown at all.
  if (!vl::host::display_present()) vl::host::choose_backend("headless");
  if (vl::host::headless()) {
    std::fprintf(
        stderr,
        "vlmsg design: the designer needs a display (DISPLAY is not set or cannot be opened)\n");
    return kExitUsage;
  }
  std::unique_ptr<vl::Designer> designer;
  try {
    designer = std::make_unique<vl::Designer>(file, control);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vlmsg design: %s\n", e.what());
    return kExitNotShown;
  }
  Reporter reporter;
  if (report) {
    auto& timer = designer->add(std::make_unique<vl::host::Timer>());
    timer.Name = "ReportTimer";
    timer.SetInterval(kReportPollMs);
    timer.Tick = [&reporter](int) { reporter.tick(); };
    timer.SetTimerEnabled(true);
    designer->Applied = [&designer] {
      emit({{"event", "applied"}, {"text", designer->control().Text()}});
    };
  }
  designer->Show(true);
  if (report) emit({{"event", "closed"}});
  return kExitOk;
}

}  // namespace vlcli
