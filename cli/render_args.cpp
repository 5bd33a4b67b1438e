// Checks and conversions of the render and gallery arguments.
#include "render_args.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "controls/color_styles.h"

namespace vlcli {

namespace {

struct SchemeName {
  std::string_view name;
  std::int16_t scheme;
};
constexpr SchemeName kSchemes[] = {
    {"blue", vl::cXPBlue},
    {"silver", vl::cXPSilver},
    {"olive", vl::cXPOlive},
};

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool is_hex(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The whole text as a number in [lo, hi], or false.
template <class T>
bool whole_number(std::string_view text, T& out, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
  return ec == std::errc{} && ptr == end;
}

std::string lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

vl::Color parse_color(std::string_view option, std::string_view text) {
  const std::string bad = option.empty() ? std::string("colour") : std::string(option);
  const std::string hint = "; give #RRGGBB (such as #003C74) or a &HBBGGRR number (such as &H743C00)";
  if (text.size() == 7 && text.front() == '#' && is_hex(text.substr(1))) {
    std::uint32_t rgb = 0;
    whole_number(text.substr(1), rgb, 16);
    return vl::RGB(int(rgb >> 16), int(rgb >> 8), int(rgb));
  }
  if (text.size() > 2 && (text.substr(0, 2) == "&H" || text.substr(0, 2) == "&h")) {
    std::string_view digits = text.substr(2);
    if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);  // the Long suffix
    std::uint32_t raw = 0;
    if (digits.size() <= 8 && is_hex(digits) && whole_number(digits, raw, 16)) return raw;
    throw UsageError(bad + ": " + quoted(text) + " is not a colour" + hint);
  }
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
  if (whole_number(text, number)) return number;
  throw UsageError("--scheme: " + quoted(text) +
                   " is no colour scheme; give blue, silver, olive or a number from -32768 to 32767");
}

std::string scheme_name(std::int16_t scheme) {
  for (const SchemeName& s : kSchemes)
    if (s.scheme == scheme) return std::string(s.name);
  return std::to_string(scheme);
}

PixelSize parse_size(std::string_view text) {
  const std::string why = "--size: " + quoted(text) +
                          " is no size; give WIDTHxHEIGHT in pixels, such as 75x23, each from 1 to " +
                          std::to_string(kMaxSide);
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) throw UsageError(why);
  PixelSize size;
  if (!whole_number(text.substr(0, x), size.width) || !whole_number(text.substr(x + 1), size.height))
    throw UsageError(why);
  if (size.width < 1 || size.height < 1 || size.width > kMaxSide || size.height > kMaxSide)
    throw UsageError(why);
  return size;
}

vl::ButtonLook parse_look(std::string_view text) {
  if (auto look = vl::parse_button_look(text)) return *look;
  throw UsageError("--look: " + quoted(text) +
                   " is no look; give normal, hot, pressed, pressed-away, space or disabled");
}

std::int32_t parse_check_value(std::string_view text) {
  std::int32_t value = -1;
  if (whole_number(text, value) && value >= 0 && value <= 2) return value;
  throw UsageError("--value: " + quoted(text) +
                   " is no value of a check box; give 0 (unchecked), 1 (checked) or 2 (intermediate)");
}

bool parse_option_value(std::string_view text) {
  const std::string s = lower(text);
  if (s == "1" || s == "true") return true;
  if (s == "0" || s == "false") return false;
  throw UsageError("--value: " + quoted(text) +
                   " is no value of an option button; give 0 or 1 (False or True)");
}

}  // namespace vlcli
