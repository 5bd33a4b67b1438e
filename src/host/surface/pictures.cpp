// Picture objects from files and bytes (PNG, BMP, GIF's first frame, JPEG) and PNG output.
// Pictures carry no transparency: a pixel with alpha is composed over white when it loads,
// so a transparent icon shows on a white page as it would in a viewer.
#include <png.h>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "host/drawing_surface.h"
#include "host/failure.h"
#include "host/system/files.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace vl {
namespace {

constexpr int kWhite = 255;
// The largest picture loaded: 64 Mi pixels (256 MiB in memory), more than any camera or icon
// needs. Larger ones are refused with their size named rather than risking the host's memory.
constexpr long long kMaxPixels = 1LL << 26;

int over_white(int channel, int alpha) {
  return (channel * alpha + kWhite * (255 - alpha) + 127) / 255;
}

[[noreturn]] void invalid_picture() { raise(err::InvalidPicture); }

bool is_png(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

// A PNG decodes straight into the picture's own pixels (RGBA bytes are a colour's bytes, the
// alpha then mixed over white in place), so the largest picture needs its own memory and
// little more; other formats are decoded whole first.
PictureRef load_png_in_place(std::span<const std::uint8_t> bytes, int w, int h) {
  if (!is_png(bytes)) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) invalid_picture();
  if (int(image.width) != w || int(image.height) != h) {
    png_image_free(&image);
    invalid_picture();
  }
  image.format = PNG_FORMAT_RGBA;
  auto pic = std::make_shared<Picture>(w, h);
  static_assert(sizeof(Color) == 4);
  auto* out = reinterpret_cast<png_bytep>(pic->pixels().data());
  if (!png_image_finish_read(&image, nullptr, out, 0, nullptr)) {
    png_image_free(&image);
    invalid_picture();
  }
  for (Color& c : pic->pixels()) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&c);
    c = RGB(over_white(p[0], p[3]), over_white(p[1], p[3]), over_white(p[2], p[3]));
  }
  return pic;
}

}  // namespace

PictureRef load_picture_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) invalid_picture();
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) ||
      w <= 0 || h <= 0)
    invalid_picture();
  if (static_cast<long long>(w) * h > kMaxPixels)
    throw PictureTooLarge(err::InvalidPicture,
                          "Das Bild ist zu groß: " + std::to_string(w) + " x " + std::to_string(h) +
                              " Pixel (höchstens " + std::to_string(kMaxPixels) + " Pixel)");
  if (PictureRef png = load_png_in_place(bytes, w, h)) return png;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4),
      stbi_image_free);
  if (!data) invalid_picture();
  auto pic = std::make_shared<Picture>(w, h);
  const stbi_uc* p = data.get();
  for (Color& c : pic->pixels()) {
    c = RGB(over_white(p[0], p[3]), over_white(p[1], p[3]), over_white(p[2], p[3]));
    p += 4;
  }
  return pic;
}

PictureRef load_picture_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) raise(err::FileNotFound);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) raise(err::FileNotFound);  // a folder reads as nothing
  return load_picture_bytes(bytes);
}

std::vector<std::uint8_t> encode_png(const Picture& picture) {
  if (picture.Width() <= 0 || picture.Height() <= 0) invalid_picture();
  std::vector<std::uint8_t> rgb;
  rgb.reserve(picture.pixels().size() * 3);
  for (Color c : picture.pixels()) {
    rgb.push_back(static_cast<std::uint8_t>(red_of(c)));
    rgb.push_back(static_cast<std::uint8_t>(green_of(c)));
    rgb.push_back(static_cast<std::uint8_t>(blue_of(c)));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width());
  image.height = static_cast<png_uint_32>(picture.Height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    invalid_picture();
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr))
    invalid_picture();
  out.resize(size);
  return out;
}

// Written whole or not at all: a full disk leaves no part of a picture behind.
void write_png(const Picture& picture, const std::string& path) {
  const std::vector<std::uint8_t> bytes = encode_png(picture);
  host::files::replace(path,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       host::files::Detail::None);
}

}  // namespace vl
