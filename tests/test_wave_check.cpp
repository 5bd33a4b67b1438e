// Which WAVE files the back end without SDL's video reports as playable before SDL is loaded:
// the same ones SDL's own loader accepts (each row was checked against SDL_LoadWAV_RW).
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/audio/lazy_audio.h"

using vl::host::LazyAudio;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the lowest byte first, as RIFF requires whatever the machine's own order: 200 becomes C8
// 00 00 00.
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
// Reads exactly four characters, so shorter names need their blank, as in "fmt ".
void tag(Bytes& b, const char* four) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(four[i]));
}

Bytes fmt(std::uint16_t format = 1, std::uint16_t channels = 1, std::uint32_t rate = 22050,
          std::uint16_t bits = 16) {
  Bytes b;
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, format);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * channels * bits / 8);
  put16(b, std::uint16_t(channels * bits / 8));
  put16(b, bits);
  return b;
}

// The samples are n zero bytes. A nonzero `declared` goes into the header instead of n, so
// data(100, 1000) promises 1000 bytes and holds 100.
Bytes data(std::uint32_t n, std::uint32_t declared = 0) {
  Bytes b;
  tag(b, "data");
  put32(b, declared ? declared : n);
  b.resize(b.size() + n);
  return b;
}

// The size counts "WAVE" and the chunks but not the eight bytes before them: fmt() and data(100)
// give 4 + 24 + 108 = 136.
Bytes riff(std::initializer_list<Bytes> chunks) {
  Bytes body;
  tag(body, "WAVE");
  for (const Bytes& c : chunks)
    for (std::uint8_t x : c) body.push_back(x);
  Bytes b;
  tag(b, "RIFF");
  put32(b, std::uint32_t(body.size()));
  for (std::uint8_t x : body) b.push_back(x);
  return b;
}

Bytes damaged() {  // a format chunk that claims 4 GiB
  Bytes b;
  tag(b, "RIFF");
  put32(b, 200);
  tag(b, "WAVE");
  tag(b, "fmt ");
  // The first four of these bytes are read as the chunk's length, 0xFFFFFFFF. The outer size is
  // right: 4 + 4 + 192 = 200.
  b.resize(b.size() + 192, 0xff);
  return b;
}

Bytes list_chunk() {
  Bytes b;
  tag(b, "LIST");
  put32(b, 4);
  tag(b, "INFO");
  return b;
}

struct Case {
  std::string name;
  Bytes bytes;
  bool playable;
};

TEST(WaveCheck, AcceptsWhatSdlLoads) {
  // The 24-bit row has 96 bytes because a frame takes three, which 100 does not divide into.
  const Case cases[] = {
      {"PCM 16 bits mono", riff({fmt(), data(100)}), true},
      {"PCM 8 bits stereo", riff({fmt(1, 2, 44100, 8), data(100)}), true},
      {"PCM 24 bits", riff({fmt(1, 1, 22050, 24), data(96)}), true},
      {"float 32 bits", riff({fmt(3, 1, 22050, 32), data(100)}), true},
      {"samples cut short", riff({fmt(), data(100, 1000)}), true},
      {"a list chunk before the format", riff({list_chunk(), fmt(), data(100)}), true},
      {"a format chunk larger than the file", damaged(), false},
      {"no samples", riff({fmt()}), false},
      {"samples before the format", riff({data(100), fmt()}), false},
      {"MP3 inside", riff({fmt(0x55), data(100)}), false},
      {"no channels", riff({fmt(1, 0), data(100)}), false},
      {"PCM of 12 bits", riff({fmt(1, 1, 22050, 12), data(100)}), false},
      {"no WAVE", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, false},
      {"nothing", Bytes{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(LazyAudio::readable(c.bytes), c.playable) << c.name;
}

}  // namespace
