// Fuzz target for the arguments of `vlmsg show`: any bytes as a command line, one argument per
// NUL-separated piece (as the arguments of a program arrive). parse_request must accept them
// or throw UsageError with a message, and nothing else; an accepted request's input script is
// read as the tool would read it, which throws ScriptError or nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/input_script.h"
#include "cli/request.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vlcli::Args args;
  for (std::size_t start = 0; start <= bytes.size();) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos) end = bytes.size();
    args.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  vlcli::Request request;
  try {
    request = vlcli::parse_request(args);
  } catch (const vlcli::UsageError& e) {
    require(std::string_view(e.what()).size() > 0);
    return 0;
  }
  if (request.text) require(vlcli::lf_to_crlf(*request.text) == *request.text);
  if (request.input) {
    try {
      (void)vlcli::parse_script(*request.input);
    } catch (const vlcli::ScriptError& e) {
      require(e.line >= 1);
    }
  }
  return 0;
}
