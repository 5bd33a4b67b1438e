// Sound of the SDL2 back end: one output device, opened on the first sound and closed again
// once it has been quiet for a while, so an idle program runs no audio thread. The device is
// opened on a thread of its own: looking for a sound card can take a tenth of a second, which
// the user-interface thread does not wait for; the sound starts as soon as the device is open.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace vl::host {

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The samples of a RIFF WAVE file from memory in the device's format; empty when the bytes
  // do not decode. Needs no device.
  static std::vector<Uint8> decode(std::span<const std::uint8_t> wav);
  // Plays decoded samples, cutting off whatever still plays. Returns at once: when the device
  // is not open yet, the samples wait for it.
  void play(std::vector<Uint8> samples, std::uint64_t now_ms);
  // Closes the device once the queue has run dry and the grace time is over.
  void close_when_idle(std::uint64_t now_ms);
  bool device_open();

 private:
  void open_in_background();
  bool open_device();
  bool try_open();
  void queue_pending();
  void close_device();

  std::mutex m_lock;  // guards everything below between the opening thread and the caller
  std::thread m_opener;
  bool m_opening = false;
  SDL_AudioDeviceID m_device = 0;
  SDL_AudioSpec m_spec{};
  enum class Driver { None, Default, Dummy } m_driver = Driver::None;
  std::vector<Uint8> m_pending;     // samples waiting for the device
  std::uint64_t m_quiet_since = 0;  // when the last queued sound is expected to end
};

}  // namespace vl::host
