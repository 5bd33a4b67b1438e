// Reading the arguments of the render and gallery commands: colours, schemes, sizes, looks
// and values, each checked with a message that says what was wrong and what would do.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "controls/button_sample.h"
#include "host/drawing_surface.h"
#include "values.h"

namespace vlcli {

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
