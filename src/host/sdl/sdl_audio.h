// Sound of the SDL2 back end: one output device, opened on the first sound and closed again
// once it has been quiet for a while, so an idle program runs no audio thread.
#pragma once

#include "host/sdl/sdl_dyn.h"

#include <cstdint>
#include <span>

namespace vl::host {

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Plays a RIFF WAVE file from memory, cutting off whatever still plays. Returns false and
  // stays silent when the bytes do not decode or no device (not even the dummy one) opens.
  bool play(std::span<const std::uint8_t> wav, std::uint64_t now_ms);
  // Closes the device once the queue has run dry and the grace time is over.
  void close_when_idle(std::uint64_t now_ms);
  bool device_open() const { return m_device != 0; }

 private:
  bool open_device();
  bool try_open();
  void close_device();

  SDL_AudioDeviceID m_device = 0;
  SDL_AudioSpec m_spec{};
  bool m_subsystem = false;
  std::uint64_t m_quiet_since = 0;  // when the last queued sound is expected to end
};

}  // namespace vl::host
