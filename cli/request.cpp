// Reading the options of `vlmsg show` into a Request. Pure: no files, no windows.
#include "request.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "msgbox/button_words.h"
#include "show_options.h"

namespace vlcli {

namespace {

// Folds only the letters A to Z, whatever the locale; other bytes, such as those of UTF-8 umlauts,
// must match exactly. Equal lengths are checked first, so one index serves both texts.
bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A whole number in [lo, hi], or nothing when the text is not one.
std::optional<long long> whole_number(std::string_view s, long long lo, long long hi) {
  if (s.empty()) return std::nullopt;
  int base = 10;
  bool negative = false;
  std::string_view digits = s;
  // More than two characters are required, so a bare "&H" or "0x" is not taken as a prefix. It
  // goes on as decimal and fails there.
  if (digits.size() > 2 && (digits.substr(0, 2) == "&H" || digits.substr(0, 2) == "&h")) {
    base = 16;
    digits.remove_prefix(2);
    if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);  // &H8000000F&
  } else if (digits.size() > 2 && (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X")) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.front() == '-' || digits.front() == '+') {
    // A sign is taken only in front of decimal digits. "-&H10" loses its sign here and then fails,
    // because '&' is no decimal digit.
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Catches what was only a sign or a prefix, such as "-" or "&H&".
  if (digits.empty()) return std::nullopt;
  unsigned long long v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
  // The whole text must be used up: "12px" stops at 'p' and is refused, not read as 12.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // With at most 32 bits left, the conversion to long long and the negation below cannot overflow.
  if (v > 0xFFFFFFFFull) return std::nullopt;
  long long n = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  // Only hexadecimal wraps to a negative Long: &HFFFFFFFF becomes -1, while decimal 4294967295
  // stays too large. The range check comes after the wrap, so a caller with a lower limit of 1
  // still refuses the -1.
  if (base == 16 && hi <= std::numeric_limits<std::int32_t>::max() && n > hi && n <= 0xFFFFFFFFll)
    n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));  // &HFFFFFFFF is -1 as a Long
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<double> real_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // std::from_chars does not accept a leading plus sign, so it is dropped first. The decimal mark
  // is a point in every locale.
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A name of a table, or the raw number N.
std::int32_t named_or_number(
    std::string_view option, std::string_view value,
    std::initializer_list<std::pair<std::string_view, std::int32_t>> names) {
  // Names come first, then any 32-bit number, even one that is not in the table. "--buttons 9" is
  // therefore stored as 9, and code that uses such a value as an index has to limit it, as
  // known_set() does.
  for (const auto& [name, v] : names)
    if (equals_nocase(value, name)) return v;
  if (auto n = whole_number(value, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()))
    return static_cast<std::int32_t>(*n);
  std::string choices;
  // Each name brings its own bar, so the message ends in a form like "first|second|third|N".
  for (const auto& [name, v] : names) choices += std::string(name) + "|";
  throw UsageError(std::string(option) + ": " + quoted(value) + " is neither " + choices + "N");
}

// The result words without regard to case, or any 32-bit number: "cancel" gives 2 and "42" gives
// 42.
std::int32_t parse_result(std::string_view option, std::string_view value) {
  return named_or_number(
      option, value,
      {{"ok", 1}, {"cancel", 2}, {"abort", 3}, {"retry", 4}, {"ignore", 5}, {"yes", 6}, {"no", 7}});
}

// A word that reads as a number but holds none a size can be ("nan", "inf", "1e400").
bool unusable_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number too large for a double is reported as out of range, whereas "nan" and "inf" parse
  // without error and are found by the finiteness test. Both must use up the whole word, so a name
  // like "Infant" is not caught.
  return !s.empty() && end == s.data() + s.size() &&
         (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(v)));
}

