// Sound of the SDL2 back end.
//
// The device is asked for the format of the library's own recordings (22,050 Hz, signed 16
// bits, mono) and SDL converts to the hardware's; any other WAVE format is converted to that
// format with an audio stream first. Without a sound card the default drivers fail to open a
// device: then the "dummy" driver takes over, which consumes the samples silently.
#include "host/audio/sdl_audio.h"

#include <dlfcn.h>

#include <atomic>
#include <vector>

namespace vl::host {

namespace {
constexpr int kDeviceRate = 22050;
constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;
constexpr Uint8 kDeviceChannels = 1;
constexpr Uint16 kDeviceBufferSamples = 1024;
// After the last sound ends the device stays open this long, so a burst of sounds does not
// reopen it every time.
constexpr std::uint64_t kIdleCloseMs = 2000;

struct WavBuffer {
  SDL_AudioSpec audio{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  ~WavBuffer() {
    if (data) SDL_FreeWAV(data);
  }
};

// The samples of the WAVE file in the device's format; empty when they do not decode.
std::vector<Uint8> decode_to(std::span<const std::uint8_t> wav, const SDL_AudioSpec& device) {
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
  if (!rw) return {};
  WavBuffer in;
  if (!SDL_LoadWAV_RW(rw, 1, &in.audio, &in.data, &in.length)) return {};
  SDL_AudioStream* stream = SDL_NewAudioStream(in.audio.format, in.audio.channels, in.audio.freq,
                                               device.format, device.channels, device.freq);
  if (!stream) return {};
  std::vector<Uint8> out;
  if (SDL_AudioStreamPut(stream, in.data, int(in.length)) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    out.resize(std::size_t(SDL_AudioStreamAvailable(stream)));
    int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), int(out.size()));
    out.resize(std::size_t(got > 0 ? got : 0));
  }
  SDL_FreeAudioStream(stream);
  return out;
}
// While a device is looked for, ALSA prints its complaints about a missing sound card to
// standard error. A failure here is handled (the box stays silent), so in the output of a shell
// script they are only noise: for that moment ALSA's error handler is one that says nothing.
// Standard error itself stays as it is: this runs on the sound's thread, and what the program's
// other threads write there meanwhile (a display that went away, an error report) must arrive.
// ALSA is not linked to the library: this loads the one SDL is about to load, and keeps it
// (the leak checker names ALSA's own allocations only while it stays loaded).
class QuietAlsa {
 public:
  QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    m_set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    auto* current = reinterpret_cast<Handler*>(dlsym(alsa, "snd_lib_error"));
    if (!m_set) return;
    m_previous = current ? *current : nullptr;  // the program's own, or ALSA's default
    m_set(say_nothing);
  }
  ~QuietAlsa() {
    if (m_set) m_set(m_previous);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char* file, int line, const char* function, int error,
                           const char* format, ...);
  using SetHandler = int (*)(Handler);
  static void say_nothing(const char*, int, const char*, int, const char*, ...) {}

  SetHandler m_set = nullptr;
  Handler m_previous = nullptr;
};

// Once no real device opened, the process does not look for one again: the search can take
// a tenth of a second each time, and a sound card does not appear while a box is open.
std::atomic<bool> g_no_sound_card{false};

// The library's own format: what the device is asked for, and what every sound is decoded to
// (SDL converts to the hardware's format behind the device).
SDL_AudioSpec wanted_spec() {
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = kDeviceFormat;
  want.channels = kDeviceChannels;
  want.samples = kDeviceBufferSamples;
  return want;
}
}  // namespace

SdlAudio::~SdlAudio() {
  if (m_worker.joinable()) m_worker.join();
  close_device();
  if (m_driver == Driver::Default) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (m_driver == Driver::Dummy) SDL_AudioQuit();
}

bool SdlAudio::try_open() {
  SDL_AudioSpec want = wanted_spec();
  m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &m_spec, 0);
  return m_device != 0;
}

// On the sound's thread, without the lock: nobody else touches the device while m_working.
bool SdlAudio::open_device() {
  if (m_device) return true;
  QuietAlsa quiet;
  if (m_driver == Driver::None && !g_no_sound_card) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      m_driver = Driver::Default;
      if (try_open()) return true;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_driver = Driver::None;
    g_no_sound_card = true;
  }
  // No sound card (or a driver that does not work here): the dummy driver keeps the program
  // running exactly as with sound, only silent. SDL_AudioInit chooses it without touching the
  // process's hints, which the user-interface thread reads meanwhile.
  if (m_driver == Driver::None) {
    if (SDL_AudioInit("dummy") != 0) return false;
    m_driver = Driver::Dummy;
  }
  return try_open();
}

// The thread plays what is pending, and again while a newer sound came meanwhile.
void SdlAudio::start_worker() {
  m_working = true;
  m_worker = std::thread([this] {
    open_device();
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_pending.empty()) {
      std::vector<std::uint8_t> wav = std::move(m_pending);
      m_pending.clear();
      hold.unlock();
      queue_pending(std::move(wav));
      hold.lock();
    }
    m_working = false;
  });
}

// On the sound's thread: converts and queues one sound, cutting off the one before.
void SdlAudio::queue_pending(std::vector<std::uint8_t> wav) {
  if (!m_device) return;
  std::vector<Uint8> samples = decode_to(wav, m_spec);
  if (samples.empty()) return;
  const std::uint64_t frame_bytes =
      std::uint64_t(SDL_AUDIO_BITSIZE(m_spec.format) / 8) * m_spec.channels;
  const std::uint64_t duration_ms =
      samples.size() * 1000 / (frame_bytes * std::uint64_t(m_spec.freq));
  SDL_ClearQueuedAudio(m_device);
  if (SDL_QueueAudio(m_device, samples.data(), Uint32(samples.size())) == 0)
    SDL_PauseAudioDevice(m_device, 0);
  std::lock_guard<std::mutex> hold(m_lock);
  m_quiet_since = m_asked_at + duration_ms;
}

void SdlAudio::close_device() {
  if (m_device) SDL_CloseAudioDevice(m_device);
  m_device = 0;
}

bool SdlAudio::device_open() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_device != 0;
}

bool SdlAudio::closed() {
  std::lock_guard<std::mutex> hold(m_lock);
  return !m_working && m_device == 0;
}

bool SdlAudio::readable(std::span<const std::uint8_t> wav) {
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
  if (!rw) return false;
  WavBuffer in;
  return SDL_LoadWAV_RW(rw, 1, &in.audio, &in.data, &in.length) != nullptr && in.length > 0;
}

void SdlAudio::play(std::vector<std::uint8_t> wav, std::uint64_t now_ms) {
  if (wav.empty()) return;
  std::lock_guard<std::mutex> hold(m_lock);
  m_pending = std::move(wav);
  m_asked_at = now_ms;
  m_quiet_since = now_ms + kIdleCloseMs;     // until the thread knows the sound's length
  if (m_working) return;                     // the running thread takes the new sound next
  if (m_worker.joinable()) m_worker.join();  // finished: it holds nothing anymore
  start_worker();
}

void SdlAudio::close_when_idle(std::uint64_t now_ms) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_working || !m_device || SDL_GetQueuedAudioSize(m_device) != 0) return;
  if (now_ms < m_quiet_since + kIdleCloseMs) return;
  close_device();
}

}  // namespace vl::host
