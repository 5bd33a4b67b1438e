// Placeholder until the command is built.
#include <cstdio>

#include "commands.h"

namespace vlcli {
int cmd_design(const Args&) {
  std::fprintf(stderr, "vlmsg: the command 'design' is not available in this build\n");
  return kExitUsage;
}
}  // namespace vlcli
