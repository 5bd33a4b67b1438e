// The per-user settings store: the stand-in for the registry. Keys, values and their types
// follow the registry's model (root keys, key paths with "\", named values of type REG_SZ,
// REG_EXPAND_SZ, REG_DWORD and raw typed data) and live in one plain text file that a person
// can read and edit:
//
//   $VL_SETTINGS_FILE                          when set (tests point it at a temporary file)
//   $XDG_CONFIG_HOME/vorlane/settings.ini      otherwise ($XDG_CONFIG_HOME defaults to ~/.config)
//
// File format (UTF-8, one entry a line, LF or CR LF line ends, a leading BOM is skipped):
//
//   ; a comment (also "#"), and blank lines, anywhere
//   [HKEY_CURRENT_USER\Software\Vorlane]   a key: root key name, "\", key path
//   ErrorLog = "/home/me/logs"             REG_SZ (type 1)
//   Folder = expand:"%TEMP%\x"             REG_EXPAND_SZ (type 2); never expanded here
//   Count = dword:123                      REG_DWORD (type 4): decimal, 0x-hex or negative
//   Blob = hex:01,ff,20                    REG_BINARY (type 3): bytes in hex, comma-separated
//   Multi = hex(7):61,00,00,00             raw bytes of any other type number
//   @ = "default"                          the key's unnamed (default) value
//   "Name with blanks" = "x"               names other than letters, digits and - _ . { } are
//   quoted
//
// Strings and quoted names take the escapes \" \\ \n \r \t and \xHH (any byte, \x00 too).
// Root names: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
// HKEY_CURRENT_CONFIG, or their short forms HKCR, HKCU, HKLM, HKU, HKCC. Key paths and value
// names compare without regard to ASCII case, as the registry's do, and keep the spelling they
// were first written with. A key exists when it has a section or a subkey with one. A key or a
// value that appears twice is an error, as is anything the format above does not describe:
// a broken file raises SettingsFormatError naming the file, the line and the reason.
//
// Reading never changes the file. Every lookup reads the file anew in effect (a change made by
// another program takes effect at the next lookup); the parsed file is kept while the file's
// identity and time stamps stay the same, so a lookup costs one stat() call. Writes read the
// file, change the one entry (all other lines, comments included, stay as they were), write a
// temporary file beside it and rename it over the file, under an advisory lock (the file's
// name plus ".lock") so that two writers do not lose each other's changes. A writer refuses to
// touch a file it cannot parse.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/failure.h"

namespace vl::host::settings {

// The predefined root keys, numbered as the registry's handles are.
enum class Root : std::uint32_t {
  ClassesRoot = 0x80000000u,
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
  Users = 0x80000003u,
  CurrentConfig = 0x80000005u,
};

std::string_view root_name(Root root);
// Long or short name, any case; empty for an unknown name.
std::optional<Root> parse_root(std::string_view name);

// Value types, numbered as the registry numbers them.
namespace type {
inline constexpr std::uint32_t String = 1;        // REG_SZ
inline constexpr std::uint32_t ExpandString = 2;  // REG_EXPAND_SZ
inline constexpr std::uint32_t Binary = 3;        // REG_BINARY
inline constexpr std::uint32_t DWord = 4;         // REG_DWORD
}  // namespace type

struct Value {
  std::uint32_t type = type::String;
  std::string data;          // the text of a string, the bytes of any type but DWORD
  std::uint32_t number = 0;  // the value of a DWORD

  static Value text(std::string s) { return {type::String, std::move(s), 0}; }
  static Value expand_text(std::string s) { return {type::ExpandString, std::move(s), 0}; }
  static Value dword(std::uint32_t n) { return {type::DWord, {}, n}; }
  static Value raw(std::uint32_t t, std::string bytes) { return {t, std::move(bytes), 0}; }
  // The size the registry reports for the data: strings with their terminating NUL.
  std::size_t data_size() const;
  friend bool operator==(const Value&, const Value&) = default;
};

// A settings file that cannot be parsed: where and why.
class SettingsFormatError : public Failure {
 public:
  SettingsFormatError(std::string file, int line, std::string reason);
  const std::string& file() const { return m_file; }
  int line() const { return m_line; }
  const std::string& reason() const { return m_reason; }

 private:
  std::string m_file;
  int m_line;
  std::string m_reason;
};

// The parsed file: sections in file order, each keeping its raw lines so that a rewrite leaves
// everything it did not change as the user wrote it.
class Document {
 public:
  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  Document(const Document&);
  Document& operator=(const Document&);

  // Raises SettingsFormatError with `origin` as the file name.
  static Document parse(std::string_view text, const std::string& origin);
  std::string to_text() const;

  std::optional<Value> value(Root root, std::string_view key, std::string_view name) const;
  bool key_exists(Root root, std::string_view key) const;
  // Names of the direct subkeys, sorted without regard to case.
  std::vector<std::string> subkeys(Root root, std::string_view key) const;
  // Names of the values of a key, in file order.
  std::vector<std::string> value_names(Root root, std::string_view key) const;

  // A key path may hold any character but a line feed (raises vl::Failure 5); names and data
  // may hold any byte.
  void set_value(Root root, std::string_view key, std::string_view name, const Value& value);
  void create_key(Root root, std::string_view key);
  bool delete_value(Root root, std::string_view key, std::string_view name);
  // Removes the key with all its subkeys and values.
  bool delete_key(Root root, std::string_view key);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The path of the settings file in force now.
std::string settings_file();

// Lookups on the file in force. A missing file is an empty store; a broken one raises
// SettingsFormatError; an unreadable one raises vl::Failure naming the file.
std::optional<Value> read_value(Root root, std::string_view key, std::string_view name);
bool key_exists(Root root, std::string_view key);
std::vector<std::string> list_keys(Root root, std::string_view key);
std::vector<std::string> list_values(Root root, std::string_view key);
// A value that names code to load: read only from a file that is trusted for it (the file that
// was read belongs to the user or root and nobody else may write it, nor the folders above
// it); nothing from any other file.
std::optional<Value> read_code_value(Root root, std::string_view key, std::string_view name);

// Changes to the file in force (created with its folder when missing).
void write_value(Root root, std::string_view key, std::string_view name, const Value& value);
void create_key(Root root, std::string_view key);
bool delete_value(Root root, std::string_view key, std::string_view name);
bool delete_key(Root root, std::string_view key);
// Several changes at once, written as one new file: `change` edits the document as read and
// returns whether it changed anything (nothing is written otherwise).
bool edit(const std::function<bool(Document&)>& change);

}  // namespace vl::host::settings
