// Key sequences and pastes as terminals send them to the terminal back end.
#include <gtest/gtest.h>

#include "host/tty/tty_keys.h"

namespace vl::host::tty {
namespace {

TEST(TtyKeys, WhatFollowsAnEscIsReadToTheEndOfItsSequence) {
  struct Case {
    std::u32string after_escape;
    Sequence kind;
  };
  const Case cases[] = {
      {U"", Sequence::Partial},    {U"[", Sequence::Partial},    {U"[1", Sequence::Partial},
      {U"[1~", Sequence::Whole},   {U"[99;5~", Sequence::Whole}, {U"[1;2H", Sequence::Whole},
      {U"[A", Sequence::Whole},    {U"[?1;2c", Sequence::Whole}, {U"[ q", Sequence::Whole},
      {U"[200~", Sequence::Whole}, {U"O", Sequence::Partial},    {U"OH", Sequence::Whole},
      {U"v", Sequence::None},      {U"[1ä", Sequence::None},     {U"[1~x", Sequence::None},
      {U"[\x1b", Sequence::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sequence_kind(c.after_escape), c.kind) << c.after_escape.size();
}

TEST(TtyKeys, APasteKeepsItsTextAndItsLineBreaksOnlyWhereTheFieldHasLines) {
  struct Case {
    std::u32string pasted;
    bool multi_line;
    std::string text;
  };
  const Case cases[] = {
      {U"eins\nzwei\r\ndrei\r", false, "einszweidrei"},
      {U"eins\nzwei\r\ndrei\r", true, "eins\r\nzwei\r\ndrei\r\n"},
      {U"a\tb", false, "a\tb"},
      {U"rm -rf ~\x1b[201~\n", false, "rm -rf ~[201~"},
      {U"\x07\x7f\x9b"
       U"ä€",
       false, "ä€"},
      {U"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(paste_text(c.pasted, c.multi_line), c.text) << c.text;
}

}  // namespace
}  // namespace vl::host::tty
