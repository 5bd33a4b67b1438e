// The application object: the library's own name, folder and version.
#pragma once

#include <string>

namespace vl::host {

struct AppInfo {
  std::string EXEName;  // the library's file name without extension
  std::string Path;     // the folder that holds the library file
  int Major = 2, Minor = 8, Revision = 0;
};
const AppInfo& App();

}  // namespace vl::host
