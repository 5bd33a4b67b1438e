// Number conversion: which texts count as numbers, their values, how numbers are shown, and
// the whole-number rounding of check box values.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "host/failure.h"
#include "host/system/numbers.h"

namespace {

// Sets a decimal separator for one test and goes back to the locale afterwards.
class SeparatorScope {
 public:
  explicit SeparatorScope(std::string sep) { vl::override_decimal_separator(std::move(sep)); }
  // Passing nullopt ends the override and does not bring back an earlier one. Scopes therefore
  // must not be nested: when an inner one closes, the outer test would go on with the locale's
  // separator.
  ~SeparatorScope() { vl::override_decimal_separator(std::nullopt); }
  // A copy would have a destructor of its own and would end the override while the first object
  // still relies on it.
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;
};

struct ParseCase {
  const char* text;
  std::optional<double> value;  // nullopt: not a number
};

// Checks one text through both parse_number and is_number, which must agree on whether it is a
// number. It uses whatever separator is in force, so the caller sets that first.
void expect_parse(const ParseCase& c) {
  const std::optional<double> got = vl::parse_number(c.text);
  if (!c.value) {
    EXPECT_FALSE(got.has_value()) << "\"" << c.text << "\" was taken for the number "
                                  << got.value_or(0);
    EXPECT_FALSE(vl::is_number(c.text));
    // Leaves before the checks below, which dereference c.value and would read an empty optional.
    return;
  }
  // A failed ASSERT returns from this helper only. It protects the dereference of got, and the
  // caller's loop still goes on to its next row.
  ASSERT_TRUE(got.has_value()) << "\"" << c.text << "\" was not taken for a number";
  // EXPECT_DOUBLE_EQ allows a difference of 4 ULPs, so values such as 0.025 need not match to the
  // last bit.
  EXPECT_DOUBLE_EQ(*got, *c.value) << "\"" << c.text << "\" read as the wrong value";
  EXPECT_TRUE(vl::is_number(c.text));
}

// Blanks, tabs and line ends are allowed around a number but not inside it. Digits may be missing
// on one side of the separator, as in ".5" and "5.", but not on both. The two range limits differ:
// 1e-400 underflows to 0 and counts as a number, while 1e400 overflows and does not. The last row
// is a digit outside ASCII.
constexpr ParseCase kPointLocale[] = {
    {"0", 0.0},
    {"1", 1.0},
    {"-1", -1.0},
    {"+7", 7.0},
    {"  42  ", 42.0},
    {"\t3\n", 3.0},
    {"1.5", 1.5},
    {"-0.25", -0.25},
    {".5", 0.5},
    {"5.", 5.0},
    {"007", 7.0},
    {"1e3", 1000.0},
    {"1E3", 1000.0},
    {"2.5e-2", 0.025},
    {"-1E+2", -100.0},
    {" -3.75e1 ", -37.5},
    {"1e-400", 0.0},
    {"123456789012345678901234567890", 1.2345678901234568e29},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"1a", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"+-1", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1,5", std::nullopt},
    {"1 000", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"e5", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1e400", std::nullopt},
    {"- 1", std::nullopt},
    {"1 .5", std::nullopt},
    {"١", std::nullopt},
};

TEST(ParseNumber, PointSeparator) {
  SeparatorScope scope(".");
  for (const ParseCase& c : kPointLocale) expect_parse(c);
}

// With a comma in force the point has no role left. "1.5" is refused, and "1.000" is read neither
// as 1 nor as a grouped 1000.
constexpr ParseCase kCommaLocale[] = {
    {"1,5", 1.5},        {"-0,25", -0.25},        {",5", 0.5},
    {"3,", 3.0},         {"2,5e1", 25.0},         {" 10,25 ", 10.25},
    {"9", 9.0},          {"1.5", std::nullopt},   {"1,2,3", std::nullopt},
    {",", std::nullopt}, {"1.000", std::nullopt},
};

TEST(ParseNumber, CommaSeparator) {
  SeparatorScope scope(",");
  for (const ParseCase& c : kCommaLocale) expect_parse(c);
}

TEST(ParseNumber, SeparatorLongerThanOneByte) {
  SeparatorScope scope("\xD9\xAB");  // U+066B ARABIC DECIMAL SEPARATOR
  // The literal is split before the 5 because a hex escape takes in every hex digit that follows
  // it. Written in one piece, \xAB5 would be a single escape too large for a char.
  expect_parse(
      {"1\xD9\xAB"
       "5",
       1.5});
  expect_parse({"1.5", std::nullopt});
  EXPECT_EQ(vl::format_number(2.5),
            "2\xD9\xAB"
            "5");
  // The single-character form falls back to a point here, while parsing and formatting above use
  // the full two-byte text.
  EXPECT_EQ(vl::decimal_separator(), '.') << "a multi-byte separator has no single character";
}

// Uses no SeparatorScope, because an override would hide the C locale that this test switches.
TEST(ParseNumber, FollowsTheLocaleAtEveryCall) {
  EXPECT_EQ(vl::decimal_separator_text(), std::localeconv()->decimal_point);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    std::setlocale(LC_NUMERIC, "C");
    GTEST_SKIP() << "no German locale on this machine; the separator seam covers the comma";
  }
  EXPECT_EQ(vl::decimal_separator(), ',');
  expect_parse({"1,5", 1.5});
  expect_parse({"1.5", std::nullopt});
  EXPECT_EQ(vl::format_number(0.5), "0,5");
  // The locale belongs to the whole process, so it is put back by hand. The checks above do not
  // leave the test when they fail, so this line is still reached.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(vl::decimal_separator(), '.');
  expect_parse({"1.5", 1.5});
}

struct FormatCase {
  double value;
  const char* shown;
};

constexpr FormatCase kShown[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {9.0, "9"},
    {10.0, "10"},
    {-1.0, "-1"},
    {0.5, "0.5"},
    {10.25, "10.25"},
    {-3.75, "-3.75"},
    {1234567.0, "1234567"},
    {0.1 + 0.2, "0.3"},  // the error of the sum lies past the 15 digits shown
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.0, "999999999999999"},
    {1e15, "1E+15"},
    {1.5e20, "1.5E+20"},
    {0.0001, "0.0001"},
    {0.00012, "0.00012"},
    {0.00001, "1E-05"},
    {-1.5e-7, "-1.5E-07"},
    {1e308, "1E+308"},
    {5e-324, "4.94065645841247E-324"},
};

