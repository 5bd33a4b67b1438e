// Presenting of the SDL2 back end.
#include "host/sdl/sdl_present.h"

#include <algorithm>
#include <cstring>

namespace vl::host {

namespace {
// A pixel in the surface's format, for formats of 8 bits per colour channel in a 32-bit word
// (what X11 and Wayland give); other formats go through SDL_MapRGB.
struct PixelPacker {
  const SDL_PixelFormat& fmt;
  bool direct;
  explicit PixelPacker(const SDL_PixelFormat& f)
      : fmt(f), direct(f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0) {}
  Uint32 pack(Color c) const {
    if (!direct) return SDL_MapRGB(&fmt, Uint8(red_of(c)), Uint8(green_of(c)), Uint8(blue_of(c)));
    return (Uint32(red_of(c)) << fmt.Rshift) | (Uint32(green_of(c)) << fmt.Gshift) |
           (Uint32(blue_of(c)) << fmt.Bshift) | fmt.Amask;
  }
};

void store_pixel(Uint8* at, int bytes, Uint32 px) {
  switch (bytes) {
    case 4: std::memcpy(at, &px, 4); break;
    case 2: {
      Uint16 v = Uint16(px);
      std::memcpy(at, &v, 2);
      break;
    }
    case 1: *at = Uint8(px); break;
    default:  // 24 bits: the three low bytes in the machine's byte order
      for (int i = 0; i < 3; ++i) {
        const int shift = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 8 * i : 8 * (2 - i);
        at[i] = Uint8(px >> shift);
      }
  }
}
}  // namespace

void copy_to_surface(const Picture& picture, const Rect& area, SDL_Surface& surface, int scale) {
  scale = std::max(1, scale);
  const int left = std::max(0, area.left), top = std::max(0, area.top);
  const int right = std::min({area.right, picture.Width(), (surface.w + scale - 1) / scale});
  const int bottom = std::min({area.bottom, picture.Height(), (surface.h + scale - 1) / scale});
  if (right <= left || bottom <= top) return;
  const bool locked = SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) == 0;
  PixelPacker packer(*surface.format);
  const int bpp = surface.format->BytesPerPixel;
  const int x_end = std::min(right * scale, surface.w), y_end = std::min(bottom * scale, surface.h);
  for (int sy = top * scale; sy < y_end; ++sy) {
    auto* row = static_cast<Uint8*>(surface.pixels) + std::size_t(sy) * std::size_t(surface.pitch);
    const Color* src =
        picture.pixels().data() + std::size_t(sy / scale) * std::size_t(picture.Width());
    if (packer.direct) {  // the common case: a row is one tight loop of shifts
      const SDL_PixelFormat& f = *surface.format;
      auto* out = reinterpret_cast<Uint32*>(row);
      for (int sx = left * scale; sx < x_end; ++sx) {
        const Color c = scale == 1 ? src[sx] : src[sx / scale];
        out[sx] = (Uint32(red_of(c)) << f.Rshift) | (Uint32(green_of(c)) << f.Gshift) |
                  (Uint32(blue_of(c)) << f.Bshift) | f.Amask;
      }
    } else {
      for (int sx = left * scale; sx < x_end; ++sx)
        store_pixel(row + std::size_t(sx) * std::size_t(bpp), bpp, packer.pack(src[sx / scale]));
    }
  }
  if (locked) SDL_UnlockSurface(&surface);
}

}  // namespace vl::host
