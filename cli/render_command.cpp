// Placeholder until the command is built.
#include <cstdio>

#include "commands.h"

namespace vlcli {
int cmd_gallery(const Args&) {
  std::fprintf(stderr, "vlmsg: the command 'gallery' is not available in this build\n");
  return kExitUsage;
}
int cmd_render(const Args&) {
  std::fprintf(stderr, "vlmsg: the command 'render' is not available in this build\n");
  return kExitUsage;
}
}  // namespace vlcli
