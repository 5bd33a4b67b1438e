// The global object Error: the public face of the library-wide SilentError flag that every
// error trap reads. The class has no trap of its own.
#include "vorlane/error.h"

#include "services/error_trap.h"

namespace vorlane {

bool Error::SilentError() { return vl::SilentError(); }

void Error::SetSilentError(bool silent) { vl::SetSilentError(silent); }

}  // namespace vorlane