// Takes words off the end until one is neither a style nor a size; what is left is the name.
// "Tahoma Bold 8.25" gives size 8.25, then bold, then stops at "Tahoma".
FontSpec parse_font(std::string_view value) {
  // Words separated by blanks; trailing "bold"/"italic" and a number are the style and size.
  std::vector<std::string> words;
  std::string word;
  for (char c : value) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  FontSpec f;
  // Only one number is taken as the size. In "Font 7 9" the 9 is the size and "Font 7" the name.
  bool sized = false;
  while (!words.empty()) {
    const std::string& last = words.back();
    if (equals_nocase(last, "bold")) f.bold = true;
    else if (equals_nocase(last, "italic")) f.italic = true;
    else if (!sized && (real_number(last) || unusable_number(last))) {
      // "nan", "inf" and numbers past a double are sizes too, refused as out of range.
      const double size = real_number(last).value_or(std::nan(""));
      // Written as a negation so that a NaN, which fails every comparison, is refused too.
      if (!(size > 0 && size <= 1000))
        throw UsageError("--font: size " + quoted(last) + " is not between 0 and 1000 points");
      f.size = size;
      sized = true;
    } else break;
    // last refers to this word, so it must not be used after the removal.
    words.pop_back();
  }
  if (words.empty())
    throw UsageError("--font: " + quoted(value) +
                     " names no font (write \"NAME SIZE\", e.g. \"Tahoma 8.25\")");
  // The name is built by appending, so whatever FontSpec starts with has to go first. Joining the
  // words again turns several blanks into one.
  f.name.clear();
  for (const auto& w : words) f.name += (f.name.empty() ? "" : " ") + w;
  return f;
}

// Splits at the first '=' and the last ':'. "t=0:cancel" gives the counter t, the value 0 and the
// result 2.
CloseRule parse_close_rule(std::string_view value) {
  const std::string_view usage = " (write NAME=VALUE:RESULT, e.g. t=0:cancel)";
  auto eq = value.find('=');
  auto colon = value.rfind(':');
  // A colon before the '=' is refused here, since the length colon - eq - 1 used below would wrap
  // around to a huge number.
  if (eq == std::string_view::npos || colon == std::string_view::npos || colon < eq)
    throw UsageError("--close-on: " + quoted(value) + " is malformed" + std::string(usage));
  CloseRule r;
  r.name = std::string(value.substr(0, eq));
  if (r.name.empty())
    throw UsageError("--close-on: " + quoted(value) + " names no counter" + std::string(usage));
  auto v = real_number(value.substr(eq + 1, colon - eq - 1));
  if (!v)
    throw UsageError("--close-on: value " + quoted(value.substr(eq + 1, colon - eq - 1)) +
                     " is no number" + std::string(usage));
  r.value = *v;
  r.result = parse_result("--close-on", value.substr(colon + 1));
  return r;
}

void parse_screen(std::string_view value, Request& r) {
  auto x = value.find_first_of("xX");
  auto bad = [&] {
    return UsageError("--screen: " + quoted(value) + " is not WIDTHxHEIGHT (e.g. 1024x768)");
  };
  if (x == std::string_view::npos) throw bad();
  auto w = whole_number(value.substr(0, x), 1, 16384);
  auto h = whole_number(value.substr(x + 1), 1, 16384);
  // Once w holds a number, value is not empty and its first character can be read. A width written
  // as &H400 or 0800 is refused although whole_number() accepts it.
  if (!w || !h || value[0] == '&' || value[0] == '0') throw bad();
  r.screen_width = int(*w);
  r.screen_height = int(*h);
}

// The names win over files, so a file called "question" has to be given as "./question". Numbers
// are not icon codes here: "16" is taken as a file name.
void parse_icon(std::string_view value, Request& r) {
  static constexpr std::pair<std::string_view, std::int32_t> kIcons[] = {
      {"none", 0}, {"critical", 16}, {"question", 32}, {"exclamation", 48}, {"information", 64}};
  for (const auto& [name, v] : kIcons)
    if (equals_nocase(value, name)) {
      r.icon = v;
      // The last --icon counts, so a file from an earlier one must not remain beside a built-in
      // icon.
      r.icon_file.reset();
      return;
    }
  if (value.empty())
    throw UsageError("--icon: empty (none|critical|question|exclamation|information|FILE)");
  r.icon = 128;
  r.icon_file = std::string(value);
}

// An X11 window id as xdotool (decimal) or xwininfo (0x hex) prints it.
std::uint64_t parse_window_id(std::string_view v) {
  // strtoull needs a text that ends in a zero byte, which a string_view does not promise.
  const std::string s(v);
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would
  // otherwise look like a new one.
  errno = 0;
  // A minus sign is kept away from strtoull, which would turn "-1" into a huge positive id. Base 0
  // reads the 0x prefix as hexadecimal, but also a leading 0 as octal.
  const unsigned long long id =
      s.empty() || s.front() == '-' ? 0 : std::strtoull(s.c_str(), &end, 0);
  if (errno != 0 || id == 0 || !end || *end != '\0')
    throw UsageError("--attach: " + quoted(v) +
                     " is no window id (decimal or 0x hex, e.g. from xdotool or xwininfo)");
  return std::uint64_t(id);
}

