// Placeholder until the command is built.
#include <cstdio>

#include "commands.h"

namespace vlcli {
int cmd_show(const Args&) {
  std::fprintf(stderr, "vlmsg: the command 'show' is not available in this build\n");
  return kExitUsage;
}
int cmd_sample(const Args&) {
  std::fprintf(stderr, "vlmsg: the command 'sample' is not available in this build\n");
  return kExitUsage;
}
}  // namespace vlcli
