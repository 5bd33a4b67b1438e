// Checks and conversions of the render and gallery arguments.
#include "render_args.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace vlcli {

// Turns the texts given for --size, --look and --value into typed values, or throws UsageError
// with a message that quotes the text and lists what is accepted. The functions keep no state and
// do not call each other.
PixelSize parse_size(std::string_view text) {
  const std::string why =
      "--size: " + quoted(text) +
      " is no size; give WIDTHxHEIGHT in pixels, such as 75x23, each from 1 to " +
      std::to_string(kMaxSide);
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) throw UsageError(why);
  PixelSize size;
  if (!whole_number(text.substr(0, x), size.width) ||
      !whole_number(text.substr(x + 1), size.height))
    throw UsageError(why);
  // Numbers that were read can still be out of range: 0x23 and 5000x20 both fail here, the latter
  // because 5000 is above kMaxSide.
  if (size.width < 1 || size.height < 1 || size.width > kMaxSide || size.height > kMaxSide)
    throw UsageError(why);
  return size;
}

vl::ButtonLook parse_look(std::string_view text) {
  if (auto look = vl::parse_button_look(text)) return *look;
  throw UsageError("--look: " + quoted(text) +
                   " is no look; give normal, hot, pressed, pressed-away, space or disabled");
}

std::int32_t parse_check_value(std::string_view text) {
  std::int32_t value = -1;
  // The range is tested only once whole_number has succeeded, so value is not judged after a
  // failed read.
  if (whole_number(text, value) && value >= 0 && value <= 2) return value;
  throw UsageError(
      "--value: " + quoted(text) +
      " is no value of a check box; give 0 (unchecked), 1 (checked) or 2 (intermediate)");
}

bool parse_option_value(std::string_view text) {
  const std::string s = lower(text);
  if (s == "1" || s == "true") return true;
  if (s == "0" || s == "false") return false;
  throw UsageError("--value: " + quoted(text) +
                   " is no value of an option button; give 0 or 1 (False or True)");
}

}  // namespace vlcli
