// The tool's words in the user's language: the English texts of the library's reports.
#include "tool_words.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "host/failure.h"
#include "host/system/environment.h"
#include "host/system/messages.h"

namespace vlcli {

namespace {

// The run time's texts in English, by number.
struct EnglishText {
  std::int32_t number;
  const char* text;
};
// english_text() scans these rows from the top, so with two rows of one number the first would
// win. A number without a row is legal: the report then keeps the description it came with.
constexpr EnglishText kEnglishTexts[] = {
    {vl::err::InvalidCall, "Invalid procedure call or argument"},
    {vl::err::Overflow, "Overflow"},
    {vl::err::OutOfMemory, "Out of memory"},
    {vl::err::SubscriptOutOfRange, "Subscript out of range"},
    {vl::err::DivisionByZero, "Division by zero"},
    {vl::err::TypeMismatch, "Type mismatch"},
    {vl::err::BadFileName, "Bad file name or number"},
    {vl::err::FileNotFound, "File not found"},
    {vl::err::DiskFull, "Disk full"},
    {vl::err::TooManyFiles, "Too many files"},
    {vl::err::PermissionDenied, "Permission denied"},
    {vl::err::PathFileAccess, "Path/File access error"},
    {vl::err::PathNotFound, "Path not found"},
    {vl::err::ObjectVariableNotSet, "Object variable or With block variable not set"},
    {vl::err::BadFileFormat, "Invalid file format"},
    {vl::err::NotAnArray, "Object is not an array"},
    {vl::err::AlreadyLoaded, "Object already loaded"},
    {vl::err::InvalidPropertyValue, "Invalid property value"},
    {vl::err::ObjectRequired, "Object required"},
    {vl::err::CantCreateObject, "ActiveX component can't create object"},
    {vl::err::NotSupported, "Object doesn't support this property or method"},
    {vl::err::InvalidPicture, "Invalid picture"},
};

// The library's own descriptions: the German sentence with {} for each number or name it
// holds, and the English one with the same pieces in the same order.
struct Sentence {
  // match() compares the fixed parts byte for byte, so a change of wording, umlauts or punctuation
  // in the library's sentence needs the same change here. Otherwise the sentence no longer matches
  // and the German text can come through.
  const char* german;
  const char* english;
};
constexpr Sentence kSentences[] = {
    {"Der Meldungstext ist zu lang: {} Zeichen (höchstens {})",
     "The message text is too long: {} characters (at most {})"},
    {"Die Beschriftung der Schaltfläche ist zu lang: {} Zeichen (höchstens {})",
     "The button's caption is too long: {} characters (at most {})"},
    {"Zu viele Elemente und Zähler im Meldungstext (höchstens {}); die weiteren werden nicht "
     "angezeigt",
     "Too many elements and counters in the message text (at most {}); the others are not shown"},
    {"Das Textfeld '{}' ist zu groß: höchstens {} Pixel breit und hoch",
     "The text field '{}' is too large: at most {} pixels wide and high"},
    {"Ressource mit ID {} nicht gefunden", "Resource with ID {} not found"},
    {"Nicht genügend Speicher: eine Zeichenfläche von {} x {} Pixeln",
     "Out of memory: a drawing surface of {} x {} pixels"},
    {"Ungültiger Prozeduraufruf oder ungültiges Argument: Schlüsselname mit Zeilenumbruch",
     "Invalid procedure call or argument: a key name with a line break"},
};

// The tool's own lines that the catalogues hold (context "tool"), with {} for each option,
// value, command or file name in them.
constexpr const char* kToolLines[] = {
    "unknown option {}; run 'vlmsg show --help'",
    "unexpected argument {}; run 'vlmsg show --help'",
    "{} needs a value",
    "{} takes no value",
    "{} and {} exclude each other",
    "{}: no such file {}",
    "{}: not a regular file {}",
    "{}: cannot read {}",
    "cannot read {}",
    "Run 'vlmsg {} --help' for the options.",
    "unknown command {}; run 'vlmsg --help'",
    "give --text TEXT or a FILE ('-' for standard input)",
    "The following argument was not expected: {}",
    "{} is required",
    "--strict: the text has markup mistakes (above); no box is shown",
    "--screen applies to the headless back end only; ignored",
    "--tty: the process has no terminal (/dev/tty) of a known type",
};

// The markup checker's words that the catalogues hold (context "markup"): the place of a
// finding, what a tag is, the findings about a whole tag, and the problems the checker puts
// after a tag's head or its kind and name ("'<Obj Check': ...", "counter 't': ...").
constexpr const char* kMarkupPlace = "text line {}, column {}: {}";
constexpr const char* kMarkupNouns[] = {
    "check box",
    "option button",
    "text field",
    "counter",
};
// These are tried on the whole finding before it is split at ": ", because some of them hold a ":
// " of their own ("{} has no closing '>': it shows as text") and would be cut in the middle.
constexpr const char* kMarkupWhole[] = {
    "unknown tag {}",
    "{} has no closing '>': it shows as text",
    "more than {} tags: this one and the ones after it are not shown",
    "{} is read as {} with its attributes from the wrong place: write {}",
};
// Matched against what follows the first ": " of a finding. One row can serve several attributes:
// "Width 0 is less than 1; the box uses 1" follows "{} {} is less than {}; the box uses {}" with
// the pieces Width, 0, 1 and 1.
constexpr const char* kMarkupProblems[] = {
    "the value of {} has no opening quote",
    "the value of {} has no closing quote (a value cannot hold a quote or '>')",
    "the value of {}, {}, holds '=': a closing quote is missing",
    "unexpected attribute {} after {}",
    "attribute {} stands where {} belongs (the order is {})",
    "Name is missing (it comes first)",
    "{} is missing (the order is {})",
    "Name is empty, so its value cannot be read back",
    "the name is used by an earlier tag, at line {}, column {}",
    "Value {} is not 0 or 1; the box starts it off",
    "{} {} is no number; the box uses {}",
    "{} {} is less than {}; the box uses {}",
    "{} {} is more than {} pixels: the box shows no field (error 380)",
    "Align {} is not 0, 1 or 2; the box aligns the text left",
    "Start {} is no number; the counter starts at 0",
    "Interval {} is no number: the counter never steps",
    "Interval {} never steps the counter",
    "Interval {} is more than {} ms: the counter cannot run (error 380)",
    "Event {} is no number: the counter never steps (error 13)",
};

// The pieces of `text` where `pattern` has {}; false when the text does not follow it.
bool match(std::string_view pattern, std::string_view text, std::vector<std::string>& pieces) {
  // Callers reuse one vector for pattern after pattern, so what an earlier failed attempt left
  // must go. After a false result the pieces are incomplete and not to be used.
  pieces.clear();
  std::size_t p = 0, t = 0;
  while (p < pattern.size()) {
    const std::size_t hole = pattern.find("{}", p);
    // Without a further {} the count is huge and substr() cuts it to the rest of the pattern,
    // which then has to end exactly where the text ends.
    const std::string_view fixed = pattern.substr(p, hole - p);
    if (text.substr(t, fixed.size()) != fixed) return false;
    t += fixed.size();
    if (hole == std::string_view::npos) return t == text.size();
    p = hole + 2;
    // A piece runs to where the next fixed part starts (the last one to the end).
    const std::string_view next = pattern.substr(p, pattern.find("{}", p) - p);
    // The first place where the next fixed part occurs ends the piece, with no second try further
    // on. "--title needs a value" against "{} needs a value" gives the piece "--title" (0 to 7),
    // then the fixed rest takes t to 21, the end of the text. Two {} side by side can never match:
    // the first would take all the text and leave the second empty.
    const std::size_t end = next.empty() ? text.size() : text.find(next, t);
    // A piece is never empty: a text with nothing where {} stands does not follow the pattern.
    if (end == std::string_view::npos || end == t) return false;
    pieces.emplace_back(text.substr(t, end - t));
    t = end;
  }
  // Reached when the pattern ends with {} (its piece has run to the end of the text) or is empty,
  // which only an empty text follows.
  return t == text.size();
}

// The reverse of match(): puts the pieces into the {} of another pattern, strictly in order, so a
// translation cannot swap them. Too few pieces leave blanks and surplus ones are dropped. Inserted
// pieces are not searched again, so a file name holding "{}" stays as it is.
std::string fill(std::string_view pattern, const std::vector<std::string>& pieces) {
  std::string out;
  std::size_t p = 0, k = 0;
  for (std::size_t hole; (hole = pattern.find("{}", p)) != std::string_view::npos; p = hole + 2) {
    out += pattern.substr(p, hole - p);
    out += k < pieces.size() ? pieces[k++] : std::string();
  }
  return out + std::string(pattern.substr(p));
}

const char* english_text(int number) {
  for (const EnglishText& e : kEnglishTexts)
    if (e.number == number) return e.text;
  return nullptr;
}

}  // namespace

// Asks three sources in turn, and the first that can answer decides: the catalogue found, then the
// locale's name, then the caller's environment.
bool user_reads_german() {
  const vl::host::Catalogue catalogue("auto");
  // The underscore counts: "de" and "de_AT" are German, another code that merely starts with "de"
  // is not.
  if (catalogue.found())
    return catalogue.language() == "de" || catalogue.language().starts_with("de_");
  if (catalogue.locale_name() != "C") return vl::host::german_locale(catalogue.locale_name());
  // The first variable that is set and not empty settles it, even when it names another language;
  // a later one is then not looked at.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = vl::host::caller_env(name); v && *v) return vl::host::german_locale(v);
  return false;
}

// Tries the full sentences first, then the run time's text for the number, alone or followed by ":
// " and a detail. "Ressource mit ID 7 nicht gefunden" becomes "Resource with ID 7 not found". A
// description that fits none of these is returned unchanged.
std::string english_description(int number, const std::string& description) {
  std::vector<std::string> pieces;
  for (const Sentence& s : kSentences)
    if (match(s.german, description, pieces)) return fill(s.english, pieces);
  const std::string_view german = vl::error_text(number);
  const char* english = english_text(number);
  // Both texts are needed: an empty German one would equal an empty description or pass for the
  // front of one that starts with ": ".
  if (!english || german.empty()) return description;
  if (description == german) return english;
  // The run time's text, then what failed: "Datei nicht gefunden: /tmp/a.json".
  if (description.starts_with(std::string(german) + ": "))
    return english + description.substr(german.size());
  return description;
}

// The English line is taken apart again to find its pattern, since the pattern with its {} is the
// catalogue's key. A new line of the tool needs a row in kToolLines with exactly its wording, or
// it stays English.
std::string tool_line(const std::string& english) {
  std::vector<std::string> pieces;
  for (const char* pattern : kToolLines) {
    if (!match(pattern, english, pieces)) continue;
    const vl::host::Catalogue catalogue("auto");
    const char* said = catalogue.found() ? catalogue.find("tool", pattern) : nullptr;
    return said ? fill(said, pieces) : english;
  }
  return english;
}

namespace {

// A text of the catalogues' context with its pieces; nullopt when the catalogue lacks it.
std::optional<std::string> translated(const vl::host::Catalogue& catalogue, const char* context,
                                      const char* pattern, const std::vector<std::string>& pieces) {
  const char* said = catalogue.find(context, pattern);
  if (!said) return std::nullopt;
  return fill(said, pieces);
}

// A finding in the user's language, or nullopt when the catalogues do not hold all of it.
std::optional<std::string> markup_message(const vl::host::Catalogue& catalogue,
                                          const std::string& message) {
  std::vector<std::string> pieces;
  // The first pattern that fits is final here, even when the catalogue lacks it; the caller then
  // shows the English line.
  for (const char* pattern : kMarkupWhole)
    if (match(pattern, message, pieces)) return translated(catalogue, "markup", pattern, pieces);
  const std::size_t colon = message.find(": ");
  if (colon == std::string::npos) return std::nullopt;
  std::string who = message.substr(0, colon);
  const std::string problem = message.substr(colon + 2);
  for (const char* noun : kMarkupNouns) {
    const std::string head = std::string(noun) + " '";
    if (!who.starts_with(head)) continue;
    const char* said = catalogue.find("markup", noun);
    if (!said) return std::nullopt;
    // The head's last two characters, the blank and the opening quote, stay with the name:
    // "counter 't'" keeps " 't'" behind the translated noun. A finding that starts with a tag's
    // head instead keeps that as it is.
    who = said + who.substr(head.size() - 2);
    break;
  }
  for (const char* pattern : kMarkupProblems)
    if (match(pattern, problem, pieces))
      if (std::optional<std::string> said = translated(catalogue, "markup", pattern, pieces))
        return who + ": " + *said;
  return std::nullopt;
}

}  // namespace

// The line is either wholly translated or wholly English: when the noun, the problem or the place
// has no translation, the English line built first is returned.
std::string markup_line(int line, int column, const std::string& message) {
  const std::string english =
      "text line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
  const vl::host::Catalogue catalogue("auto");
  if (!catalogue.found()) return english;
  const std::optional<std::string> said = markup_message(catalogue, message);
  if (!said) return english;
  return translated(catalogue, "markup", kMarkupPlace,
                    {std::to_string(line), std::to_string(column), *said})
      .value_or(english);
}

std::string report_line(const std::string& report, bool german) {
  // The text behind the key's first occurrence up to the end of that line; empty when the report
  // lacks the key.
  auto field = [&](const std::string& key) {
    const std::size_t at = report.find(key);
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + key.size(), end = report.find_first_of("\r\n", start);
    return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  const std::string number = field("Error no.: "), description = field("Error description: ");
  // A text without an error number is not in the report's form and passes through whole.
  if (number.empty()) return report;
  if (german) return number + " " + description;
  // The number is converted only to look up the texts; the line shows it as the report wrote it.
  return number + " " + english_description(std::atoi(number.c_str()), description);
}

}  // namespace vlcli
