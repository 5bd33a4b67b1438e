// The built-in icons: four 32 × 32 figures with their masks (critical, question,
// exclamation, information). They are drawn by tools/icon_art.cpp from distance functions and
// kept here as a table, so showing a box costs no drawing of them.
#include "msgbox/builtin_icons.h"

#include "msgbox/icon_figures.h"
#include "services/error_handler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace vl {
namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;

struct IconArt {
  std::array<Color, kIconSize * kIconSize> picture;
  std::array<std::uint32_t, kIconSize> mask_rows;  // bit x of row y: pixel (x, y) shows the figure
};

constexpr IconArt kIconArt[4] = {
#include "msgbox/builtin_icon_art.inc"
};

bool valid_icon(int index) { return index >= kIconCritical && index <= kIconInformation; }

const IconArt& art(int index) { return kIconArt[index - 1]; }

// ---- Design-time symbol ------------------------------------------------------------------

constexpr Color kFace = 0xD8E9EC;          // (236,233,216) button face
constexpr Color kFrameBlue = 0xE35400;     // (0,84,227)
constexpr Color kCaptionTop = 0xFF953D;    // (61,149,255)
constexpr Color kCloseRed = 0x1643E0;      // (224,67,22)
constexpr Color kTextGrey = 0x808080;      // (128,128,128)
constexpr Color kButtonBorder = 0x743C00;  // (0,60,116)
constexpr Color kButtonShade = 0xC5D0D6;   // (214,208,197)
constexpr Color kIconBlue = 0xC56A31;      // (49,106,197)

void fill(Picture& p, int left, int top, int right, int bottom, Color c) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) p.set(x, y, c);
}

Color blend(Color a, Color b, int num, int den) {
  auto ch = [&](int u, int v) { return (u * (den - num) + v * num + den / 2) / den; };
  return RGB(ch(red_of(a), red_of(b)), ch(green_of(a), green_of(b)), ch(blue_of(a), blue_of(b)));
}

void draw_symbol_window(Picture& p) {
  fill(p, 1, 2, 31, 30, kFrameBlue);  // frame; the body is cut out of it below
  for (int y = 3; y <= 8; ++y) fill(p, 2, y, 30, y + 1, blend(kCaptionTop, kFrameBlue, y - 3, 5));
  p.set(1, 2, kFace);  // rounded top corners of the title bar
  p.set(30, 2, kFace);
  fill(p, 24, 3, 29, 8, kCloseRed);  // the close button with its white cross
  for (auto [x, y] :
       {std::pair{25, 4}, std::pair{27, 4}, std::pair{26, 5}, std::pair{25, 6}, std::pair{27, 6}})
    p.set(x, y, kWhite);
  fill(p, 2, 9, 30, 29, kFace);
}

void draw_symbol_content(Picture& p) {
  fill(p, 4, 12, 9, 17, kIconBlue);  // a small icon, its corners cut
  for (int y : {12, 16})
    for (int x : {4, 8}) p.set(x, y, kFace);
  p.set(6, 13, kWhite);
  fill(p, 6, 14, 7, 16, kWhite);
  fill(p, 11, 12, 27, 13, kTextGrey);  // two lines of text
  fill(p, 11, 15, 23, 16, kTextGrey);
  fill(p, 10, 21, 22, 27, kButtonBorder);  // the button
  for (int y = 22; y <= 25; ++y) fill(p, 11, y, 21, y + 1, blend(kWhite, kButtonShade, y - 22, 3));
  for (int x : {10, 21})
    for (int y : {21, 26}) p.set(x, y, kFace);
  fill(p, 13, 23, 19, 24, kTextGrey);  // its caption
}

}  // namespace

PictureRef builtin_icon(int index) {
  if (!valid_icon(index)) return nullptr;
  auto p = std::make_shared<Picture>(kIconSize, kIconSize, kWhite);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x)
      p->set(x, y, art(index).picture[std::size_t(y) * std::size_t(kIconSize) + std::size_t(x)]);
  return p;
}

PictureRef builtin_icon_mask(int index) {
  if (!valid_icon(index)) return nullptr;
  auto p = std::make_shared<Picture>(kIconSize, kIconSize, kWhite);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x)
      if (art(index).mask_rows[std::size_t(y)] >> x & 1) p->set(x, y, kBlack);
  return p;
}

PictureRef design_symbol() {
  auto p = std::make_shared<Picture>(kIconSize, kIconSize, kFace);
  draw_symbol_window(*p);
  draw_symbol_content(*p);
  return p;
}

PictureRef report_icon() { return builtin_icon(kIconCritical); }
PictureRef report_icon_mask() { return builtin_icon_mask(kIconCritical); }
std::pair<const Picture*, const Picture*> report_icon_at(int size) {
  const IconImages& figure = icon_figure(kIconCritical, size);
  return {&figure.picture, &figure.mask};
}

}  // namespace vl
