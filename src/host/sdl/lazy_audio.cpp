// SDL's audio on a thread of its own, loaded with the first sound.
#include "host/sdl/lazy_audio.h"

#include <chrono>

#include "host/sdl/sdl_audio.h"

namespace vl::host {

namespace {
// How often the sound's thread looks whether the device has been quiet long enough to close.
constexpr auto kIdleCheck = std::chrono::milliseconds(500);

std::uint64_t steady_ms() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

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
    l.lock();
    m_wake.wait_for(l, kIdleCheck, [this] { return m_stop || m_has_pending; });
  }
  l.unlock();
  audio.reset();  // closes the device before the thread ends
}

}  // namespace vl::host
