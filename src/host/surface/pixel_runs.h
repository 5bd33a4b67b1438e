// Runs of pixels of one colour: the surfaces' most frequent work (rows stored, fills, clears,
// pictures). The plain loop a standard fill compiles to writes one pixel a step; the C
// library's wide-character fill writes 32-bit units in vector stores, several times faster
// over a row, so a pixel run goes there wherever a wide character is a pixel's size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <memory>
#include <vector>

#include "vorlane/types.h"

namespace vl {

inline void fill_pixels(Color* to, std::size_t count, Color c) {
  if constexpr (sizeof(wchar_t) == sizeof(Color))
    std::wmemset(reinterpret_cast<wchar_t*>(to), static_cast<wchar_t>(c), count);
  else std::fill_n(to, count, c);
}

inline void fill_pixels(std::vector<Color>::iterator to, std::size_t count, Color c) {
  fill_pixels(std::to_address(to), count, c);
}

// Grows `pixels` to `count`, the new ones `c`: copied in from a short run of that colour, so the
// new memory is written once (a resize would clear it first, the slower pass over memory not
// yet in the cache).
inline void grow_pixels(std::vector<Color>& pixels, std::size_t count, Color c) {
  if (count <= pixels.size()) return;
  pixels.reserve(count);
  constexpr std::size_t kRun = 1024;
  Color run[kRun];
  fill_pixels(run, std::min(kRun, count - pixels.size()), c);
  while (pixels.size() < count) {
    const std::size_t n = std::min(kRun, count - pixels.size());
    pixels.insert(pixels.end(), run, run + n);
  }
}

// `count` pixels of `c`.
inline std::vector<Color> pixels_of(std::size_t count, Color c) {
  std::vector<Color> out;
  grow_pixels(out, count, c);
  return out;
}

}  // namespace vl
