// The message box in the headless host: the first composition pass and a later one (each
// counter step runs one) of the typical box and of long messages, one counter step end to end
// (tick, TimerEvent, composition, the window composed into one picture), the whole typical box
// redrawn against a plain fill of as many pixels, and a property file loaded and saved.
// A later pass should grow linearly with the text: 10 × the text at most 11 × the time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/system/utf8.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "vorlane/msg_input.h"

namespace {

using vl::host::HeadlessHost;

// The box of the start-up comparison: an icon, two lines, a check box, a text field, a counter
// and two buttons.
constexpr const char* kTypical =
    "Die Datei wurde geändert. <Obj Check Name='sicher' Value='1'> Sicherung anlegen\r\n"
    "Name: <Obj Text Name='name' Value='bericht.txt' Width='120' Height='0' Align='0'> "
    "Schließt in <Timer Name='rest' Start='60' Interval='1000' Event='-1'> s";

// About 1000 characters with 20 tags (a fifth of them counters), repeated for longer messages:
// 10,000 characters carry 200 tags.
std::string message_of(std::size_t chars) {
  static const std::string kUnit = [] {
    std::string u;
    for (int i = 0; i < 4; ++i) {
      u += "Bitte prüfen Sie die Angaben. <Obj Check Name='c' Value='1'> gelesen ";
      u += "<Obj Option Name='o' Value='0'> ja <Obj Text Name='t' Value='x' Width='60' Height='0' "
           "Align='0'> ";
      u += "noch <Timer Name='n' Start='10' Interval='1000' Event='-1'> s ";
      u += "<Obj Check Name='d' Value='0'> Hinweis nicht mehr zeigen\r\n";
    }
    return u;
  }();
  std::string text;
  while (vl::utf8::length(text) + vl::utf8::length(kUnit) <= chars) text += kUnit;
  while (vl::utf8::length(text) < chars) text += 'x';
  return text;
}

struct Headless {
  Headless() {
    vl::host::set_host(std::make_unique<HeadlessHost>());
    vl::box_state() = vl::BoxLibraryState{};
  }
  ~Headless() { vl::host::set_host(nullptr); }
};

std::unique_ptr<vl::frmBox> open_box(const std::string& text, vl::BoxOwner* owner = nullptr) {
  auto box = std::make_unique<vl::frmBox>();
  box->SetTitle("Speichern");
  box->SetText(text);
  box->SetButtons(1);  // OK, Abbrechen
  box->SetIconID(64);  // information
  box->PlaySound = false;
  if (owner) box->SetUserControl(owner);
  box->Show(false);
  return box;
}

void BM_FirstPass(benchmark::State& state, std::string text) {
  Headless h;
  for (auto _ : state) {
    auto box = open_box(text);
    benchmark::DoNotOptimize(box->layout().client_width);
    state.PauseTiming();
    box->Unload();
    box.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_FirstPass, typical, std::string(kTypical))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPass, chars10000_tags200, message_of(10000))
    ->Unit(benchmark::kMillisecond);

void BM_LaterPassOf(benchmark::State& state, const std::string& text) {
  Headless h;
  auto box = open_box(text);
  for (auto _ : state) {
    box->Form_Activate();
    benchmark::DoNotOptimize(box->layout().bottom);
  }
  box->Unload();
}

void BM_LaterPassTypical(benchmark::State& state) { BM_LaterPassOf(state, kTypical); }
BENCHMARK(BM_LaterPassTypical)->Unit(benchmark::kMicrosecond);

// The argument is the message's length in characters (with 20 tags per 1000).
void BM_LaterPass(benchmark::State& state) {
  BM_LaterPassOf(state, message_of(std::size_t(state.range(0))));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LaterPass)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// One step of the counter: the host's timer fires, the box steps the counter, raises
// TimerEvent, composes itself again, and the window is composed into the picture a back end sends.
struct CountingOwner : vl::BoxOwner {
  int events = 0;
  void RaiseTimerEvent(const std::string&, double) override { ++events; }
};

void BM_CounterStep(benchmark::State& state) {
  Headless h;
  CountingOwner owner;
  auto box = open_box(kTypical, &owner);
  for (auto _ : state) {
    vl::host::headless()->advance(1000);
    vl::Picture pic = box->render(false);
    benchmark::DoNotOptimize(pic.pixels().data());
  }
  if (owner.events < int(state.iterations())) state.SkipWithError("the counter did not step");
  box->Unload();
}
BENCHMARK(BM_CounterStep)->Unit(benchmark::kMicrosecond);

// Every control of the typical box repaints itself and the window is composed whole.
void BM_RedrawTypical(benchmark::State& state) {
  Headless h;
  auto box = open_box(kTypical);
  for (auto _ : state) {
    for (vl::host::Widget* w : box->Controls()) {
      if (auto* b = dynamic_cast<vl::ctlButton*>(w)) b->Redraw();
      else if (auto* g = dynamic_cast<vl::GlyphControl*>(w)) g->Redraw();
    }
    vl::Picture pic = box->render(false);
    benchmark::DoNotOptimize(pic.pixels().data());
  }
  state.counters["pixels"] = double(box->client_width() * box->client_height());
  box->Unload();
}
BENCHMARK(BM_RedrawTypical)->Unit(benchmark::kMicrosecond);

// A plain fill of as many pixels as the typical box has: the floor of any redraw.
void BM_FillTypical(benchmark::State& state) {
  int w = 0, hgt = 0;
  {
    Headless h;
    auto box = open_box(kTypical);
    w = box->client_width();
    hgt = box->client_height();
    box->Unload();
  }
  vl::Surface s(w, hgt);
  for (auto _ : state) {
    s.Cls();
    benchmark::DoNotOptimize(s.pixels().data());
  }
  state.counters["pixels"] = double(w * hgt);
}
BENCHMARK(BM_FillTypical)->Unit(benchmark::kMicrosecond);

// The control's properties written to a property file and read back.
void BM_SaveProperties(benchmark::State& state) {
  Headless h;
  const std::string path =
      (std::filesystem::temp_directory_path() / "vl_bench_props.json").string();
  vorlane::vlMsgInput ctl;
  ctl.SetTitle("Speichern");
  ctl.SetText(kTypical);
  for (auto _ : state) benchmark::DoNotOptimize(ctl.SaveProperties(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveProperties)->Unit(benchmark::kMicrosecond);

void BM_LoadProperties(benchmark::State& state) {
  Headless h;
  const std::string path =
      (std::filesystem::temp_directory_path() / "vl_bench_props_load.json").string();
  {
    vorlane::vlMsgInput ctl;
    ctl.SetTitle("Speichern");
    ctl.SetText(kTypical);
    ctl.SaveProperties(path);
  }
  vorlane::vlMsgInput ctl;
  for (auto _ : state) benchmark::DoNotOptimize(ctl.LoadProperties(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadProperties)->Unit(benchmark::kMicrosecond);

}  // namespace
