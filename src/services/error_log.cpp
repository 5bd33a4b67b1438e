// The error log switch, the log file's place and its records.
#include "services/error_log.h"

#include <locale.h>
#include <cerrno>
#include <clocale>

#include "host/host.h"
#include "host/system/environment.h"
#include "host/system/files.h"

namespace vl {

namespace {

// The registry's query buffer: data that does not fit is not read at all.
constexpr std::size_t kValueBufferSize = 1024;
constexpr std::string_view kAppFolderSetting = "*app*";
constexpr std::string_view kRecordEnd = "------------------------------";  // thirty "-"
constexpr std::string_view kCrLf = "\r\n";

std::string cut_at_nul(std::string s) {
  std::size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

bool only_blanks(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Formats with the user's LC_TIME locale, whatever the process's own locale is.
std::string format_time(const char* format, const std::tm& t) {
  locale_t user = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (!user) user = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  char buffer[128];
  std::size_t n = user ? ::strftime_l(buffer, sizeof buffer, format, &t, user)
                       : std::strftime(buffer, sizeof buffer, format, &t);
  if (user) ::freelocale(user);
  return std::string(buffer, n);
}

}  // namespace

std::string GetRegValue(host::settings::Root root, std::string_view key_path,
                        std::string_view value_name) {
  namespace s = host::settings;
  std::optional<s::Value> value;
  try {
    value = s::read_value(root, key_path, value_name);
  } catch (...) {
    return {};  // an unreadable or broken store reads as a missing value
  }
  if (!value || value->data_size() > kValueBufferSize) return {};
  switch (value->type) {
    case s::type::String:
    case s::type::ExpandString: return cut_at_nul(value->data);
    case s::type::DWord: return std::to_string(static_cast<std::int32_t>(value->number));
    default: return {};
  }
}

std::string error_log_path(const std::string& setting) {
  if (only_blanks(setting)) return {};
  std::string folder = setting == kAppFolderSetting ? host::App().Path : setting;
  if (folder.empty()) return {};  // no library folder known: rather no log than one in "/"
  if (folder.back() == '\\') folder.back() = '/';
  if (folder.back() != '/') folder += '/';
  return folder + std::string(kErrorLogFile);
}

std::string error_log_path() {
  return error_log_path(
      GetRegValue(host::settings::Root::CurrentUser, kErrorLogKey, kErrorLogValue));
}

std::string escape_controls(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c < 0x20 || c == 0x7F) {
      escape(c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // a C1 control in UTF-8
      escape(c);
      escape(next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string format_log_record(const std::string& report, const std::tm& local_time) {
  std::string record = format_time("%x", local_time);
  record += ' ';
  record += format_time("%X", local_time);
  record += kCrLf;
  record += report;
  record += kCrLf;
  record += kRecordEnd;
  record += kCrLf;
  return record;
}

std::string format_log_record(const std::string& report) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return format_log_record(report, local);
}

// One write for the whole record: with O_APPEND the kernel places it at the end in one piece,
// so records of two processes never interleave. A FIFO or device in the log's place is not
// written to.
bool append_log_record(const std::string& path, const std::string& record) {
  return host::files::append(path, record,
                             host::secure_execution() ? host::files::AppendLinks::Refuse
                                                      : host::files::AppendLinks::Follow);
}

}  // namespace vl
