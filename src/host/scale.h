// The whole-number display scale (1 to 4) that a HiDPI desktop asks for, and pictures enlarged
// by it. A box always composes at scale 1, so every pixel rule holds unchanged; a back end or a
// picture written for such a screen shows each pixel as a square of scale × scale.
#pragma once

#include "host/drawing_surface.h"

namespace vl::host {

inline constexpr int kMaxDisplayScale = 4;

// VL_SCALE when set to a whole number, else GDK_SCALE; 0 when neither says. Numbers above the
// largest scale give the largest.
int scale_from_environment();

// The scale of the display the process shows its windows on: the SDL back end's, else (no
// display: headless) the environment's, else 1.
int display_scale();

// Each pixel as a square of scale × scale pixels; the picture itself at scale 1 or below.
Picture scale_picture(const Picture& picture, int scale);

}  // namespace vl::host
