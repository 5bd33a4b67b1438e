// The process and file-system facts the library asks the platform for: the host process's
// executable, the module that holds the library's code, the temporary folder and unique
// temporary files, and the run time's error numbers for failed file operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vl::host {

// The full path of the host process's executable; empty when it cannot be found.
std::string GetProcessPath();

// The file that holds the library's code (the executable when the library is linked into it,
// the shared object otherwise); empty when it cannot be found.
std::string module_path();

std::int32_t current_process_id();

// The temporary folder with a trailing "/": $TMPDIR when it names a folder, else /tmp.
std::string temp_path();

// Creates a new, empty file `folder` + the first three characters of `prefix` + a unique part
// + ".tmp" and returns its path. Raises vl::Failure when the file cannot be created.
std::string temp_file_name(const std::string& folder, std::string_view prefix);

// What a file operation was about, for telling "file not found" from "path not found".
enum class FileAccess { Read, Write };

// The run time's error number for a failed file operation (errno in `errnum`).
std::int32_t file_error_number(int errnum, FileAccess access);
// The run time's German description of such a number.
std::string file_error_description(std::int32_t number);
// Raises vl::Failure with the number and description for `errnum`.
[[noreturn]] void raise_file_error(int errnum, FileAccess access);

}  // namespace vl::host
