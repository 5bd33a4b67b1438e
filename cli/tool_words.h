// The language of the tool's own lines on standard error: the user's, from the catalogues;
// without a catalogue German under a German locale, English everywhere else (the C and POSIX
// locales of containers, ssh sessions and CI included). The library's report texts stay German in
// the reports, the log and the JSON "errors"; the tool's line about a report says it in the tool's
// language.
#pragma once

#include <string>

namespace vlcli {

// True when the user's language, as gettext picks it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), is
// German.
bool user_reads_german();

// One of the tool's own lines on standard error in the user's language (the catalogues'
// context "tool"), its options, values and names kept as they are; a line the catalogues do
// not hold, or without a catalogue for the language, stays English.
std::string tool_line(const std::string& english);

// A markup mistake as the tool prints it before a box: "text line 2, column 7: unknown tag
// '<Obj Dial'" in the user's language (the catalogues' context "markup"), the tags, names and
// values as written; English when the catalogues do not hold all of its words.
std::string markup_line(int line, int column, const std::string& message);

// An error report of the library ("Error no.: N", "Error description: ..." lines) as the tool
// names it on one line: "380 Ungültiger Eigenschaftswert" for a German reader, "380 Invalid
// property value" for the others. A description the tool does not know stays as it is.
std::string report_line(const std::string& report, bool german);

// A description of the library in English: the run time's text of its number, or one of the
// library's own texts with its numbers and names put into the English sentence.
std::string english_description(int number, const std::string& description);

}  // namespace vlcli
