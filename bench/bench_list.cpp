// A box with a list of many rows against a plain box, in the headless host: the box opened
// (markup read, list filled, first composition), its window composed (every control painted)
// and closed. A list
// opens as fast as a plain box plus time linear in its rows: only the rows in view are
// measured and drawn, so the rows cost their reading and storing only.
//
// The ratios to read from one run: list/10000 − plain ≈ 10 × (list/1000 − plain), and
// list/10 ≈ plain. The list makes the window larger, and every window costs its pixels (composed,
// handed on): the plain box as large as the list's (PlainAsLarge, blank lines and a least width)
// shows what the list itself adds. Also a list's key step (Down) at the end of 10,000 rows
// against one of 10, which must not depend on the rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "controls/ctl_list.h"
#include "host/headless/headless_host.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"

namespace {

using vl::host::HeadlessHost;

constexpr const char* kPlain = "Bitte eine Datei wählen:";

std::string list_box(int rows) {
  std::string items;
  for (int i = 0; i < rows; ++i) items += (i ? "|datei_" : "datei_") + std::to_string(i) + ".txt";
  return std::string(kPlain) + "\r\n<Obj List Name='l' Width='260' Height='160' Items='" + items +
         "'>";
}

struct Headless {
  Headless() {
    vl::host::set_host(std::make_unique<HeadlessHost>());
    vl::box_state() = vl::BoxLibraryState{};
  }
  ~Headless() { vl::host::set_host(nullptr); }
};

std::unique_ptr<vl::frmBox> open_box(const std::string& text, float least_width = 0) {
  auto box = std::make_unique<vl::frmBox>();
  box->SetTitle("Öffnen");
  box->SetText(text);
  box->SetLeastWidth(least_width);
  box->SetButtons(1);
  box->PlaySound = false;
  box->Show(false);
  return box;
}

void BM_OpenPlain(benchmark::State& state) {
  Headless h;
  const std::string text = kPlain;
  for (auto _ : state) {
    auto box = open_box(text);
    benchmark::DoNotOptimize(box->render(false).Width());
    box->Unload();
  }
}
BENCHMARK(BM_OpenPlain)->Unit(benchmark::kMicrosecond);

// The plain text and as many blank lines below it as make the window at least as high as the
// list box's, at its width.
void BM_OpenPlainAsLarge(benchmark::State& state) {
  Headless h;
  auto list = open_box(list_box(10));
  const int width = list->client_width(), height = list->client_height();
  list->Unload();
  std::string text = kPlain;
  for (;;) {
    auto box = open_box(text, float(width));
    const bool enough = box->client_height() >= height;
    box->Unload();
    if (enough) break;
    text += "\r\n";
  }
  for (auto _ : state) {
    auto box = open_box(text, float(width));
    benchmark::DoNotOptimize(box->render(false).Width());
    box->Unload();
  }
}
BENCHMARK(BM_OpenPlainAsLarge)->Unit(benchmark::kMicrosecond);

void BM_OpenList(benchmark::State& state) {
  Headless h;
  const std::string text = list_box(int(state.range(0)));
  for (auto _ : state) {
    auto box = open_box(text);
    benchmark::DoNotOptimize(box->render(false).Width());
    box->Unload();
  }
}
BENCHMARK(BM_OpenList)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One Down key at the end of the list: the view moves a row and is painted anew.
void BM_ListKey(benchmark::State& state) {
  Headless h;
  vl::ctlList list;
  list.set_rect({0, 0, 260, 160});
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < state.range(0); ++i) rows.push_back({"datei_" + std::to_string(i)});
  list.SetRows(rows, {}, false);
  for (auto _ : state) {
    list.Choose({int(state.range(0)) - 2});
    list.on_key_down(vl::host::vk::Down, 0);
    list.on_paint();
    benchmark::DoNotOptimize(list.surface().pixel(5, 5));
  }
}
BENCHMARK(BM_ListKey)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
