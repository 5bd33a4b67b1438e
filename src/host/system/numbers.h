// The one conversion between text and numbers that the library uses wherever a text is read
// as "a number" (markup attributes, counter values) or a number is shown as text.
//
// Reading accepts what the platform's number conversion accepts for a plain decimal number,
// with the decimal separator of the user's locale (LC_NUMERIC, read at every call):
//   [blanks] [+|-] digits [sep digits] [(e|E) [+|-] digits] [blanks]
// where either side of the separator may be empty but not both ("5", "5,", ",5"), blanks are
// ASCII white space, and at most one separator stands. Rejected: an empty text, the other
// separator (in a locale with "," the text "1.5" is no number), thousands separators,
// hexadecimal, "inf"/"nan", and numbers too large for a double. Numbers too small for a
// double read as 0.
//
// Showing writes the shortest decimal that reads back as the value, with at most 15
// significant digits as the platform shows doubles, so the rounding errors that pile up when
// a counter steps by 0.1 do not show (0.1 + 0.2 shows as "0.3"). No leading blank, a minus
// sign for negatives, the locale's separator, plain digits for magnitudes from 0.0001 to
// below 1E+15 and the platform's exponent form beyond ("1E+15", "1,5E-07").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl {

std::optional<double> parse_number(std::string_view text);
bool is_number(std::string_view text);

std::string format_number(double value);

// The same with the value first rounded to the nearest number of at most `max_decimals`
// decimal places (an exact half goes to the even digit). Counters use it with the places of their
// start value and step, so that the errors of adding a step such as 0.1 many times never show.
std::string format_number(double value, int max_decimals);

// Decimal places of the shortest text that reads back as `value` (0.1 → 1, 2.5e-7 → 8, 1e20 → 0).
int decimal_places(double value);

// Rounds to the nearest whole number, halves to the even neighbour (0.5 → 0, 1.5 → 2,
// -2.5 → -2), as the platform's whole-number conversion does. A value outside the signed
// 32-bit range, or NaN, raises error 6 ("Überlauf").
std::int32_t round_half_even(double value);

// The locale's decimal separator as UTF-8 (one byte in nearly every locale).
std::string decimal_separator_text();
// Its single byte; '.' for a locale whose separator is longer than one byte.
char decimal_separator();

// Test seam: while set, the separator is `sep` whatever the locale says. An empty optional
// goes back to the locale.
void override_decimal_separator(std::optional<std::string> sep);

}  // namespace vl
