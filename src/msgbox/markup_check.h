// Mistakes in a message's markup that the box's own reading lets pass in silence: a tag of no
// known kind (it shows as nothing), attributes that do not read as Name='…' Value='…' in their
// order (a slipped quote makes a check box named "a Value="), values the box replaces by a
// default, counters that never step or cannot run, names used twice, tags without their ">".
//
// The box reads its tags as it always has (markup.h); this check walks the same items beside
// that reading and only reports. Each finding names its place (line and column of the tag's
// "<", both from 1; CR LF or a lone LF ends a line, columns count characters) and the tag as it
// is written, with one English sentence of what is wrong.
//
// Kinds of element the reading knows but this table does not are checked for their form only
// (Name='…' pairs, quotes, duplicate names); a new kind adds its row to kElementRules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vl {

struct MarkupFinding {
  int line = 0;
  int column = 0;
  std::string tag;      // the tag from its "<" through its ">" (or the line's end without one)
  std::string message;  // e.g. "unknown tag '<Obj Knopf'"
};

std::vector<MarkupFinding> check_markup(std::string_view utf8_text);

// "line 2, column 14: unknown tag '<Obj Knopf'".
std::string finding_text(const MarkupFinding& f);

}  // namespace vl