TEST(FormatNumber, ShortestFormAsTheBoxShowsIt) {
  SeparatorScope scope(".");
  for (const FormatCase& c : kShown) {
    EXPECT_EQ(vl::format_number(c.value), c.shown) << "the box shows " << c.value << " wrongly";
  }
}

TEST(FormatNumber, UsesTheLocaleSeparator) {
  SeparatorScope scope(",");
  EXPECT_EQ(vl::format_number(0.5), "0,5");
  EXPECT_EQ(vl::format_number(-10.25), "-10,25");
  EXPECT_EQ(vl::format_number(1.5e20), "1,5E+20");
  EXPECT_EQ(vl::format_number(9.0), "9");
}

TEST(FormatNumber, PlacesOfTheStepHideAccumulatedErrors) {
  SeparatorScope scope(".");
  // Without a limit on the places, 60 additions of 0.1 show as 5.99999999999999.
  double value = 0;
  for (int i = 1; i <= 1000; ++i) {
    value += 0.1;
    // The expected text is built from the integer i and so carries no rounding error: i = 37 gives
    // "3" and ".7", i = 40 gives just "4".
    const std::string want =
        std::to_string(i / 10) + (i % 10 == 0 ? "" : "." + std::to_string(i % 10));
    // decimal_places(0.1) is 1, so the sum is rounded to one place before it is shown. ASSERT
    // stops at the first wrong step instead of reporting all the later ones too.
    ASSERT_EQ(vl::format_number(value, vl::decimal_places(0.1)), want)
        << "after " << i << " steps of 0.1";
  }
}

