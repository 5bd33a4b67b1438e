// Reading the arguments of the render and gallery commands: colours, schemes, sizes, looks
// and values, each checked with a message that says what was wrong and what would do.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "controls/button_sample.h"
#include "host/drawing_surface.h"

namespace vlcli {

// Bad usage: the message goes to standard error and the command ends with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "#RRGGBB", or a raw &HBBGGRR number ("&H743C00", "&H8000000F&") or a decimal one. A value
// with the highest bit set names a system colour, as the controls' own defaults do.
vl::Color parse_color(std::string_view option, std::string_view text);
// "blue", "silver", "olive" or any number a signed 16-bit ColorStyle holds.
std::int16_t parse_scheme(std::string_view text);
// The name the gallery prints for a scheme.
std::string scheme_name(std::int16_t scheme);

struct PixelSize {
  int width = 0;
  int height = 0;
};
inline constexpr int kMaxSide = 4096;  // pixels; a larger picture is surely a typing error
// "WxH" in pixels, each side 1 to kMaxSide.
PixelSize parse_size(std::string_view text);

// "normal", "hot", "pressed", "pressed-away", "space" or "disabled".
vl::ButtonLook parse_look(std::string_view text);

// A check box's value: 0 unchecked, 1 checked, 2 intermediate.
std::int32_t parse_check_value(std::string_view text);
// An option button's value: 0 or 1, False or True (any case).
bool parse_option_value(std::string_view text);

}  // namespace vlcli
