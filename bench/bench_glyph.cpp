// One repaint of the check box and of the option button: a clear and one (check box) or two
// (option button, mask and glyph) 13 × 13 image copies. They run on every mouse move and on
// every 1 ms hover tick, so they must stay far below a millisecond.
#include <benchmark/benchmark.h>

#include <memory>

#include "controls/ctl_check.h"
#include "controls/ctl_option.h"
#include "host/headless/headless_host.h"

namespace {

void BM_CheckRedraw(benchmark::State& state) {
  vl::host::set_host(std::make_unique<vl::host::HeadlessHost>());
  {
    vl::host::Form form;
    auto& check = form.add(std::make_unique<vl::ctlCheck>());
    check.SetValue(1);
    for (auto _ : state) {
      check.Redraw();
      benchmark::DoNotOptimize(check.surface().pixel(6, 6));
    }
  }
}
BENCHMARK(BM_CheckRedraw);

void BM_OptionRedraw(benchmark::State& state) {
  vl::host::set_host(std::make_unique<vl::host::HeadlessHost>());
  {
    vl::host::Form form;
    auto& option = form.add(std::make_unique<vl::ctlOption>());
    option.SetValue(true);
    for (auto _ : state) {
      option.Redraw();
      benchmark::DoNotOptimize(option.surface().pixel(6, 6));
    }
  }
}
BENCHMARK(BM_OptionRedraw);

}  // namespace
