// The C calls that script the headless back end (for tests of programs that use the C
// interface): queued actions that a waiting box runs one by one. Nothing escapes to a C
// caller; on another back end the calls do nothing.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "host/headless/headless_host.h"
#include "vorlane/headless_c.h"

namespace {

int key_code(std::string_view name) {
  using namespace vl::host;
  if (name == "Enter") return vk::Return;
  if (name == "Escape") return vk::Escape;
  if (name == "Space") return vk::Space;
  if (name == "Tab") return vk::Tab;
  return 0;
}

template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {}
}

}  // namespace

extern "C" {

void vl_headless_queue_wait(int32_t milliseconds) {
  guarded([&] {
    if (auto* h = vl::host::headless())
      h->script([h, milliseconds] { h->advance(std::uint64_t(std::max(0, milliseconds))); });
  });
}

void vl_headless_queue_key(const char* key) {
  guarded([&] {
    int code = key ? key_code(key) : 0;
    if (auto* h = vl::host::headless(); h && code) h->script([h, code] { h->key(code); });
  });
}

void vl_headless_post_wait(int32_t milliseconds) {
  guarded([&] {
    if (auto* h = vl::host::headless())
      h->post([h, milliseconds] { h->advance(std::uint64_t(std::max(0, milliseconds))); });
  });
}

void vl_headless_post_key(const char* key) {
  guarded([&] {
    int code = key ? key_code(key) : 0;
    if (auto* h = vl::host::headless(); h && code) h->post([h, code] { h->key(code); });
  });
}

}  // extern "C"
