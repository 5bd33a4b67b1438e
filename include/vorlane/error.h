// The global object Error: the host's switch for the library's error messages.
//
//   vorlane::Error::SetSilentError(true);   // failures are skipped, nothing is reported
//
// SilentError is one library-wide flag, False when the library is loaded. Its members are
// called without creating an object; objects of the class may be made as well, and all of
// them read and write the same flag (making one does not reset it).
#pragma once

namespace vorlane {

class Error {
 public:
  // True: a failing statement inside the library is skipped and the procedure goes on, with
  // no log record and no message box. False: every failure is reported by the error handler.
  static bool SilentError();
  static void SetSilentError(bool silent);
};

}  // namespace vorlane
