// Which windows are boxes of the library: their WM_CLASS property names the class "Vorlane"
// (the instance name, the program's, does not count).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/x11/x11_hints.h"

namespace {

using namespace std::string_view_literals;

TEST(WmClass, OnlyTheClassNameCounts) {
  struct Case {
    std::string_view property;
    bool box;
  };
  const Case cases[] = {
      {"vlmsg\0Vorlane\0"sv, true},
      {"python3\0Vorlane\0"sv, true},
      {"vlmsg\0Vorlane"sv, true},         // a property without its last NUL
      {"Vorlane\0Xterm\0"sv, false},      // a program named Vorlane of another class
      {"editor\0NotVorlane\0"sv, false},  // a class that ends in the name
      {"editor\0Vorlane2\0"sv, false},    // a class that starts with it
      {"Vorlane\0"sv, false},             // the instance name alone
      {"Vorlane"sv, false},
      {""sv, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vl::host::x11::wm_class_is(c.property, "Vorlane"), c.box)
        << "WM_CLASS '" << std::string(c.property) << "'";
}

}  // namespace