TEST(FormatNumber, RoundingToPlaces) {
  SeparatorScope scope(".");
  EXPECT_EQ(vl::format_number(2.0 / 3.0, 2), "0.67");
  EXPECT_EQ(vl::format_number(-2.0 / 3.0, 0), "-1");
  EXPECT_EQ(vl::format_number(0.25, 5), "0.25") << "rounding must not add trailing zeros";
  // A number this large has no decimals to cut, so the limit must leave it unchanged.
  EXPECT_EQ(vl::format_number(1e300, 3), "1E+300");
  EXPECT_EQ(vl::format_number(-0.0001, 2), "0") << "a value rounded to zero shows no minus sign";
}

struct PlacesCase {
  double value;
  int places;
};

// The sign does not count, and large numbers give 0 rather than a negative count. 2.5e-7 is
// 0.00000025, which has 8 places.
constexpr PlacesCase kPlaces[] = {
    {0.0, 0},    {1.0, 0},    {-7.0, 0}, {0.1, 1},  {-0.25, 2},
    {10.125, 3}, {2.5e-7, 8}, {1e20, 0}, {1e-5, 5},
};

TEST(FormatNumber, DecimalPlaces) {
  for (const PlacesCase& c : kPlaces) EXPECT_EQ(vl::decimal_places(c.value), c.places) << c.value;
}

TEST(FormatNumber, ShownTextReadsBack) {
  SeparatorScope scope(",");
  for (double v : {0.5, -2.0, 10.25, 1e15, 1.5e-7, 123456.789, 1e308}) {
    const auto back = vl::parse_number(vl::format_number(v));
    ASSERT_TRUE(back.has_value()) << vl::format_number(v)
                                  << " is shown but not read back as a number";
    // The text keeps only 15 digits, so the value read back may differ slightly from v. The
    // tolerance is relative because the values run from 1.5e-7 to 1e308.
    EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14);
  }
}

// These texts are for showing only: parse_number refuses "inf" and "nan", so they do not read
// back.
TEST(FormatNumber, NonFiniteValues) {
  EXPECT_EQ(vl::format_number(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(vl::format_number(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(vl::format_number(std::numeric_limits<double>::quiet_NaN()), "nan");
}

struct RoundCase {
  double value;
  std::int32_t rounded;
};

// 0.49999999999999994 is the largest double below 0.5; adding 0.5 and cutting off the decimals
// would wrongly give 1. -2147483648.5 is a tie whose even neighbour is the lowest 32-bit value, so
// it still fits. That value is written as -2147483647 - 1 because 2147483648 does not fit an int.
constexpr RoundCase kRounded[] = {
    {0.0, 0},
    {0.4, 0},
    {0.5, 0},
    {0.51, 1},
    {1.0, 1},
    {1.5, 2},
    {2.5, 2},
    {3.5, 4},
    {-0.5, 0},
    {-1.5, -2},
    {-2.5, -2},
    {-2.51, -3},
    {0.49999999999999994, 0},
    {2147483647.0, 2147483647},
    {-2147483648.0, -2147483647 - 1},
    {-2147483648.5, -2147483647 - 1},
};

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  for (const RoundCase& c : kRounded) {
    EXPECT_EQ(vl::round_half_even(c.value), c.rounded) << c.value << " rounds wrongly";
  }
}

TEST(RoundHalfEven, OutOfRangeIsAnOverflow) {
  // 2147483647.5 is a tie whose even neighbour, 2147483648, is one too large. NaN compares false
  // with every bound, so a check that only asks "too small or too large" would let it through.
  for (double v : {2147483647.5, -2147483649.0, 1e20, std::numeric_limits<double>::quiet_NaN()}) {
    try {
      vl::round_half_even(v);
      // Reached only when the call returned normally, since a raised Failure jumps straight to the
      // catch.
      ADD_FAILURE() << v << " was rounded instead of raising an overflow";
    } catch (const vl::Failure& f) {
      EXPECT_EQ(f.number(), vl::err::Overflow);
    }
  }
}

}  // namespace
