// Placeholder until the command is built.
#include <cstdio>

#include "commands.h"

namespace vlcli {
int cmd_tag(const Args&) {
  std::fprintf(stderr, "vlmsg: the command 'tag' is not available in this build\n");
  return kExitUsage;
}
int cmd_code(const Args&) {
  std::fprintf(stderr, "vlmsg: the command 'code' is not available in this build\n");
  return kExitUsage;
}
}  // namespace vlcli
