// The texts that the design-time tools write: the tag that the tag builder dialog assembles
// from its entry fields, and the source code that the markup page makes of a multi-line
// message text. Both are pure functions of their input, shared by the dialog, the page and
// the vlmsg tool (`vlmsg tag`, `vlmsg code`), so that all of them write the same bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vl {

// The library-wide text through which the tag builder dialog hands its finished tag to the
// markup page: the page empties it before opening the dialog, "Übernehmen" sets it, every
// other way of closing the dialog leaves it empty.
extern std::string TagText;

// The kinds of tag the builder writes, as its TagKind text carries them ("0" to "3") and as
// the index of the markup page's cmdChoose buttons.
namespace tag_kind {
inline constexpr int Check = 0;
inline constexpr int Option = 1;
inline constexpr int Text = 2;
inline constexpr int Timer = 3;
}  // namespace tag_kind

// The number of entry fields (rows 0 to n - 1) that a kind uses: 2 for check boxes and option
// buttons (Name, Value), 5 for text fields (Name, Value, Width, Height, Align), 4 for counters
// (Name, Start, Interval, Event); 0 for any other kind.
int tag_field_count(int kind);

// The tag of `kind` made of the entry fields txt(0) to txt(4), exactly as typed: nothing is
// trimmed, checked or escaped, empty fields give empty attribute values, and fields beyond the
// kind's count are not read. One blank stands between two attributes and none before the
// closing "'>":
//   Check   <Obj Check Name='f0' Value='f1'>
//   Option  <Obj Option Name='f0' Value='f1'>
//   Text    <Obj Text Name='f0' Value='f1' Width='f2' Height='f3' Align='f4'>
//   Timer   <Timer Name='f0' Start='f1' Interval='f2' Event='f3'>
// Any other kind gives empty text (the dialog then leaves TagText as it was).
std::string build_tag(int kind, const std::array<std::string, 5>& fields);

// The source code of a text expression that yields `editor_text`, one output line per line of
// the text. Every double quote of the text is doubled first; the text is then split at every
// CR LF pair (a lone CR or LF is an ordinary character) into the lines L0 to Ln, and
//   each line but the last becomes   "Lk" & vbCrLf & _   followed by CR LF,
//   the last line becomes            "Ln"               with nothing after it.
// So "Hallo" CR LF "Welt" gives  "Hallo" & vbCrLf & _ CR LF "Welt", a text that ends with
// CR LF gives a last line of two double quotes, and a text without a line break gives one
// quoted line.
std::string generate_code(std::string_view editor_text);

// Every double quote of `text` written twice, as the language's string literals need it.
std::string double_quotes(std::string_view text);

}  // namespace vl
