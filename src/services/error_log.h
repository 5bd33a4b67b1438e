// The optional error log: the switch in the settings store, the log file's place and the
// record written for every failure.
//
// Switch: value "ErrorLog" of HKEY_CURRENT_USER\Software\Vorlane, a string value. Absent,
// unreadable, empty or blanks only: no log. Exactly "*app*": the folder that holds the
// library file. Anything else: the log's folder, used unchanged (blanks around it included,
// environment variables not expanded). The log is "VorlaneError.txt" in that folder; a
// trailing "/" is kept, a trailing "\" (as written for the original platform) is taken as the
// separator and replaced by "/", otherwise "/" is put between folder and file name.
//
// Record: date (the locale's short date format, strftime "%x"), a blank, time (its long time
// format, "%X"), CR LF, the six lines of the report, CR LF, thirty "-", CR LF, in the user's
// LC_TIME locale. Texts are written as they are held (UTF-8), the platform's 8-bit text.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "host/system/settings.h"

namespace vl {

// Reads a value of the settings store as text: strings (types 1 and 2) as they are, DWORDs
// (type 4) as the decimal text of the signed 32-bit number, every other type as empty text.
// Empty as well when the key or the value is missing, the store cannot be read, or the data
// is longer than 1024 bytes (strings counted with their terminating NUL). The text is cut at
// its first NUL character.
std::string GetRegValue(host::settings::Root root, std::string_view key_path,
                        std::string_view value_name);

inline constexpr std::string_view kErrorLogKey = "Software\\Vorlane";
inline constexpr std::string_view kErrorLogValue = "ErrorLog";
inline constexpr std::string_view kErrorLogFile = "VorlaneError.txt";

// The log file named by the switch value `setting`; empty when the log is off.
std::string error_log_path(const std::string& setting);
// The log file in force now (reads the switch); empty when the log is off.
std::string error_log_path();

// `text` with every control character (C0, DEL and the C1 controls U+0080 to U+009F) written
// as \xHH, the hexadecimal bytes; all other text, UTF-8 included, stays as it is.
std::string escape_controls(std::string_view text);

// The record for one report at the given local time.
std::string format_log_record(const std::string& report, const std::tm& local_time);
// The record for one report at the current time.
std::string format_log_record(const std::string& report);

// Appends the record to the file (created when missing) with one write, so that records of
// processes failing at the same time never mix. In a secure-execution context the log is
// opened without following a link and a new one is made 0600. Returns false when the file could not
// be opened or written; the caller passes that over in silence.
bool append_log_record(const std::string& path, const std::string& record);

}  // namespace vl
