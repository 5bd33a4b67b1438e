// Display scale from the environment, and enlarged pictures.
#include "host/scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/system/environment.h"

namespace vl::host {

std::optional<double> parse_scale(std::string_view text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so "1,75" fails the end check; it
  // accepts "inf" and "nan", which isfinite rejects.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
      v < 1)
    return std::nullopt;
  // 1.3 is 5.2 quarters, rounded to 5, giving 1.25.
  return std::min(kMaxDisplayScale, std::round(v * kDeviceQuarters) / kDeviceQuarters);
}

namespace {
double whole_scale(const char* text) {
  if (!text) return 0;
  const auto s = parse_scale(text);
  // Tests the rounded value: "2.1" counts as 2, "1.5" gives 0.
  return s && *s == std::floor(*s) ? *s : 0;
}
}  // namespace

double scale_from_environment() {
  // An unreadable VL_SCALE falls through to GDK_SCALE.
  if (const char* v = vl::host::caller_env("VL_SCALE"))
    if (auto s = parse_scale(v)) return *s;
  return whole_scale(vl::host::caller_env("GDK_SCALE"));
}

Picture scale_picture(const Picture& picture, int scale) {
  if (scale <= 1) return picture;
  const int w = picture.Width(), h = picture.Height();
  Picture out(w * scale, h * scale);
  // Integer division repeats source pixels: at scale 2, output columns 2 and 3 both read column 1.
  for (int y = 0; y < h * scale; ++y)
    for (int x = 0; x < w * scale; ++x) out.set(x, y, picture.at(x / scale, y / scale));
  return out;
}

}  // namespace vl::host
