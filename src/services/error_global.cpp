// The global object Error: the public face of the library-wide SilentError flag that every
// error trap reads, and of the host's own error handler. The class has no trap of its own.
#include "vorlane/error.h"

#include "services/error_handler.h"
#include "services/error_trap.h"
#include "services/ui_thread.h"

namespace vorlane {

namespace {
constexpr std::string_view kObject = "Error";
}

bool Error::SilentError() {
  if (!vl::on_ui_thread(kObject, vl::Kind::ClassModule, "SilentError")) return false;
  return vl::SilentError();
}

void Error::SetSilentError(bool silent) {
  if (vl::on_ui_thread(kObject, vl::Kind::ClassModule, "SilentError")) vl::SetSilentError(silent);
}

void Error::SetHandler(std::function<bool(const ErrorInfo&)> handler) {
  if (vl::on_ui_thread(kObject, vl::Kind::ClassModule, "SetHandler"))
    vl::set_error_handler(std::move(handler));
}

// Any thread may ask for its own last failure.
ErrorInfo Error::LastError() { return vl::last_error(); }

}  // namespace vorlane
