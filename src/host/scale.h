// The display scale (1 to 4 in steps of a quarter) that a HiDPI desktop asks for, and pictures
// enlarged pixel for pixel. A box always lays out in its own pixels, so every pixel rule holds
// unchanged; its surfaces draw again at the device scale (drawing_surface.h: device_quarters),
// and a back end shows that device raster.
#pragma once

#include <optional>
#include <string_view>

#include "host/drawing_surface.h"

namespace vl::host {

inline constexpr double kMaxDisplayScale = 4;

// A scale as text ("2", "1.5", "1,75" is none): a number from 1 to 4 rounded to the nearest
// quarter, numbers above 4 giving 4; nothing for anything else (below 1, not a number).
std::optional<double> parse_scale(std::string_view text);
// VL_SCALE when it holds a scale, else GDK_SCALE (a whole number, as GTK reads it); 0 when
// neither says.
double scale_from_environment();

// The scale of the display the process shows its windows on: the window back end's, else (no
// display: headless) the environment's, else 1.
double display_scale();

// Each pixel as a square of scale × scale pixels; the picture itself at scale 1 or below.
Picture scale_picture(const Picture& picture, int scale);

}  // namespace vl::host
