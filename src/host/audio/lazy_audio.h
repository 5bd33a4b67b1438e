// Sound for a back end that does not run SDL: SDL's audio, loaded with the first sound and
// driven from a thread of its own, so a box without a sound never loads libSDL2 and the
// user-interface thread never waits for a sound card (looking for one can take a tenth of a
// second).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace vl::host {

class SdlAudio;

class LazyAudio {
 public:
  LazyAudio() = default;
  ~LazyAudio();
  LazyAudio(const LazyAudio&) = delete;
  LazyAudio& operator=(const LazyAudio&) = delete;

  // Whether the bytes are a RIFF WAVE file of a kind SDL plays (PCM of 8 to 32 bits, float,
  // A-law, mu-law, ADPCM) with its format and its samples inside the file; checked without
  // loading SDL, so the caller knows at once whether the sound will be heard.
  static bool readable(std::span<const std::uint8_t> wav);
  // Plays a RIFF WAVE file, cutting off whatever still plays; returns at once.
  void play(std::vector<std::uint8_t> wav);

 private:
  void run();

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::vector<std::uint8_t> m_pending;
  bool m_has_pending = false;
  bool m_stop = false;
  std::thread m_worker;
};

}  // namespace vl::host