void parse_captions(std::string_view v, Request& r) {
  if (equals_nocase(v, "auto")) r.caption_mode = CaptionMode::Auto;
  else if (equals_nocase(v, "de")) r.caption_mode = CaptionMode::German;
  else if (equals_nocase(v, "en")) r.caption_mode = CaptionMode::English;
  else {
    r.caption_mode = CaptionMode::List;
    // A repeated --captions replaces the earlier list and does not add to it.
    r.caption_list.clear();
    std::size_t start = 0;
    // The last part has no bar after it and ends the loop. With "A|" the second round starts at
    // the end of the text, finds an empty part and refuses it.
    while (true) {
      const std::size_t bar = v.find('|', start);
      std::string_view one =
          v.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
      // Tested without the '&' marks, so "&" alone counts as empty. The list itself keeps the
      // caption with its marks.
      if (caption_text(one).empty())
        throw UsageError("--captions: " + quoted(v) +
                         " holds an empty caption (write auto|de|en|\"A|B|C\")");
      r.caption_list.emplace_back(one);
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
  }
}

Timeout parse_timeout(std::string_view v) {
  const auto colon = v.find(':');
  Timeout t;
  // Without a colon substr takes the whole text. Empty seconds, as in ":ok", give no number, so
  // v[0] below is not read for an empty text.
  auto seconds = whole_number(v.substr(0, colon), 1, 86400);
  if (!seconds || v[0] == '&' || v[0] == '0' || v[0] == '+')
    throw UsageError(
        "--timeout: " + quoted(v.substr(0, colon)) +
        " is not a number of seconds from 1 to 86400 (write SECONDS[:BUTTON], e.g. 10:cancel)");
  t.seconds = int(*seconds);
  if (colon != std::string_view::npos) {
    t.button = std::string(v.substr(colon + 1));
    // "10" and "10:" differ: the first leaves the button empty, the second is refused. Whether the
    // box has the named button is not checked here.
    if (t.button.empty())
      throw UsageError("--timeout: " + quoted(v) + " names no button after ':'");
  }
  return t;
}

OutputMode parse_output(std::string_view v) {
  if (equals_nocase(v, "json")) return OutputMode::Json;
  if (equals_nocase(v, "text")) return OutputMode::Text;
  if (equals_nocase(v, "none")) return OutputMode::None;
  throw UsageError("--output: " + quoted(v) + " is neither json|text|none");
}

int parse_width(std::string_view v) {
  auto w = whole_number(v, 1, 16384);
  // whole_number() lets 1 to 16384 through and the last test raises the lower limit to 2 * 12 + 1
  // = 25, so 24 is refused. Hexadecimal, a leading zero and a plus sign are refused as well.
  if (!w || v[0] == '&' || v[0] == '0' || v[0] == '+' || *w < 2 * 12 + 1)
    throw UsageError("--width: " + quoted(v) + " is not a width in pixels from 25 to 16384");
  return int(*w);
}

// Stores one option. A repeated option replaces its earlier value, except --close-on, whose rules
// add up. Conflicts between options are left to check_combinations(), as the other option may
// still follow.
void apply(Request& r, Opt opt, std::string_view name, std::string_view v) {
  // For options where an empty value is a mistake. --title and --input take v directly, so an
  // empty text stays possible there.
  auto non_empty = [&](std::string_view what) {
    if (v.empty()) throw UsageError(std::string(name) + ": empty " + std::string(what));
    return std::string(v);
  };
  switch (opt) {
    case Opt::Help: r.help = true; break;
    case Opt::Text: r.text = lf_to_crlf(v); break;
    case Opt::TextFile: r.text_file = non_empty("file name"); break;
    case Opt::Title: r.title = std::string(v); break;
    case Opt::Buttons:
      r.buttons = named_or_number(name, v,
                                  {{"ok", 0},
                                   {"okcancel", 1},
                                   {"cancelretryignore", 2},
                                   {"yesnocancel", 3},
                                   {"yesno", 4},
                                   {"retrycancel", 5}});
      break;
    case Opt::Default:
      r.default_button = named_or_number(name, v, {{"first", 0}, {"second", 256}, {"third", 512}});
      break;
    case Opt::Escape:
      r.escape_button = named_or_number(name, v, {{"first", 0}, {"second", 256}, {"third", 512}});
      break;
    case Opt::Icon: parse_icon(v, r); break;
    case Opt::Scheme: r.scheme = parse_scheme(v); break;
    case Opt::Font: r.font = parse_font(v); break;
    case Opt::Fore:
    // Both colours share this case; the conditional picks the field that the result is assigned
    // to.
    case Opt::Back: (opt == Opt::Fore ? r.fore_color : r.back_color) = parse_color(name, v); break;
    case Opt::Sound: r.sound = non_empty("file name"); break;
    case Opt::NoSound: r.no_sound = true; break;
    case Opt::NoClose: r.no_close = true; break;
    case Opt::Properties: r.properties = non_empty("file name"); break;
    case Opt::Control: r.control = non_empty("control name"); break;
    case Opt::CloseOn: r.close_on.push_back(parse_close_rule(v)); break;
    case Opt::Headless: r.headless = true; break;
    case Opt::Tty: r.tty = true; break;
    case Opt::Screen: parse_screen(v, r); break;
    case Opt::Input: r.input = std::string(v); break;
    case Opt::InputFile: r.input_file = non_empty("file name"); break;
    case Opt::Render: r.render = non_empty("file name"); break;
    case Opt::Layout: r.layout = true; break;
    case Opt::ExitResult: r.exit_result = true; break;
    case Opt::Attach: r.attach = parse_window_id(v); break;
    case Opt::Captions: parse_captions(v, r); break;
    case Opt::Timeout: r.timeout = parse_timeout(v); break;
    case Opt::Output: r.output = parse_output(v); break;
    case Opt::ExitCodes:
      if (!equals_nocase(v, "zenity"))
        throw UsageError("--exit-codes: " + quoted(v) + " is not zenity (the one other set)");
      r.exit_codes_zenity = true;
      break;
    case Opt::NoMarkup: r.no_markup = true; break;
    case Opt::Width: r.width = parse_width(v); break;
    case Opt::Events:
      if (!equals_nocase(v, "jsonl"))
        throw UsageError("--events: " + quoted(v) + " is not jsonl (the one event format)");
      r.events_jsonl = true;
      break;
    case Opt::Listen: r.listen = true; break;
    case Opt::Strict: r.strict = true; break;
    case Opt::Focus:
      // The two keywords are stored in lower case whatever their spelling, so later code can
      // compare them exactly. An element name keeps its case.
      r.focus = equals_nocase(v, "default")       ? "default"
                : equals_nocase(v, "first-field") ? "first-field"
                                                  : non_empty("element name");
      break;
  }
}

// Runs once all options are read, so their order on the command line does not matter. An option
// given with an empty text still counts as given, and the first conflict found is the one
// reported.
void check_combinations(const Request& r) {
  if (r.text && r.text_file) throw UsageError("--text and --text-file exclude each other");
  if (r.input && r.input_file) throw UsageError("--input and --input-file exclude each other");
  if (r.tty && r.headless) throw UsageError("--tty and --headless exclude each other");
  if (r.tty && (r.input || r.input_file))
    throw UsageError(
        "--input drives the headless back end; in the terminal (--tty) the user drives the box");
  if (r.control && !r.properties) throw UsageError("--control needs --properties FILE.json");
  if (r.sound && r.no_sound) throw UsageError("--sound and --no-sound exclude each other");
  if (r.text_file && r.input_file && *r.text_file == "-" && *r.input_file == "-")
    throw UsageError("--text-file and --input-file cannot both read standard input");
  // A file name of "-" stands for standard input, which only one reader can have. --listen is a
  // third claimant beside the two files compared above.
  const bool stdin_taken =
      (r.text_file && *r.text_file == "-") || (r.input_file && *r.input_file == "-");
  if (r.listen && stdin_taken)
    throw UsageError("--listen reads standard input; --text-file - and --input-file - cannot");
  if (r.exit_result && r.exit_codes_zenity)
    throw UsageError("--exit-result and --exit-codes exclude each other");
  if (r.no_markup && !r.close_on.empty())
    throw UsageError("--close-on: the text has no counters with --no-markup (counter " +
                     quoted(r.close_on[0].name) + " is shown as text)");
  // Compared here because --captions may come before --buttons. "A|B" with yesnocancel is refused,
  // 2 captions for 3 buttons.
  if (r.caption_mode == CaptionMode::List && int(r.caption_list.size()) != shown_buttons(r.buttons))
    throw UsageError("--captions: " + std::to_string(r.caption_list.size()) +
                     " captions for a set of " + std::to_string(shown_buttons(r.buttons)) +
                     " button" + (shown_buttons(r.buttons) == 1 ? "" : "s") +
                     " (give one per button, separated by '|')");
}

// Keeps the index into the tables below within 0 to 5. Other numbers pass named_or_number(), and
// they count as set 0, the single OK button.
std::int32_t known_set(std::int32_t set) { return set >= 0 && set <= 5 ? set : 0; }

}  // namespace

