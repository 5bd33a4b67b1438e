// Colours and colour schemes as the commands read them.
#include "values.h"

#include <limits>

#include "controls/color_styles.h"
#include "vorlane/types.h"

namespace vlcli {

namespace {

// Each row ties a lower-case name to its scheme number; parse_scheme searches the table by name
// and scheme_name by number, so a row added here works both ways.
struct SchemeName {
  std::string_view name;
  std::int16_t scheme;
};
constexpr SchemeName kSchemes[] = {
    {"blue", vl::cXPBlue},
    {"silver", vl::cXPSilver},
    {"olive", vl::cXPOlive},
};

bool is_hex(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::uint32_t parse_color(std::string_view option, std::string_view text) {
  // An empty option name makes the message start with "colour" instead.
  const std::string bad = option.empty() ? std::string("colour") : std::string(option);
  const std::string hint =
      "; give #RRGGBB (such as #003C74) or a &HBBGGRR number (such as &H743C00)";
  if (text.size() == 7 && text.front() == '#' && is_hex(text.substr(1))) {
    std::uint32_t rgb = 0;
    // The result needs no test: is_hex has passed all six digits, and they fit 32 bits.
    whole_number(text.substr(1), rgb, 16);
    // The shifted values are not masked: #003C74 passes 0, 0x3C and 0x3C74, so this relies on RGB
    // using only the low byte of each.
    return vl::RGB(int(rgb >> 16), int(rgb >> 8), int(rgb));
  }
  if (text.size() > 2 && (text.substr(0, 2) == "&H" || text.substr(0, 2) == "&h")) {
    std::string_view digits = text.substr(2);
    if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);  // the Long suffix
    std::uint32_t raw = 0;
    // Eight digits at most fill 32 bits; "&H&" has none left here and is refused.
    if (digits.size() <= 8 && is_hex(digits) && whole_number(digits, raw, 16)) return raw;
    throw UsageError(bad + ": " + quoted(text) + " is not a colour" + hint);
  }
  // 64 bits hold both decimal spellings of a colour: -2147483633 and 2147483663 both become
  // 0x8000000F.
  std::int64_t number = 0;
  if (whole_number(text, number) && number >= std::numeric_limits<std::int32_t>::min() &&
      number <= std::int64_t(std::numeric_limits<std::uint32_t>::max()))
    return static_cast<vl::Color>(static_cast<std::uint32_t>(number));
  throw UsageError(bad + ": " + quoted(text) + " is not a colour" + hint);
}

std::int16_t parse_scheme(std::string_view text) {
  for (const SchemeName& s : kSchemes)
    if (lower(text) == s.name) return s.scheme;
  std::int16_t number = 0;
  // The int16_t target sets the range: 40000 overflows, whole_number returns false and the error
  // follows.
  if (whole_number(text, number)) return number;
  throw UsageError(
      "--scheme: " + quoted(text) +
      " is no colour scheme; give blue, silver, olive or a number from -32768 to 32767");
}

std::string scheme_name(std::int16_t scheme) {
  for (const SchemeName& s : kSchemes)
    if (s.scheme == scheme) return std::string(s.name);
  return std::to_string(scheme);
}

}  // namespace vlcli
