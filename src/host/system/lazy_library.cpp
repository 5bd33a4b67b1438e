#include "host/system/lazy_library.h"

#include <dlfcn.h>

namespace vl::host {

void* lazy_symbol(const char* soname, const char* name) {
  // dlopen counts the opens of a library already loaded and gives the same handle: each
  // function looks itself up once, and the library is never closed.
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  return lib ? dlsym(lib, name) : nullptr;
}

}  // namespace vl::host
