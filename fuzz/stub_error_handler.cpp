// Stand-in for the central error handler in fuzz builds, which link only the parsers: a
// report goes nowhere, so the error trap's path is exercised without windows or files.
#include "services/error_handler.h"

namespace vl {

void ErrorHandler(std::int32_t, const std::string&, const std::string&, std::int32_t,
                  const std::string&, const std::string&) {}

std::string build_report(std::int32_t, const std::string& description, const std::string&,
                         std::int32_t, const std::string&, const std::string&) {
  return description;
}

}  // namespace vl
