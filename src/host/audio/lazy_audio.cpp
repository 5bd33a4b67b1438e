// SDL's audio on a thread of its own, loaded with the first sound.
#include "host/audio/lazy_audio.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>

#include "host/audio/sdl_audio.h"

namespace vl::host {

namespace {
// How often the sound's thread looks whether the device has been quiet long enough to close.
constexpr auto kIdleCheck = std::chrono::milliseconds(500);

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// The format tags SDL decodes, with the sample sizes it takes for each.
struct WaveFormat {
  std::uint16_t tag;
  std::uint16_t bits[4];
};
constexpr WaveFormat kWaveFormats[] = {
    {1, {8, 16, 24, 32}},       // PCM
    {2, {4, 0, 0, 0}},          // MS ADPCM
    {3, {32, 64, 0, 0}},        // IEEE float
    {6, {8, 0, 0, 0}},          // A-law
    {7, {8, 0, 0, 0}},          // mu-law
    {0x11, {4, 0, 0, 0}},       // IMA ADPCM
    {0xFFFE, {8, 16, 24, 32}},  // extensible
};

bool format_playable(const std::uint8_t* fmt, std::uint32_t size) {
  if (size < 16) return false;
  const std::uint16_t tag = le16(fmt), channels = le16(fmt + 2), bits = le16(fmt + 14);
  const std::uint32_t rate = le32(fmt + 4);
  if (channels < 1 || channels > 8 || rate < 1 || rate > 384000) return false;
  for (const WaveFormat& f : kWaveFormats)
    if (f.tag == tag)
      return std::find(std::begin(f.bits), std::end(f.bits), bits) != std::end(f.bits);
  return false;
}

std::uint64_t steady_ms() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

bool LazyAudio::readable(std::span<const std::uint8_t> wav) {
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 ||
      std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
    return false;
  bool format = false, data = false;
  for (std::size_t at = 12; at + 8 <= wav.size();) {
    const std::uint8_t* chunk = wav.data() + at;
    const std::uint32_t size = le32(chunk + 4);
    const bool is_data = std::memcmp(chunk, "data", 4) == 0;
    // Only the samples may be cut short (SDL plays what is there); no other chunk may.
    if (!is_data && size > wav.size() - at - 8) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!format_playable(chunk + 8, size)) return false;
      format = true;
    }
    if (is_data) {
      data = format;  // SDL needs the format before the samples
      break;
    }
    at += 8 + std::size_t(size) + (size & 1);
  }
  return format && data;
}

LazyAudio::~LazyAudio() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

void LazyAudio::play(std::vector<std::uint8_t> wav) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_pending = std::move(wav);
    m_has_pending = true;
    if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
  }
  m_wake.notify_all();
}

void LazyAudio::run() {
  if (!sdl_available()) {  // no libSDL2: every sound stays silent
    std::unique_lock<std::mutex> l(m_lock);
    m_wake.wait(l, [this] { return m_stop; });
    return;
  }
  auto audio = std::make_unique<SdlAudio>();
  std::unique_lock<std::mutex> l(m_lock);
  while (!m_stop) {
    if (m_has_pending) {
      std::vector<std::uint8_t> wav = std::move(m_pending);
      m_has_pending = false;
      l.unlock();
      audio->play(wav, steady_ms());
      l.lock();
      continue;
    }
    l.unlock();
    audio->close_when_idle(steady_ms());
    const bool closed = audio->closed();
    l.lock();
    // Once the device is closed nothing is due until the next sound: no more wake-ups.
    if (closed) m_wake.wait(l, [this] { return m_stop || m_has_pending; });
    else m_wake.wait_for(l, kIdleCheck, [this] { return m_stop || m_has_pending; });
  }
  l.unlock();
  audio.reset();  // closes the device before the thread ends
}

}  // namespace vl::host
