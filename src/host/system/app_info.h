// The application object: the library's own name, folder and version.
#pragma once

#include <string>

#include "vorlane/version.h"

namespace vl::host {

struct AppInfo {
  std::string EXEName;  // the library's file name without extension
  std::string Path;     // the folder that holds the library file
  int Major = VORLANE_VERSION_MAJOR, Minor = VORLANE_VERSION_MINOR,
      Revision = VORLANE_VERSION_PATCH;
};
const AppInfo& App();

}  // namespace vl::host
