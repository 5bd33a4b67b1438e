// The central error handler of the module basError. It keeps nothing between calls: the
// external component, the log switch and the log file are taken anew for every failure.
#include "services/error_handler.h"

#include "host/host.h"
#include "host/system/components.h"
#include "host/system/library_context.h"
#include "host/system/process.h"
#include "services/error_log.h"
#include "services/ui_thread.h"

#include <cstdio>
#include <mutex>

namespace vl {

namespace {

constexpr std::string_view kHandlerProgId = "VorlaneErrorHandler.ErrorHandler";
constexpr std::string_view kHandlerMethod = "RaiseError";
constexpr std::string_view kMessageTitle = "Error";
constexpr int kMessageFlags = host::mb::Critical | host::mb::OKOnly;  // 16
constexpr std::string_view kCrLf = "\r\n";

std::shared_ptr<host::Component> try_create_handler() noexcept {
  try {
    return host::create_object(kHandlerProgId);
  } catch (...) {
    return nullptr;  // no component: the message box reports
  }
}

// True when the component's RaiseError completed without raising an error.
bool offer_to_component(host::Component& component, std::int32_t number,
                        const std::string& description, const std::string& procedure,
                        std::int32_t line, const std::string& kind_word,
                        const std::string& object) noexcept {
  try {
    std::vector<host::ComponentArg> args{host::GetProcessPath(),
                                         host::App(),
                                         number,
                                         description,
                                         procedure,
                                         line,
                                         kind_word,
                                         object};
    component.call(kHandlerMethod, args);
    return true;
  } catch (...) {
    return false;
  }
}

void write_log(const std::string& report) noexcept {
  try {
    std::string path = error_log_path();
    if (!path.empty()) append_log_record(path, format_log_record(report));
  } catch (...) {
    // The log is passed over in silence: the message box stays the report.
  }
}

struct HostHandler {
  std::mutex lock;  // a call turned away on another thread reads it there
  std::function<bool(const vorlane::ErrorInfo&)> fn;
};
HostHandler& host_handler() { return library().part<HostHandler>(); }

// Each thread sees its own last failure, as with errno: a call turned away on a foreign
// thread leaves its error there, not in the user-interface thread's.
thread_local vorlane::ErrorInfo t_last_error;

// True when the host's handler took the error.
bool offer_to_host(const vorlane::ErrorInfo& info) noexcept {
  std::function<bool(const vorlane::ErrorInfo&)> fn;
  {
    std::lock_guard<std::mutex> g(host_handler().lock);
    fn = host_handler().fn;
  }
  if (!fn) return false;
  try {
    return fn(info);
  } catch (...) {
    return false;  // a handler that throws took nothing
  }
}

}  // namespace

void set_error_handler(std::function<bool(const vorlane::ErrorInfo&)> fn) {
  std::lock_guard<std::mutex> g(host_handler().lock);
  host_handler().fn = std::move(fn);
}

vorlane::ErrorInfo last_error() { return t_last_error; }

void remember_error(std::int32_t number, const std::string& description,
                    const std::string& procedure, std::int32_t line, const std::string& kind_word,
                    const std::string& object) {
  t_last_error =
      vorlane::ErrorInfo{number,
                         description,
                         object,
                         kind_word,
                         procedure,
                         line,
                         build_report(number, description, procedure, line, kind_word, object)};
}

std::string build_report(std::int32_t number, const std::string& description,
                         const std::string& procedure, std::int32_t line,
                         const std::string& kind_word, const std::string& object) {
  const host::AppInfo& app = host::App();
  std::string report;
  report += "Error no.: " + std::to_string(number);
  report += kCrLf;
  report += "Error description: " + description;
  report += kCrLf;
  report += "Project: " + app.EXEName;
  report += kCrLf;
  report += "Module: " + kind_word + " " + object;
  report += kCrLf;
  report += "Line/Procedure: " + std::to_string(line) + "/" + procedure;
  report += kCrLf;
  report += "Version: " + std::to_string(app.Major) + "." + std::to_string(app.Minor) + "." +
            std::to_string(app.Revision);
  return report;
}

void ErrorHandler(std::int32_t number, const std::string& description, const std::string& procedure,
                  std::int32_t line, const std::string& kind_word, const std::string& object) {
  std::shared_ptr<host::Component> component = try_create_handler();
  std::string report = build_report(number, description, procedure, line, kind_word, object);
  // The log's lines are the report's: a name or text of the caller's (an element name may
  // hold a line feed) must not add lines or terminal controls of its own.
  write_log(build_report(number, escape_controls(description), escape_controls(procedure), line,
                         escape_controls(kind_word), escape_controls(object)));
  remember_error(number, description, procedure, line, kind_word, object);
  if (offer_to_host(t_last_error)) return;  // the host took it: no component, no message box
  if (component &&
      offer_to_component(*component, number, description, procedure, line, kind_word, object))
    return;  // the component took the report: no message box
  if (!is_ui_thread()) {
    // A window belongs to the user-interface thread: a call from elsewhere is told on
    // standard error instead.
    std::fprintf(stderr, "%s: %s\n", std::string(kMessageTitle).c_str(), report.c_str());
    return;
  }
  host::host().set_msgbox_icon(host::mb::Critical,
                               {report_icon(), report_icon_mask(), &report_icon_at});
  host::host().MsgBox(report, kMessageFlags, std::string(kMessageTitle));
}

}  // namespace vl
