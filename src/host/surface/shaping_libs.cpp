/*
 * Fills one table of function pointers from two libraries at run time and hands it out only if
 * every name was found.
 */
#include "host/surface/shaping_libs.h"

#include <dlfcn.h>

namespace vl::host {
namespace {

constexpr const char* kHarfBuzz = "libharfbuzz.so.0";
constexpr const char* kFriBidi = "libfribidi.so.0";

template <typename F>
bool look_up(void* lib, const char* name, F& fn) {
  // F comes from the table's field, so the untyped address takes the header's own signature.
  fn = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
  return fn != nullptr;
}

bool open_libs(ShapingLibs& libs) {
  // Kept open for the life of the process: faces hold HarfBuzz fonts until the end.
  void* hb = dlopen(kHarfBuzz, RTLD_NOW | RTLD_LOCAL);
  void* fribidi = dlopen(kFriBidi, RTLD_NOW | RTLD_LOCAL);
  bool ok = true;
// The look-up stands before && so it still runs after an earlier miss.
#define VL_LOOK_UP_HB(name) ok = look_up(hb, #name, libs.name) && ok;
#define VL_LOOK_UP_FRIBIDI(name) ok = look_up(fribidi, #name, libs.name) && ok;
  VL_HARFBUZZ_FUNCTIONS(VL_LOOK_UP_HB)
  VL_FRIBIDI_FUNCTIONS(VL_LOOK_UP_FRIBIDI)
#undef VL_LOOK_UP_HB
#undef VL_LOOK_UP_FRIBIDI
  return ok;
}

}  // namespace

const ShapingLibs* shaping_libs() {
  static ShapingLibs libs;
  // Runs once, even with concurrent first callers; a failure is remembered, not retried.
  static const bool ok = open_libs(libs);
  return ok ? &libs : nullptr;
}

}  // namespace vl::host
