// The tool's reading of `vlmsg show` arguments as tables: what each option makes of its value
// at the ends of its range and just beyond them, and the exact message of every refusal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "request.h"

namespace vlcli {
namespace {

// Feeds literal argument lists to parse_request and judges what comes back, either a filled
// Request or a UsageError. Two tables drive two tests: kAccepted pairs arguments with a condition
// on the Request, and kRefused pairs them with the full text of the error. This helper turns both
// outcomes into a string, empty on success, so each test can compare it directly. Other exceptions
// pass through and fail the running test. A new case is a new row, and the order of arguments
// inside it matters where a later option replaces an earlier one.
std::string refusal(const Args& args) {
  try {
    parse_request(args);
  } catch (const UsageError& e) {
    return e.what();
  }
  // Empty stands for acceptance, so a refusal is only recognised if its UsageError carries some
  // text.
  return "";
}

// Builds a label for failure output only. Arguments are not quoted, so one that contains a space
// looks like two.
std::string joined(const Args& args) {
  std::string out;
  for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
  return out;
}

// The condition looks only at the fields its row is about and says nothing of the rest of the
// Request. The last field is printed when the condition fails.
struct Accepted {
  Args args;
  std::function<bool(const Request&)> holds;
  const char* what;
};

// Rows sit at the ends of each range. The smallest Long is written -2147483647 - 1 because
// 2147483648 does not fit an int. &HFFFFFFFF has all 32 bits set, which is -1 as a signed number,
// and 4294967296 is 2 to the power of 32, the first window id that needs more than 32 bits. The
// two --icon options in one row show that the later one also discards the file name of the
// earlier.
const Accepted kAccepted[] = {
    {{"-h"}, [](const Request& r) { return r.help; }, "-h is --help"},
    {{"--text", "a\nb\r\nc"},
     [](const Request& r) { return r.text == "a\r\nb\r\nc"; },
     "a lone LF becomes CR LF"},
    {{"--text=x=y"}, [](const Request& r) { return r.text == "x=y"; }, "an inline value"},
    {{"--title="}, [](const Request& r) { return r.title == ""; }, "an empty inline value"},
    {{"--buttons", "YesNo"}, [](const Request& r) { return r.buttons == 4; }, "names in any case"},
    {{"--buttons", "&H5"}, [](const Request& r) { return r.buttons == 5; }, "a hex number"},
    {{"--buttons", "9"}, [](const Request& r) { return r.buttons == 9; }, "a raw number"},
    {{"--default", "third"}, [](const Request& r) { return r.default_button == 512; }, "third"},
    {{"--default", "2147483647"},
     [](const Request& r) { return r.default_button == 2147483647; },
     "the largest Long"},
    {{"--default", "-2147483648"},
     [](const Request& r) { return r.default_button == -2147483647 - 1; },
     "the smallest Long"},
    {{"--escape", "&HFFFFFFFF"},
     [](const Request& r) { return r.escape_button == -1; },
     "&HFFFFFFFF is -1 as a Long"},
    {{"--width", "25"}, [](const Request& r) { return r.width == 25; }, "the narrowest width"},
    {{"--width", "16384"}, [](const Request& r) { return r.width == 16384; }, "the widest"},
    {{"--timeout", "1"},
     [](const Request& r) {
       // Checks that a timeout is present before reading its fields; without a ':' part the button
       // name stays empty.
       return r.timeout && r.timeout->seconds == 1 && r.timeout->button.empty();
     },
     "the shortest timeout"},
    {{"--timeout", "86400:Nein"},
     [](const Request& r) { return r.timeout->seconds == 86400 && r.timeout->button == "Nein"; },
     "the longest, with a button"},
    {{"--screen", "1x1"},
     [](const Request& r) { return r.screen_width == 1 && r.screen_height == 1; },
     "the smallest screen"},
    {{"--screen", "16384X16384"},
     [](const Request& r) { return r.screen_width == 16384 && r.screen_height == 16384; },
     "the largest, with a capital X"},
    {{"--font", "Tahoma"},
     [](const Request& r) { return r.font->name == "Tahoma" && r.font->size == 8.25; },
     "a font without a size keeps 8.25"},
    {{"--font", "DejaVu Sans 1000 italic bold"},
     [](const Request& r) {
       // The name itself may contain spaces: the size and the style words after it are split off,
       // and what stands before them, 'DejaVu Sans', is the name.
       return r.font->name == "DejaVu Sans" && r.font->size == 1000 && r.font->bold &&
              r.font->italic;
     },
     "the largest size, styles in any order"},
    {{"--close-on", "t=-1.5:7", "--close-on", "u=0:cancel"},
     [](const Request& r) {
       // In 't=-1.5:7' the name is t, the value -1.5 and the result 7, while the word cancel
       // becomes 2. Comparing with == is sound because -1.5 has an exact binary form.
       return r.close_on.size() == 2 && r.close_on[0].name == "t" && r.close_on[0].value == -1.5 &&
              r.close_on[0].result == 7 && r.close_on[1].result == 2;
     },
     "repeated rules, a number or a name as the result"},
    {{"--buttons", "okcancel", "--captions", "&Ja|&&Nein"},
     [](const Request& r) {
       // Two captions are accepted because okcancel makes a set of two buttons; kRefused has a
       // pair of captions that fails against a set of one. Only the count is checked here, not how
       // the '&' signs are read.
       return r.caption_mode == CaptionMode::List && r.caption_list.size() == 2;
     },
     "own captions, one per button"},
    {{"--captions", "EN"},
     [](const Request& r) { return r.caption_mode == CaptionMode::English; },
     "en in any case"},
    {{"--icon", "Question"},
     [](const Request& r) { return r.icon == 32 && !r.icon_file; },
     "a built-in icon"},
    {{"--icon", "bild.png"},
     [](const Request& r) { return r.icon == 128 && r.icon_file == "bild.png"; },
     "a picture file"},
    {{"--icon", "bild.png", "--icon", "none"},
     [](const Request& r) { return r.icon == 0 && !r.icon_file; },
     "the last icon counts"},
    {{"--attach", "0x1a"}, [](const Request& r) { return r.attach == 26; }, "a hex window id"},
    {{"--attach", "4294967296"},
     [](const Request& r) { return r.attach == 4294967296u; },
     "a window id wider than 32 bits"},
    {{"--output", "NONE"}, [](const Request& r) { return r.output == OutputMode::None; }, "none"},
    {{"--exit-codes", "Zenity", "--events", "JSONL", "--listen"},
     [](const Request& r) { return r.exit_codes_zenity && r.events_jsonl && r.listen; },
     "the one other set and format, in any case"},
    {{"--text-file", "-", "--input-file", "script.txt"},
     [](const Request& r) { return r.text_file == "-" && r.input_file == "script.txt"; },
     "one of them may read standard input"},
};

TEST(Request, EachOptionTakesTheValuesOfItsRange) {
  for (const Accepted& c : kAccepted) {
    // Adds the arguments to every failure reported in this turn of the loop, as the rows have no
    // names of their own.
    SCOPED_TRACE(joined(c.args));
    const std::string refused = refusal(c.args);
    EXPECT_EQ(refused, "");
    // A refused row must not be parsed again: the second call would throw out of the test and the
    // remaining rows would never run.
    if (refused.empty()) {
      EXPECT_TRUE(c.holds(parse_request(c.args))) << c.what;
    }
  }
}

// The message is compared whole, so rewording an error in the parser means changing its row here
// too.
struct Refused {
  Args args;
  const char* message;
};

// Many rows lie one step outside a range kAccepted touches, such as widths 24 and 16385 around 25
// to 16384. Others have a value in range but a form that is refused: '025' and '+30' are no
// widths. 'a=b=1:ok' is split at its first '=', so the complaint is about the value 'b=1'. 'A|B'
// fails because without --buttons the set has one button. In the pairs at the end, both options
// are usually valid alone and only the combination is refused.
const Refused kRefused[] = {
    {{"--nope"}, "unknown option '--nope'; run 'vlmsg show --help'"},
    {{"--nope=1"}, "unknown option '--nope'; run 'vlmsg show --help'"},
    {{"text"}, "unexpected argument 'text'; run 'vlmsg show --help'"},
    {{"-"}, "unknown option '-'; run 'vlmsg show --help'"},
    {{"--title"}, "--title needs a value"},
    {{"--layout=1"}, "--layout takes no value"},
    {{"--buttons", "yesnoo"},
     "--buttons: 'yesnoo' is neither "
     "ok|okcancel|cancelretryignore|yesnocancel|yesno|retrycancel|N"},
    {{"--default", "2147483648"}, "--default: '2147483648' is neither first|second|third|N"},
    {{"--default", "-2147483649"}, "--default: '-2147483649' is neither first|second|third|N"},
    {{"--width", "24"}, "--width: '24' is not a width in pixels from 25 to 16384"},
    {{"--width", "16385"}, "--width: '16385' is not a width in pixels from 25 to 16384"},
    {{"--width", "025"}, "--width: '025' is not a width in pixels from 25 to 16384"},
    {{"--width", "+30"}, "--width: '+30' is not a width in pixels from 25 to 16384"},
    {{"--timeout", "0"},
     "--timeout: '0' is not a number of seconds from 1 to 86400 (write SECONDS[:BUTTON], e.g. "
     "10:cancel)"},
    {{"--timeout", "86401"},
     "--timeout: '86401' is not a number of seconds from 1 to 86400 (write SECONDS[:BUTTON], "
     "e.g. 10:cancel)"},
    {{"--timeout", "10:"}, "--timeout: '10:' names no button after ':'"},
    {{"--screen", "16385x10"}, "--screen: '16385x10' is not WIDTHxHEIGHT (e.g. 1024x768)"},
    {{"--screen", "0x10"}, "--screen: '0x10' is not WIDTHxHEIGHT (e.g. 1024x768)"},
    {{"--screen", "1024"}, "--screen: '1024' is not WIDTHxHEIGHT (e.g. 1024x768)"},
    {{"--font", "Tahoma 1000.5"}, "--font: size '1000.5' is not between 0 and 1000 points"},
    {{"--font", "Tahoma 0"}, "--font: size '0' is not between 0 and 1000 points"},
    {{"--font", "12 bold"},
     "--font: '12 bold' names no font (write \"NAME SIZE\", e.g. \"Tahoma 8.25\")"},
    {{"--close-on", "a=b=1:ok"},
     "--close-on: value 'b=1' is no number (write NAME=VALUE:RESULT, e.g. t=0:cancel)"},
    {{"--close-on", "=0:ok"},
     "--close-on: '=0:ok' names no counter (write NAME=VALUE:RESULT, e.g. t=0:cancel)"},
    {{"--close-on", "t:ok=1"},
     "--close-on: 't:ok=1' is malformed (write NAME=VALUE:RESULT, e.g. t=0:cancel)"},
    {{"--close-on", "t=1:maybe"},
     "--close-on: 'maybe' is neither ok|cancel|abort|retry|ignore|yes|no|N"},
    {{"--captions", "A|B"},
     "--captions: 2 captions for a set of 1 button (give one per button, separated by '|')"},
    {{"--captions", "A||C"},
     "--captions: 'A||C' holds an empty caption (write auto|de|en|\"A|B|C\")"},
    {{"--captions", "&"}, "--captions: '&' holds an empty caption (write auto|de|en|\"A|B|C\")"},
    {{"--icon", ""}, "--icon: empty (none|critical|question|exclamation|information|FILE)"},
    {{"--sound", ""}, "--sound: empty file name"},
    {{"--control", ""}, "--control: empty control name"},
    {{"--output", "yaml"}, "--output: 'yaml' is neither json|text|none"},
    {{"--exit-codes", "posix"}, "--exit-codes: 'posix' is not zenity (the one other set)"},
    {{"--events", "json"}, "--events: 'json' is not jsonl (the one event format)"},
    {{"--attach", "0"},
     "--attach: '0' is no window id (decimal or 0x hex, e.g. from xdotool or xwininfo)"},
    {{"--attach", "-5"},
     "--attach: '-5' is no window id (decimal or 0x hex, e.g. from xdotool or xwininfo)"},
    {{"--attach", "12ab"},
     "--attach: '12ab' is no window id (decimal or 0x hex, e.g. from xdotool or xwininfo)"},
    // Options that exclude each other.
    {{"--text", "a", "--text-file", "f"}, "--text and --text-file exclude each other"},
    {{"--input", "a", "--input-file", "f"}, "--input and --input-file exclude each other"},
    {{"--tty", "--headless"}, "--tty and --headless exclude each other"},
    {{"--tty", "--input", "key Enter"},
     "--input drives the headless back end; in the terminal (--tty) the user drives the box"},
    {{"--control", "c"}, "--control needs --properties FILE.json"},
    {{"--sound", "s.wav", "--no-sound"}, "--sound and --no-sound exclude each other"},
    {{"--text-file", "-", "--input-file", "-"},
     "--text-file and --input-file cannot both read standard input"},
    {{"--listen", "--input-file", "-"},
     "--listen reads standard input; --text-file - and --input-file - cannot"},
    {{"--exit-result", "--exit-codes", "zenity"},
     "--exit-result and --exit-codes exclude each other"},
    {{"--no-markup", "--close-on", "t=0:ok"},
     "--close-on: the text has no counters with --no-markup (counter 't' is shown as text)"},
};

TEST(Request, EveryRefusalSaysWhy) {
  // An argument list that is accepted by mistake gives an empty string here and so fails against
  // its message.
  for (const Refused& c : kRefused) EXPECT_EQ(refusal(c.args), c.message) << joined(c.args);
}

}  // namespace
}  // namespace vlcli
