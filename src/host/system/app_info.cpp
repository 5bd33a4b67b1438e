// The application object.
#include "host/system/app_info.h"

#include <dlfcn.h>

#include <cstdlib>

namespace vl::host {

const AppInfo& App() {
  static const AppInfo info = [] {
    AppInfo a;
    // The library's project name; the folder is the one of the file that holds the library
    // (the shared library, or the program it is linked into).
    a.EXEName = "vorlane";
    Dl_info dl{};
    if (dladdr(reinterpret_cast<void*>(&App), &dl) && dl.dli_fname) {
      std::string file = dl.dli_fname;
      char* real = realpath(file.c_str(), nullptr);
      if (real) {
        file = real;
        std::free(real);
      }
      auto slash = file.rfind('/');
      a.Path = slash == std::string::npos ? "." : file.substr(0, slash);
    }
    return a;
  }();
  return info;
}

}  // namespace vl::host
