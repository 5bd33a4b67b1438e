// Display scale from the environment, and enlarged pictures.
#include "host/scale.h"
#include "host/system/environment.h"

#include <algorithm>
#include <cstdlib>

namespace vl::host {

namespace {
int whole_scale(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1) return 0;
  return int(std::min<long>(n, kMaxDisplayScale));
}
}  // namespace

int scale_from_environment() {
  if (int s = whole_scale(vl::host::caller_env("VL_SCALE"))) return s;
  return whole_scale(vl::host::caller_env("GDK_SCALE"));
}

Picture scale_picture(const Picture& picture, int scale) {
  if (scale <= 1) return picture;
  const int w = picture.Width(), h = picture.Height();
  Picture out(w * scale, h * scale);
  for (int y = 0; y < h * scale; ++y)
    for (int x = 0; x < w * scale; ++x) out.set(x, y, picture.at(x / scale, y / scale));
  return out;
}

}  // namespace vl::host
