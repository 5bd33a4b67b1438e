// Scanning a message: every item of the text, and every tag read as the first composition
// pass reads it. Messages of about 100 KB and 1 MB mix text with umlauts, line breaks, element
// tags and counter tags; the time per byte should stay the same for both sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "msgbox/library_state.h"
#include "msgbox/markup.h"

namespace {

// One paragraph of a realistic message: about 400 bytes with three element tags and a counter.
constexpr const char* kParagraph =
    "Die Datei wurde geändert. Möchten Sie die Änderungen speichern, bevor das Programm beendet "
    "wird?\r\n"
    "<Obj Check Name='Merken' Value='1'> Auswahl merken\r\n"
    "<Obj Option Name='Lokal' Value='1'> lokal <Obj Option Name='Netz' Value='0'> im Netz\r\n"
    "Kommentar: <Obj Text Name='Kommentar' Value='Grüße' Width='160' Height='0' Align='0'>\r\n"
    "Das Fenster schließt sich in <Timer Name='Rest' Start='30' Interval='1000' Event='-1'> "
    "Sekunden.\r\n";

std::string message_of_size(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += kParagraph;
  return text;
}

void BM_ScanAndParse(benchmark::State& state) {
  const std::string message = message_of_size(static_cast<std::size_t>(state.range(0)));
  const vl::MarkupText text(message);
  const auto height_of_A = [] { return 13; };
  std::size_t items = 0;
  for (auto _ : state) {
    vl::BoxMarkup markup;
    vl::box_state().reset_counts();
    items = 0;
    for (std::size_t pos = 0; pos < text.size(); ++items) {
      const vl::MarkupItem item = text.next_item(pos);
      if (item.kind == vl::ItemKind::ElementTag) markup.SplitObj(text, pos, true, height_of_A);
      if (item.kind == vl::ItemKind::CounterTag) markup.SplitTimer(text, pos);
      pos += item.length;
    }
    benchmark::DoNotOptimize(markup.Objs.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(message.size()));
  state.SetComplexityN(state.range(0));
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ScanAndParse)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Decoding the UTF-8 message into code points, the step before any scan.
void BM_DecodeMessage(benchmark::State& state) {
  const std::string message = message_of_size(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    vl::MarkupText text(message);
    benchmark::DoNotOptimize(text.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(message.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeMessage)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
