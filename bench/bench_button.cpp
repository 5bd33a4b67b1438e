// One repaint of a push button at the box's design size in each look, and the gradient fill
// alone. A repaint runs on mouse moves and hover ticks, so it must stay well below a millisecond.
#include <benchmark/benchmark.h>

#include <memory>

#include "controls/ctl_button.h"
#include "controls/gradient.h"
#include "host/headless/headless_host.h"

namespace {

constexpr int kW = 101, kH = 41;

// Flags of each look, as the event handlers leave them (see button_sample.cpp).
vl::ButtonFlags flags_of(int look) {
  vl::ButtonFlags f;
  switch (look) {
    case 1: f.hover = f.hover_look = true; break;  // hot
    case 2:
      f.mouse_state = "down";
      f.hover = f.frame = true;
      break;  // pressed
    case 3:
      f.mouse_state = "down";
      f.frame = true;
      break;  // pointer gone
    case 4:
      f.mouse_state = "down";
      f.key = f.frame = true;
      break;                        // space
    case 5: f.frame = true; break;  // focused
    default: break;                 // normal
  }
  return f;
}
const char* const kLookNames[] = {"normal", "hot", "pressed", "pressed-away", "space", "focused"};

void BM_ButtonRedraw(benchmark::State& state) {
  vl::host::set_host(std::make_unique<vl::host::HeadlessHost>());
  {
    vl::host::Form form;
    auto& button = form.add(std::make_unique<vl::ctlButton>());
    button.Name = "CB1";
    button.set_rect({0, 0, kW, kH});
    button.InitProperties();
    button.SetCaption("Abbrechen");
    button.SetColorStyle(static_cast<std::int16_t>(state.range(0)));
    button.set_flags(flags_of(static_cast<int>(state.range(1))));
    for (auto _ : state) {
      button.Redraw();
      benchmark::DoNotOptimize(button.surface().pixel(50, 20));
    }
    state.SetLabel(kLookNames[state.range(1)]);
  }
}
BENCHMARK(BM_ButtonRedraw)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4, 5}})
    ->ArgNames({"scheme", "look"});

void BM_ButtonDisabledRedraw(benchmark::State& state) {
  vl::host::set_host(std::make_unique<vl::host::HeadlessHost>());
  {
    vl::host::Form form;
    auto& button = form.add(std::make_unique<vl::ctlButton>());
    button.set_rect({0, 0, kW, kH});
    button.InitProperties();
    button.SetEnabled(false);
    for (auto _ : state) {
      button.Redraw();
      benchmark::DoNotOptimize(button.surface().pixel(50, 20));
    }
  }
}
BENCHMARK(BM_ButtonDisabledRedraw);

void BM_DrawGradient(benchmark::State& state) {
  const int h = static_cast<int>(state.range(0));
  vl::Surface s(kW, h);
  for (auto _ : state) {
    vl::DrawGradient(s, {1, 0, kW - 1, h}, 0xEAF0F0, 0xFBFCFC, vl::kGradientVertical);
    benchmark::DoNotOptimize(s.pixel(1, 0));
  }
}
BENCHMARK(BM_DrawGradient)->Arg(35)->Arg(400);

void BM_DrawGradientHorizontal(benchmark::State& state) {
  vl::Surface s(400, kH);
  for (auto _ : state) {
    vl::DrawGradient(s, {0, 0, 400, kH}, 0xEAF0F0, 0xFBFCFC, vl::kGradientHorizontal);
    benchmark::DoNotOptimize(s.pixel(1, 0));
  }
}
BENCHMARK(BM_DrawGradientHorizontal);

}  // namespace
