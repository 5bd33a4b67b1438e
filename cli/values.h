// Values that several vlmsg commands read from their arguments (colours, colour schemes) and
// the one kind of failure for bad usage: its message goes to standard error, status 2.
#pragma once

#include <cctype>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vlcli {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "#RRGGBB", or a raw &HBBGGRR number ("&H743C00", "&H8000000F&") or a decimal one. A value
// with the highest bit set names a system colour, as the controls' own defaults do. `option`
// names the option in the message.
std::uint32_t parse_color(std::string_view option, std::string_view text);
// "blue", "silver", "olive" or any number a signed 16-bit ColorStyle holds.
std::int16_t parse_scheme(std::string_view text);
// The name of a scheme, or its number.
std::string scheme_name(std::int16_t scheme);

inline std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The whole text as a number in `base`, or false.
template <class T>
bool whole_number(std::string_view text, T& out, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
  return ec == std::errc{} && ptr == end;
}

inline std::string lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace vlcli
