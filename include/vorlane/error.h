// The global object Error: the host's switch for the library's error messages, and the
// host's own handler of the library's failures.
//
//   vorlane::Error::SetSilentError(true);   // failures are skipped, nothing is reported
//
//   vorlane::Error::SetHandler([](const vorlane::ErrorInfo& e) {
//     std::fprintf(stderr, "%s\n", e.report.c_str());
//     return true;  // taken: no report window
//   });
//
// SilentError is one library-wide flag, False when the library is loaded. Its members are
// called without creating an object; objects of the class may be made as well, and all of
// them read and write the same flag (making one does not reset it).
//
// Threads: every call of the library belongs to the thread that used it first. A call from
// another thread changes nothing and reports error 5 ("Unzulässiger Prozeduraufruf oder
// ungültiges Argument"); there the handler runs on that thread and no report window is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vorlane {

// One failure as the error handler reports it.
struct ErrorInfo {
  std::int32_t number =
      0;  // the run time's error number (5: invalid call, 53: file not found, ...)
  std::string description;
  std::string object;     // "vlMsgInput", "frmBox", "SpEv", ...
  std::string kind;       // "Benutzersteuerelement", "Formular", "Klassenmodul", ...
  std::string procedure;  // "Show", "Form_Activate", "TextRead", ...
  std::int32_t line = 0;
  std::string report;  // the six-line report (CR LF between the lines) a report window shows
};

class Error {
 public:
  // True: a failing statement inside the library is skipped and the procedure goes on, with
  // no log record and no message box. False: every failure is reported by the error handler.
  static bool SilentError();
  static void SetSilentError(bool silent);

  // The host's handler: called for every reported failure after the error log and before the
  // external error-handling component and the report window. Returning true takes the error:
  // neither the component nor the window sees it. An empty function removes the handler.
  static void SetHandler(std::function<bool(const ErrorInfo&)> handler);
  // The failure reported last on the calling thread (number 0 when there was none).
  static ErrorInfo LastError();
};

}  // namespace vorlane
