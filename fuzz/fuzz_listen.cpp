// Fuzz target for the lines of `vlmsg show --listen`: any bytes, cut into pieces at fuzzed
// places as reads from a pipe cut them, fed to the line reader with a small line limit. Checks
// that the lines and the lines too long come out as one split of the whole input at "\n" says,
// whatever the pieces, and that no more than the limit is ever held.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/line_reader.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

// What the reader must give: every line of the input, a long one as its length.
struct Told {
  std::vector<std::string> lines;  // a line too long shows as "\x01" and its length
};

Told expected(const std::string& all, std::size_t limit) {
  Told t;
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t nl = all.find('\n', start);
    const std::size_t end = nl == std::string::npos ? all.size() : nl;
    const std::string line = all.substr(start, end - start);
    if (nl == std::string::npos && line.empty()) break;  // nothing after the last "\n"
    t.lines.push_back(line.size() > limit ? "\x01" + std::to_string(line.size()) : line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t limit = in.ConsumeIntegralInRange<std::size_t>(1, 64);
  std::vector<std::size_t> cuts;
  for (int i = in.ConsumeIntegralInRange<int>(0, 16); i > 0; --i)
    cuts.push_back(in.ConsumeIntegralInRange<std::size_t>(0, 64));
  const std::string all = in.ConsumeRemainingBytesAsString();

  vlcli::LineReader reader(limit);
  Told got;
  const vlcli::LineReader::Sink sink{[&](std::string line) {
                                       got.lines.push_back(std::move(line));
                                       return true;
                                     },
                                     [&](std::size_t length) {
                                       got.lines.push_back("\x01" + std::to_string(length));
                                       return true;
                                     }};
  std::size_t at = 0;
  for (std::size_t k = 0; at < all.size(); ++k) {
    const std::size_t n = k < cuts.size() ? cuts[k] : all.size() - at;
    const std::size_t take = std::min(n, all.size() - at);
    require(reader.feed(std::string_view(all).substr(at, take), sink));
    require(reader.pending() <= limit);
    at += take;
  }
  reader.finish(sink);
  require(reader.pending() == 0);
  const Told want = expected(all, limit);
  // A line of "\x01..." in the input itself would read as a long one: compare as told.
  require(got.lines == want.lines);
  return 0;
}
