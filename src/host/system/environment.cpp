// secure_getenv and the secure-execution flag, with a switch for tests; see environment.h.
#include "host/system/environment.h"

#include <sys/auxv.h>

#include <atomic>
#include <cstdlib>

namespace vl::host {

namespace {

std::atomic<bool> g_simulated{false};

}  // namespace

bool secure_execution() { return g_simulated.load() || ::getauxval(AT_SECURE) != 0; }

const char* caller_env(const char* name) {
  if (g_simulated.load()) return nullptr;
  return ::secure_getenv(name);
}

void simulate_secure_execution(bool on) { g_simulated.store(on); }

}  // namespace vl::host