int shown_buttons(std::int32_t set) {
  // Indexed by the set numbers that --buttons assigns: yesnocancel is 3 and has three buttons,
  // retrycancel is 5 and has two.
  constexpr int kShown[6] = {1, 2, 3, 3, 2, 2};
  return kShown[known_set(set)];
}

std::vector<std::string> german_captions(std::int32_t set) { return vl::german_set_captions(set); }
std::vector<std::string> english_captions(std::int32_t set) {
  return vl::english_set_captions(set);
}

// The values are those of --escape: 0, 256 and 512 for the first, second and third button. For
// yesno, set 4, the result is 256, the No button.
std::int32_t cancelling_escape(std::int32_t set) {
  // okonly: OK; okcancel, yesno, retrycancel: the second; yesnocancel: the third;
  // cancelretryignore: the first.
  constexpr std::int32_t kEscape[6] = {0, 256, 0, 512, 256, 256};
  return kEscape[known_set(set)];
}

std::string caption_text(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Skips the mark and lets the character after it through, even another '&'. "&Yes" becomes
    // "Yes", "A && B" becomes "A & B", and a single '&' at the end is dropped.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}

// Makes parse_result(), which is local to this file, available to other files.
std::int32_t parse_result_value(std::string_view option, std::string_view value) {
  return parse_result(option, value);
}

std::string lf_to_crlf(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Looks back in the input, not in the output, so an existing CR LF is kept and in "\n\n" each
    // line feed gets its own carriage return.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

// Hexadecimal may use all 32 bits, so "&H8000000F" gives -2147483633. The error names no option,
// because the caller passes none.
std::int32_t parse_int32(std::string_view s) {
  auto n = whole_number(s, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
  if (!n) throw UsageError(quoted(s) + " is no whole number");
  return static_cast<std::int32_t>(*n);
}

// Reads the arguments from left to right, hands each option to apply() and checks the combinations
// at the end. The first error leaves as a UsageError, so a caller never gets a half-filled
// Request.
Request parse_request(const Args& args) {
  Request r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    std::string_view name = a, value;
    bool inline_value = false;
    if (a.size() > 2 && a.substr(0, 2) == "--") {
      // Only the first '=' separates, so "--close-on=t=0:cancel" keeps "t=0:cancel" as its value.
      auto eq = a.find('=');
      if (eq != std::string_view::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inline_value = true;
      }
    }
    const ShowOption* option = find_show_option(name);
    if (!option) {
      if (!a.empty() && a.front() == '-')
        throw UsageError("unknown option " + quoted(name) + "; run 'vlmsg show --help'");
      throw UsageError("unexpected argument " + quoted(a) + "; run 'vlmsg show --help'");
    }
    // An option whose table entry names no value is a switch.
    const bool takes_value = !option->value.empty();
    if (takes_value && !inline_value) {
      if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
      // Takes the next argument whatever it looks like, so "--text-file -" works and a value may
      // start with a dash. "--title=" has an inline value, though an empty one, and takes nothing
      // from the next argument.
      value = args[++i];
    } else if (!takes_value && inline_value) {
      throw UsageError(std::string(name) + " takes no value");
    }
    apply(r, option->opt, name, value);
  }
  check_combinations(r);
  return r;
}

}  // namespace vlcli
