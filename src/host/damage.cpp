// Which pixels of a window changed since its last frame.
#include "host/damage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vl::host {

namespace {
// First and last differing column of a row, or nothing when the row is unchanged.
std::optional<std::pair<int, int>> row_change(const Color* a, const Color* b, int width) {
  if (std::memcmp(a, b, std::size_t(width) * sizeof(Color)) == 0)
    return std::nullopt;  // the usual case
  int first = 0;
  while (first < width && a[first] == b[first]) ++first;
  if (first == width) return std::nullopt;
  int last = width - 1;
  while (a[last] == b[last]) --last;
  return std::pair{first, last};
}
}  // namespace

std::optional<Rect> changed_bounds(const Picture& before, const Picture& after) {
  const int w = after.Width(), h = after.Height();
  if (before.Width() != w || before.Height() != h || before.pixels().empty())
    return Rect{0, 0, w, h};
  std::optional<Rect> box;
  const Color* a = before.pixels().data();
  const Color* b = after.pixels().data();
  for (int y = 0; y < h; ++y) {
    auto cols =
        row_change(a + std::size_t(y) * std::size_t(w), b + std::size_t(y) * std::size_t(w), w);
    if (!cols) continue;
    if (!box) box = Rect{cols->first, y, cols->second + 1, y + 1};
    box->left = std::min(box->left, cols->first);
    box->right = std::max(box->right, cols->second + 1);
    box->bottom = y + 1;
  }
  return box;
}

}  // namespace vl::host
