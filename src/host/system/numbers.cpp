// Text to number and back with the locale's decimal separator; see numbers.h for the forms.
#include "host/system/numbers.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <system_error>

#include "host/failure.h"

namespace vl {

namespace {

std::optional<std::string> g_separator_override;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The number rewritten in the locale-free form that std::from_chars reads, plus what is needed
// to tell an underflow from an overflow when from_chars finds the value out of range.
struct PlainNumber {
  std::string text;
  bool negative = false;
  bool all_zero = true;
  long long order = 0;  // decimal exponent of the first non-zero digit
};

std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_digit(s[i])) ++i;
  return i;
}

// Decimal exponent of the first non-zero digit of "int_part.frac_part".
long long leading_order(std::string_view int_part, std::string_view frac_part) {
  const std::size_t in_int = int_part.find_first_not_of('0');
  if (in_int != std::string_view::npos) return static_cast<long long>(int_part.size() - in_int) - 1;
  const std::size_t in_frac = frac_part.find_first_not_of('0');
  return in_frac == std::string_view::npos ? 0 : -static_cast<long long>(in_frac) - 1;
}

// The exponent's value, held far below overflow: beyond 100000 every double is out of range.
long long saturated_exponent(std::string_view digits) {
  long long e = 0;
  for (char c : digits) e = std::min<long long>(e * 10 + (c - '0'), 100000);
  return e;
}

// Reads "e[+|-]digits" at i into n; false when no digit follows.
bool take_exponent(std::string_view s, std::size_t& i, PlainNumber& n) {
  ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t first = i;
  i = skip_digits(s, i);
  if (i == first) return false;
  const std::string_view digits = s.substr(first, i - first);
  n.text += negative ? "e-" : "e";
  n.text += digits;
  n.order += negative ? -saturated_exponent(digits) : saturated_exponent(digits);
  return true;
}

std::optional<PlainNumber> to_plain(std::string_view s, std::string_view sep) {
  PlainNumber n;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
  const std::size_t int_start = i;
  i = skip_digits(s, i);
  const std::string_view int_part = s.substr(int_start, i - int_start);
  std::string_view frac_part;
  if (s.substr(i).starts_with(sep)) {
    i += sep.size();
    const std::size_t frac_start = i;
    i = skip_digits(s, i);
    frac_part = s.substr(frac_start, i - frac_start);
  }
  if (int_part.empty() && frac_part.empty()) return std::nullopt;
  n.text = n.negative ? "-" : "";
  n.text += int_part.empty() ? "0" : int_part;
  if (!frac_part.empty()) (n.text += '.') += frac_part;
  n.all_zero = int_part.find_first_not_of('0') == std::string_view::npos &&
               frac_part.find_first_not_of('0') == std::string_view::npos;
  n.order = leading_order(int_part, frac_part);
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E') && !take_exponent(s, i, n)) return std::nullopt;
  if (i != s.size()) return std::nullopt;
  return n;
}

}  // namespace

std::string decimal_separator_text() {
  if (g_separator_override) return *g_separator_override;
  const std::lconv* lc = std::localeconv();
  if (lc != nullptr && lc->decimal_point != nullptr && lc->decimal_point[0] != '\0')
    return lc->decimal_point;
  return ".";
}

char decimal_separator() {
  const std::string sep = decimal_separator_text();
  return sep.size() == 1 ? sep[0] : '.';
}

void override_decimal_separator(std::optional<std::string> sep) {
  if (sep && sep->empty()) sep = ".";
  g_separator_override = std::move(sep);
}

std::optional<double> parse_number(std::string_view text) {
  const std::string sep = decimal_separator_text();
  const std::optional<PlainNumber> plain = to_plain(trim_blanks(text), sep);
  if (!plain) return std::nullopt;
  const std::string& t = plain->text;
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (plain->all_zero || plain->order < 0) return plain->negative ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool is_number(std::string_view text) { return parse_number(text).has_value(); }

namespace {

// Significant digits the platform shows of a double.
constexpr int kShownDigits = 15;
// Exponents outside [kLowestPlainExponent, kShownDigits) are shown in exponent form.
constexpr int kLowestPlainExponent = -4;

// The value rounded to kShownDigits significant digits: its digits without trailing zeros
// and the decimal exponent of the first one.
struct ShownDigits {
  std::string digits;
  int exponent = 0;
};

ShownDigits shown_digits(double magnitude) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                               kShownDigits - 1);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));  // d.ddd…e±xx
  const std::size_t e = sci.find('e');
  ShownDigits out;
  for (char c : sci.substr(0, e)) {
    if (c != '.') out.digits.push_back(c);
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                  out.exponent);
  return out;
}

std::string plain_form(const ShownDigits& d, const std::string& sep) {
  if (d.exponent < 0)
    return "0" + sep + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  const auto int_len = static_cast<std::size_t>(d.exponent) + 1;
  if (d.digits.size() <= int_len) return d.digits + std::string(int_len - d.digits.size(), '0');
  return d.digits.substr(0, int_len) + sep + d.digits.substr(int_len);
}

std::string exponent_form(const ShownDigits& d, const std::string& sep) {
  std::string out = d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += sep + d.digits.substr(1);
  const int e = d.exponent < 0 ? -d.exponent : d.exponent;
  out += d.exponent < 0 ? "E-" : "E+";
  if (e < 10) out += '0';
  out += std::to_string(e);
  return out;
}

}  // namespace

std::string format_number(double value) {
  // Only arithmetic on counter values can reach these; no conversion reads them back.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0.0) return "0";  // negative zero shows as 0 as well
  const ShownDigits d = shown_digits(std::fabs(value));
  const std::string sep = decimal_separator_text();
  const bool plain = d.exponent >= kLowestPlainExponent && d.exponent < kShownDigits;
  return (value < 0 ? "-" : "") + (plain ? plain_form(d, sep) : exponent_form(d, sep));
}

std::string format_number(double value, int max_decimals) {
  // Past 15 places the digits shown run out before the places do.
  if (!std::isfinite(value) || max_decimals < 0 || max_decimals >= kShownDigits)
    return format_number(value);
  char buf[400];  // 309 integer digits of the largest double, the point and 14 places
  const auto r =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, max_decimals);
  double rounded = value;
  std::from_chars(buf, r.ptr, rounded);
  return format_number(rounded);
}

int decimal_places(double value) {
  if (!std::isfinite(value) || value == 0.0) return 0;
  char buf[64];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));  // d[.ddd]e±xx
  const std::size_t e = sci.find('e');
  const std::size_t point = sci.find('.');
  const int fraction_digits = point == std::string_view::npos ? 0 : static_cast<int>(e - point - 1);
  int exponent = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  return std::max(0, fraction_digits - exponent);
}

std::int32_t round_half_even(double value) {
  double r = std::floor(value);
  const double rest = value - r;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  if (!(r >= double(std::numeric_limits<std::int32_t>::min()) &&
        r <= double(std::numeric_limits<std::int32_t>::max()))) {
    raise(err::Overflow);
  }
  return static_cast<std::int32_t>(r);
}

}  // namespace vl
