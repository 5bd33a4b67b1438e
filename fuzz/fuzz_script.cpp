// Fuzz target for the input scripts of `vlmsg show --input`: any bytes as a script. parse_script
// must return the commands or throw ScriptError naming a line of the text, and nothing else;
// the commands it returns stand in the order of their lines, each on a line of the text.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "cli/input_script.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  try {
    const auto commands = vlcli::parse_script(text);
    int last = 1;
    for (const vlcli::ScriptCommand& c : commands) {
      require(c.line >= last && c.line <= lines);
      last = c.line;
      if (c.op == vlcli::ScriptCommand::Op::Click &&
          c.target.kind == vlcli::ScriptTarget::Kind::Button)
        require(c.target.button >= 1 && c.target.button <= 3);
    }
  } catch (const vlcli::ScriptError& e) {
    require(e.line >= 1 && e.line <= lines);
    require(std::string_view(e.what()).size() > 0);
  }
  return 0;
}
