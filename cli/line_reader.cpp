// Lines of a stream in bounded work; see line_reader.h.
#include "line_reader.h"

#include <cstring>
#include <utility>

namespace vlcli {

// State carries over between calls: a piece may end in the middle of a line, and the next call
// goes on with what m_line or m_skipped holds.
bool LineReader::feed(std::string_view bytes, const Sink& sink) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t end =
        found ? std::size_t(static_cast<const char*>(found) - bytes.data()) : bytes.size();
    const std::string_view part = bytes.substr(0, end);
    // With a limit of 4, "abc" and then "def\n" gives 3 + 3 > 4: the count starts at the 3 bytes
    // held, grows by 3, and too_long gets 6.
    if (!m_skipping && m_line.size() + part.size() > m_max_line) {
      m_skipping = true;
      m_skipped = m_line.size();
      m_line.clear();
      m_line.shrink_to_fit();
    }
    if (m_skipping) m_skipped += part.size();
    else m_line.append(part);
    if (!found) return true;
    bytes.remove_prefix(end + 1);
    bool go_on;
    if (m_skipping) {
      // Reset before the sink runs, so a false return leaves the reader at a fresh line.
      m_skipping = false;
      go_on = sink.too_long(std::exchange(m_skipped, 0));
    } else {
      go_on = sink.line(std::exchange(m_line, {}));
    }
    if (!go_on) return false;
  }
  return true;
}

void LineReader::finish(const Sink& sink) {
  if (m_skipping) {
    m_skipping = false;
    sink.too_long(std::exchange(m_skipped, 0));
  } else if (!m_line.empty()) {
    sink.line(std::exchange(m_line, {}));
  }
}

}  // namespace vlcli
