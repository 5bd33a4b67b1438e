// A small program on the window host for the end-to-end tests of the SDL back end: a form
// with a text box, "OK" (default) and "Abbrechen" (cancel), shown modally.
//
// It reports on standard output, one JSON object per line:
//   {"event":"shown", ...}   once the window is on screen: its X11 id, screen rectangles of
//                            the form and each control, the frame, the sound played
//   {"event":"change", ...}  after each change of the text box, once presented
//   {"event":"closed", ...}  when the form is unloaded: the button, the text, the unload mode
// After "closed" it waits for standard input to end, so the test can look at the screen
// while the program still runs, then exits with 0.
//
// Options: --wav PATH (played when shown), --no-close (the system menu loses its close
// command), --dump PNG (the form's own rendering of its client area, written before each
// report), --poll-timer (a 1 ms timer that polls the pointer, as hover tracking does),
// --pos X Y (outer position in pixels), --parent WID (an X11 window the form belongs to).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/host.h"
#include "host/sdl/sdl_host.h"

namespace {

using vl::host::host;
using Json = nlohmann::json;

struct Options {
  std::string wav;
  std::string dump;
  bool no_close = false;
  bool poll_timer = false;
  int x = 100, y = 80;
  std::uint64_t parent = 0;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--wav" && i + 1 < argc) o.wav = argv[++i];
    else if (a == "--dump" && i + 1 < argc) o.dump = argv[++i];
    else if (a == "--no-close") o.no_close = true;
    else if (a == "--poll-timer") o.poll_timer = true;
    else if (a == "--parent" && i + 1 < argc) o.parent = std::strtoull(argv[++i], nullptr, 0);
    else if (a == "--pos" && i + 2 < argc) {
      o.x = std::atoi(argv[++i]);
      o.y = std::atoi(argv[++i]);
    }
  }
  return o;
}

Json rect_json(const vl::Rect& r) { return {r.left, r.top, r.width(), r.height()}; }

class DemoForm : public vl::host::Form {
 public:
  explicit DemoForm(Options o) : m_opt(std::move(o)) {}

  std::string button;   // the button that closed the form, empty for the close command
  int unload_mode = -1;

  void Form_Load() override {
    SetCaption("Vorlane Demo");
    SetBackColor(vl::RGB(10, 200, 30));
    set_rect({0, 0, 300, 120});
    SetFormLeft(float(m_opt.x * vl::TwipsPerPixel));
    SetFormTop(float(m_opt.y * vl::TwipsPerPixel));
    auto& text = add(std::make_unique<vl::host::TextBox>());
    text.Name = "Text";
    text.set_rect({12, 12, 288, 33});
    text.Change = [this] { report_change(); };
    m_text = &text;
    add_button("OK", 120, 80).SetDefault(true);
    add_button("Abbrechen", 205, 80).SetCancel(true);
    auto& t = add(std::make_unique<vl::host::Timer>());
    t.Tick = [this](int) { flush_reports(); };
    t.SetInterval(1);  // the next loop round, after the window was presented
    m_report_timer = &t;
    if (m_opt.poll_timer) add_poll_timer();
    if (m_opt.no_close) remove_system_menu_items_from(5);
    native_parent = m_opt.parent;
  }

  void Form_Activate() override {
    if (m_activated) return;
    m_activated = true;
    set_focus_to(m_text);
    Json shown = {{"event", "shown"}, {"backend", vl::host::host().backend().name()}};
    shown["wid"] = 0;  // the window appears once this first activation is over: see flush_reports
    shown["window"] = rect_json(host().GetWindowRect(hWnd()));
    auto fr = host().frame();
    shown["frame"] = {fr.left, fr.top, fr.right, fr.bottom};
    for (vl::host::Widget* w : Controls())
      if (w->has_window()) shown["controls"][w->Name] = rect_json(host().GetWindowRect(w->hWnd()));
    if (!m_opt.wav.empty()) {
      shown["sound_played"] = host().play_sound(m_opt.wav);
    }
    queue(shown);
  }

  void Form_QueryUnload(int&, int mode) override { unload_mode = mode; }

  std::string text() const { return m_text ? m_text->Text() : std::string(); }

 private:
  vl::host::CommandButton& add_button(const char* caption, int x, int y) {
    auto& b = add(std::make_unique<vl::host::CommandButton>());
    b.Name = caption;
    b.Caption = caption;
    b.set_rect({x, y, x + 75, y + 23});
    b.Click = [this, caption] {
      button = caption;
      Unload();
    };
    return b;
  }

  void add_poll_timer() {
    auto& t = add(std::make_unique<vl::host::Timer>());
    t.Tick = [this](int) {
      vl::host::Handle under = host().WindowFromPoint(host().GetCursorPos());
      m_polled = under;
    };
    t.SetInterval(1);
    t.SetTimerEnabled(true);
  }

  void report_change() { queue({{"event", "change"}, {"text", m_text->Text()}}); }

  void queue(Json report) {
    m_reports.push_back(std::move(report));
    m_report_timer->SetTimerEnabled(true);
  }

  void flush_reports() {
    m_report_timer->SetTimerEnabled(false);
    if (!m_opt.dump.empty()) vl::write_png(render(false), m_opt.dump);
    for (Json& r : m_reports) {
      if (r["event"] == "shown") r["wid"] = vl::host::native_window_id(*this);
      std::cout << r.dump() << std::endl;
    }
    m_reports.clear();
  }

  Options m_opt;
  vl::host::TextBox* m_text = nullptr;
  vl::host::Timer* m_report_timer = nullptr;
  std::vector<Json> m_reports;
  vl::host::Handle m_polled = 0;
  bool m_activated = false;
};

}  // namespace

int main(int argc, char** argv) {
  DemoForm form(parse(argc, argv));
  form.Show(true);
  Json closed = {{"event", "closed"}, {"button", form.button}, {"text", form.text()},
                 {"unload_mode", form.unload_mode}, {"window_left", vl::host::native_window_id(form) != 0}};
  std::cout << closed.dump() << std::endl;
  // The test looks at the screen now; it closes our input when done.
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
