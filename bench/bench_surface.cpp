// Costs of the drawing surface's common operations: a full fill, a line of text, and the
// repaint of one push button face (rows, gradient bitmap, outline and caption).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/drawing_surface.h"

using namespace vl;

static void BM_FillSurface(benchmark::State& state) {
  Surface s(400, 300);
  Color c = 0;
  for (auto _ : state) {
    // Setting the back colour is the whole timed work. The mask keeps the counter within 24 bits,
    // so 0xFFFFFF is followed by 0.
    s.SetBackColor(c++ & 0xFFFFFF);
    benchmark::DoNotOptimize(s.pixels().data());
  }
  // An item is one pixel, 120,000 per pass, so the reported rate is pixels per second.
  state.SetItemsProcessed(state.iterations() * 400 * 300);
}
BENCHMARK(BM_FillSurface);

static void BM_PrintLine(benchmark::State& state) {
  Surface s(400, 20);
  s.SetFont(make_font("Tahoma", 8.25));
  for (auto _ : state) {
    // The position is set again on each pass so that every line starts at the same place.
    s.CurrentX = 0;
    s.CurrentY = 2;
    s.Print("Möchten Sie die Änderungen speichern? Wiederholen Abbrechen");
    benchmark::DoNotOptimize(s.pixels().data());
  }
}
BENCHMARK(BM_PrintLine);

static void BM_ButtonFace(benchmark::State& state) {
  constexpr int W = 101, H = 41;
  Surface s(W, H);
  s.SetFont(make_font("Tahoma", 8.25));
  BitmapInfoHeader header;
  header.biWidth = 4;
  header.biHeight = 34;
  // 34 rows of 4 pixels at 3 bytes each; 12 is a multiple of four, so the rows need no padding.
  std::vector<std::uint8_t> bits(size_t(12) * 34);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(234 + i % 18);
  for (auto _ : state) {
    s.SetBackColor(0xEEF3F3);
    // With H = 41 these are rows 1 to 5 and 37 to 39, then 1, 2, 38 and 39 again.
    for (int y : {1, 2, 3, 4, 5, H - 4, H - 3, H - 2, 1, 2, H - 3, H - 2})
      s.Line(1, y, W - 1, y, 0xF6F8F8);
    // Stretches 4 columns to 99 at unchanged height, covering rows 3 to 36 and so the lines just
    // drawn on rows 3 to 5.
    s.StretchDIBits(1, 3, W - 2, 34, 0, 0, 4, 34, bits.data(), header);
    s.SetForeColor(0);
    Rect measure{0, 0, W - 3, 0};
    // DT_CALCRECT only measures; the height returned centres the caption, so 13 would give a top
    // of 14.
    int h = s.DrawTextA("&Wiederholen", measure, DT_CALCRECT | DT_WORDBREAK);
    Rect draw{3, (H - h) / 2, W - 3, H - 3};
    s.DrawTextA("&Wiederholen", draw, DT_CENTER | DT_WORDBREAK);
    s.SetForeColor(0x743C00);
    s.RoundRect(0, 0, W, H, 5, 5);
    benchmark::DoNotOptimize(s.pixels().data());
  }
}
BENCHMARK(BM_ButtonFace);

static void BM_TextWidth(benchmark::State& state) {
  FontRef f = make_font("Tahoma", 8.25);
  // The font is made outside the loop, so only measuring is timed.
  for (auto _ : state) benchmark::DoNotOptimize(text_width(*f, "Wiederholen"));
}
BENCHMARK(BM_TextWidth);
