// The central error handler of the module basError. It keeps nothing between calls: the
// external component, the log switch and the log file are taken anew for every failure.
#include "services/error_handler.h"

#include "host/system/components.h"
#include "host/system/process.h"
#include "host/host.h"
#include "services/error_log.h"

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
bool offer_to_component(host::Component& component, std::int32_t number, const std::string& description,
                        const std::string& procedure, std::int32_t line, const std::string& kind_word,
                        const std::string& object) noexcept {
  try {
    std::vector<host::ComponentArg> args{host::GetProcessPath(), host::App(), number, description,
                                         procedure,              line,        kind_word, object};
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

}  // namespace

std::string build_report(std::int32_t number, const std::string& description, const std::string& procedure,
                         std::int32_t line, const std::string& kind_word, const std::string& object) {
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
  write_log(report);
  if (component && offer_to_component(*component, number, description, procedure, line, kind_word, object))
    return;  // the component took the report: no message box
  host::host().set_msgbox_icon(host::mb::Critical, {report_icon(), report_icon_mask()});
  host::host().MsgBox(report, kMessageFlags, std::string(kMessageTitle));
}

}  // namespace vl
