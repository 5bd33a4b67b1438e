// Draws the built-in icons and prints them as the table src/msgbox/builtin_icon_art.inc,
// which the library reads; a test checks that the table is what this program draws.
//   build/tools/vl_icon_art > src/msgbox/builtin_icon_art.inc
//
// The figures themselves are the library's (src/msgbox/icon_figures.cpp), which draws them
// larger for a device scale.
#include <cstdint>
#include <cstdio>

#include "msgbox/icon_figures.h"

namespace vl {
namespace {

constexpr Color kBlack = 0x000000;

void print_table() {
  std::printf(
      "// Made by tools/icon_art.cpp; do not edit. Per icon (critical, question, exclamation,\n"
      "// information): 32 rows of 32 colours &HBBGGRR, then the mask, one 32-bit row per line\n"
      "// (bit x set: pixel x shows the figure).\n");
  for (std::size_t k = 0; k < 4; ++k) {
    const IconImages icon = draw_icon_figure(int(k) + 1, kIconSize);
    std::printf("{{ // icon %zu\n", k + 1);
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x)
        std::printf("0x%06X,", static_cast<unsigned>(icon.picture.at(x, y)));
      std::printf("\n");
    }
    std::printf("}, {\n");
    for (int y = 0; y < kIconSize; ++y) {
      std::uint32_t row = 0;
      for (int x = 0; x < kIconSize; ++x)
        if (icon.mask.at(x, y) == kBlack) row |= std::uint32_t(1) << x;
      std::printf("0x%08X,\n", static_cast<unsigned>(row));
    }
    std::printf("}},\n");
  }
}

}  // namespace
}  // namespace vl

int main() {
  vl::print_table();
  return 0;
}
