// Limits that hold over a long life: a box of a thousand 1 ms counters (the tag limit) run for
// 100 ms of virtual time, 5,000 boxes with the information icon (each plays its sound) shown
// one after the other by a back end that keeps nothing (RSS before and after, in MiB, as
// counters), and a settings file of 200,000 values in one key and one of 40,000 keys read.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/system/settings.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "vorlane/msg_input.h"

namespace {

using vl::host::HeadlessHost;

// A back end as a real one is: a clock, a screen and nothing recorded.
class QuietBackend : public vl::host::Backend {
 public:
  std::uint64_t now_ms() const override { return m_now; }
  int screen_width() const override { return 1024; }
  int screen_height() const override { return 768; }
  void clipboard_clear() override {}
  void clipboard_set_text(const std::string&) override {}
  std::string clipboard_get_text() override { return {}; }
  std::optional<int> message_box(const std::string&, int, const std::string&) override {
    return vl::host::mb::IDOK;
  }
  bool wait(std::optional<std::uint64_t>) override {
    m_now += 10;
    return true;
  }
  void play(vl::host::SoundRecord&) override {}

 private:
  std::uint64_t m_now = 0;
};

double rss_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void BM_ThousandCountersFor100ms(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += "<Timer Name='t" + std::to_string(i) + "' Start='0' Interval='1' Event='1'>";
  for (auto _ : state) {
    vl::host::set_host(std::make_unique<HeadlessHost>());
    vl::box_state() = vl::BoxLibraryState{};
    auto box = std::make_unique<vl::frmBox>();
    box->SetText(text);
    box->PlaySound = false;
    box->Show(false);
    vl::host::headless()->advance(100);
    if (box->markup().Timers.back().Value < 100) state.SkipWithError("the counters did not step");
    box->Unload();
    box.reset();
    vl::host::set_host(nullptr);
  }
}
BENCHMARK(BM_ThousandCountersFor100ms)->Unit(benchmark::kMillisecond);

// One counter of 1 ms after a long text: each step redraws the counter alone while its width
// stays (the whole text composed at every step before: 88 s for 100k characters).
void BM_CounterAfterALongTextFor100ms(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < state.range(0) / 3; ++i) text += "ab ";
  text += "<Timer Name='t' Start='10' Interval='1' Event='1'>";
  for (auto _ : state) {
    vl::host::set_host(std::make_unique<HeadlessHost>());
    vl::box_state() = vl::BoxLibraryState{};
    auto box = std::make_unique<vl::frmBox>();
    box->SetText(text);
    box->PlaySound = false;
    box->Show(false);
    vl::host::headless()->advance(100);
    if (box->markup().Timers.back().Value < 100) state.SkipWithError("the counter did not step");
    box->Unload();
    box.reset();
    vl::host::set_host(nullptr);
  }
}
BENCHMARK(BM_CounterAfterALongTextFor100ms)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A stretch without a blank that wraps over many lines: measured once, not once per line.
void BM_ComposeOneLongStretch(benchmark::State& state) {
  const std::string text(std::size_t(state.range(0)), '<');
  for (auto _ : state) {
    vl::host::set_host(std::make_unique<HeadlessHost>());
    vl::box_state() = vl::BoxLibraryState{};
    auto box = std::make_unique<vl::frmBox>();
    box->SetText(text);
    box->PlaySound = false;
    box->Show(false);
    box->Unload();
    box.reset();
    vl::host::set_host(nullptr);
  }
}
BENCHMARK(BM_ComposeOneLongStretch)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FiveThousandBoxesRss(benchmark::State& state) {
  for (auto _ : state) {
    vl::host::set_host(std::make_unique<vl::host::Host>(std::make_unique<QuietBackend>()));
    vl::box_state() = vl::BoxLibraryState{};
    vorlane::vlMsgInput api;
    api.SetShowModal(false);
    auto show_one = [&] {
      api.Show({.sText = "Fertig.", .eIcons = vorlane::cMIInformation});
      if (vl::frmBox* b = vl::open_box()) b->FinishBox();
    };
    for (int i = 0; i < 100; ++i) show_one();  // the first ones fill the caches
    const double before = rss_mib();
    for (int i = 0; i < 5000; ++i) show_one();
    state.counters["rss_before_mib"] = before;
    state.counters["rss_after_mib"] = rss_mib();
    vl::host::set_host(nullptr);
  }
}
BENCHMARK(BM_FiveThousandBoxesRss)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadSettings(benchmark::State& state, bool one_key) {
  const int n = int(state.range(0));
  std::string text;
  if (one_key) {
    text = "[HKEY_CURRENT_USER\\Software\\Vorlane]\n";
    for (int i = 0; i < n; ++i)
      text += "v" + std::to_string(i) + " = dword:" + std::to_string(i) + "\n";
  } else {
    for (int i = 0; i < n; ++i) text += "[HKCU\\Software\\K" + std::to_string(i) + "]\nx = \"1\"\n";
  }
  for (auto _ : state) {
    auto doc = vl::host::settings::Document::parse(text, "settings.ini");
    benchmark::DoNotOptimize(doc);
  }
  state.SetComplexityN(n);
}
BENCHMARK_CAPTURE(BM_ReadSettings, values_in_one_key, true)
    ->Arg(20000)
    ->Arg(200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSettings, keys, false)
    ->Arg(4000)
    ->Arg(40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
