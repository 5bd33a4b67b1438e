// Sound of the SDL2 back end: one output device, opened on the first sound and closed again
// once it has been quiet for a while, so an idle program runs no audio thread. The device is
// opened on a thread of its own: looking for a sound card can take a tenth of a second, which
// the user-interface thread does not wait for; the sound starts as soon as the device is open.
#pragma once

#include "host/sdl/sdl_dyn.h"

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

  // Whether the bytes are a RIFF WAVE file SDL can read (its header and data; the conversion
  // to the device's format comes later). Needs no device.
  static bool readable(std::span<const std::uint8_t> wav);
  // Plays a RIFF WAVE file from memory, cutting off whatever still plays. Returns at once: the
  // device is opened (when it is not open yet) and the samples converted on the sound's own
  // thread.
  void play(std::vector<std::uint8_t> wav, std::uint64_t now_ms);
  // Closes the device once the queue has run dry and the grace time is over.
  void close_when_idle(std::uint64_t now_ms);
  bool device_open();
  // Neither open nor opening: nothing is left to close.
  bool closed();

 private:
  void start_worker();
  bool open_device();
  bool try_open();
  void queue_pending(std::vector<std::uint8_t> wav);
  void close_device();

  std::mutex m_lock;  // guards everything below between the sound's thread and the caller
  std::thread m_worker;
  bool m_working = false;
  SDL_AudioDeviceID m_device = 0;
  SDL_AudioSpec m_spec{};
  enum class Driver { None, Default, Dummy } m_driver = Driver::None;
  std::vector<std::uint8_t> m_pending;  // the WAVE file waiting for the device
  std::uint64_t m_asked_at = 0;         // when it was asked for
  std::uint64_t m_quiet_since = 0;      // when the last queued sound is expected to end
};

}  // namespace vl::host
