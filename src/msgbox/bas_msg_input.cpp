// The module basMsgInput: sounds, temporary resource files, file tests and font copies.
#include "msgbox/bas_msg_input.h"

#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::string_view kModule = "basMsgInput";
}

FontRef CloneFont(const FontRef& font) {
  FontRef copy;
  Trap t{kModule, Kind::Module, "CloneFont"};
  t([&] {
    if (font) copy = font->Clone();
  });
  return copy;
}

}  // namespace vl
