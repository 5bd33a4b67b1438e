// Splits what arrives on a stream (vlmsg --listen's standard input) into lines, in bounded
// work: each piece of input is scanned once, only its new bytes, and a line longer than the
// limit is not kept: its bytes are dropped up to its end and it is told as one line too long.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vlcli {

class LineReader {
 public:
  // What becomes of each line: a whole line (without its "\n"), or a line that was longer
  // than the limit, told with the number of bytes it had. Returning false stops the piece:
  // its other bytes are not looked at.
  struct Sink {
    std::function<bool(std::string line)> line;
    std::function<bool(std::size_t length)> too_long;
  };

  explicit LineReader(std::size_t max_line) : m_max_line(max_line) {}

  // Takes the next piece of input. Returns false when a sink stopped it.
  bool feed(std::string_view bytes, const Sink& sink);
  // The end of input: a last line without its "\n" counts too.
  void finish(const Sink& sink);

  // Bytes held of a line not yet ended (never more than the limit).
  std::size_t pending() const { return m_line.size(); }

 private:
  std::size_t m_max_line;
  std::string m_line;
  bool m_skipping = false;  // inside a line over the limit
  std::size_t m_skipped = 0;
};

}  // namespace vlcli
