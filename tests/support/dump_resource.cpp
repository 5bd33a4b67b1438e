// Writes the bytes of one of the library's built-in sounds to standard output, so that window
// tests can compare what an audio device received with what the box meant to play.
//   vl_dump_resource sound 65
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "msgbox/builtin_sounds.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "sound") != 0) {
    std::fprintf(stderr, "usage: vl_dump_resource sound NUMBER\n");
    return 2;
  }
  const auto bytes = vl::builtin_sound(std::atoi(argv[2]));
  if (bytes.empty()) {
    std::fprintf(stderr, "vl_dump_resource: no sound %s\n", argv[2]);
    return 1;
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}
