// Looking for a sound card happens on the sound's own thread while the program goes on. What
// the program writes to standard error meanwhile (a display that went away, an error report)
// must arrive, and the sound system's complaints about a missing card must not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/audio/sdl_audio.h"
#include "msgbox/builtin_sounds.h"
#include "support/file_bytes.h"

namespace {

std::uint64_t now_ms() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Standard error of the whole process goes to a file while one of these lives.
class StderrToFile {
 public:
  explicit StderrToFile(const std::string& path) {
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    FILE* f = std::fopen(path.c_str(), "w");
    dup2(fileno(f), STDERR_FILENO);
    std::fclose(f);
  }
  ~StderrToFile() {
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
  }

 private:
  int m_saved = -1;
};

TEST(SoundDevice, WhatTheProgramWritesWhileACardIsLookedForArrives) {
  if (!vl::host::sdl_available()) GTEST_SKIP() << "no libSDL2";
  // The real drivers, not the silent one the other tests choose: they are what looks for a card.
  unsetenv("SDL_AUDIODRIVER");
  std::string dir = (std::filesystem::temp_directory_path() / "vl-sound-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/stderr";
  int written = 0;
  bool opened = false;
  {
    StderrToFile to(path);
    vl::host::SdlAudio audio;
    audio.play(vl::builtin_sound(vl::kSoundInformation), now_ms());
    const std::uint64_t until = now_ms() + 5000;
    while (!opened && now_ms() < until) {
      std::string line = "line " + std::to_string(written++) + "\n";
      ASSERT_EQ(write(STDERR_FILENO, line.data(), line.size()), ssize_t(line.size()));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      opened = audio.device_open();
    }
  }
  ASSERT_TRUE(opened) << "no device, not even the silent one, opened";
  const std::string text = vl::test::slurp(path);
  std::filesystem::remove_all(dir);
  for (int i = 0; i < written; ++i)
    ASSERT_NE(text.find("line " + std::to_string(i) + "\n"), std::string::npos)
        << "line " << i << " of " << written << " was lost; standard error held:\n"
        << text;
  EXPECT_EQ(text.find("ALSA"), std::string::npos) << text;
}

}  // namespace
