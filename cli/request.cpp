// Reading the options of `vlmsg show` into a Request. Pure: no files, no windows.
#include "request.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <map>

namespace vlcli {

namespace {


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
  if (digits.size() > 2 && (digits.substr(0, 2) == "&H" || digits.substr(0, 2) == "&h")) {
    base = 16;
    digits.remove_prefix(2);
    if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);  // &H8000000F&
  } else if (digits.size() > 2 && (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X")) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.front() == '-' || digits.front() == '+') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  unsigned long long v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (v > 0xFFFFFFFFull) return std::nullopt;
  long long n = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  if (base == 16 && hi <= std::numeric_limits<std::int32_t>::max() && n > hi && n <= 0xFFFFFFFFll)
    n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));  // &HFFFFFFFF is -1 as a Long
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<double> real_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A name of a table, or the raw number N.
std::int32_t named_or_number(std::string_view option, std::string_view value,
                             std::initializer_list<std::pair<std::string_view, std::int32_t>> names) {
  for (const auto& [name, v] : names)
    if (equals_nocase(value, name)) return v;
  if (auto n = whole_number(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
    return static_cast<std::int32_t>(*n);
  std::string choices;
  for (const auto& [name, v] : names) choices += std::string(name) + "|";
  throw UsageError(std::string(option) + ": " + quoted(value) + " is neither " + choices + "N");
}

std::int32_t parse_result(std::string_view option, std::string_view value) {
  return named_or_number(option, value, {{"ok", 1}, {"cancel", 2}, {"abort", 3}, {"retry", 4},
                                         {"ignore", 5}, {"yes", 6}, {"no", 7}});
}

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
  bool sized = false;
  while (!words.empty()) {
    const std::string& last = words.back();
    if (equals_nocase(last, "bold")) f.bold = true;
    else if (equals_nocase(last, "italic")) f.italic = true;
    else if (!sized && real_number(last)) {
      double size = *real_number(last);
      if (!(size > 0 && size <= 1000)) throw UsageError("--font: size " + quoted(last) + " is not between 0 and 1000 points");
      f.size = size;
      sized = true;
    } else break;
    words.pop_back();
  }
  if (words.empty()) throw UsageError("--font: " + quoted(value) + " names no font (write \"NAME SIZE\", e.g. \"Tahoma 8.25\")");
  f.name.clear();
  for (const auto& w : words) f.name += (f.name.empty() ? "" : " ") + w;
  return f;
}

CloseRule parse_close_rule(std::string_view value) {
  const std::string_view usage = " (write NAME=VALUE:RESULT, e.g. t=0:cancel)";
  auto eq = value.find('=');
  auto colon = value.rfind(':');
  if (eq == std::string_view::npos || colon == std::string_view::npos || colon < eq)
    throw UsageError("--close-on: " + quoted(value) + " is malformed" + std::string(usage));
  CloseRule r;
  r.name = std::string(value.substr(0, eq));
  if (r.name.empty()) throw UsageError("--close-on: " + quoted(value) + " names no counter" + std::string(usage));
  auto v = real_number(value.substr(eq + 1, colon - eq - 1));
  if (!v)
    throw UsageError("--close-on: value " + quoted(value.substr(eq + 1, colon - eq - 1)) + " is no number" +
                     std::string(usage));
  r.value = *v;
  r.result = parse_result("--close-on", value.substr(colon + 1));
  return r;
}

void parse_screen(std::string_view value, Request& r) {
  auto x = value.find_first_of("xX");
  auto bad = [&] { return UsageError("--screen: " + quoted(value) + " is not WIDTHxHEIGHT (e.g. 1024x768)"); };
  if (x == std::string_view::npos) throw bad();
  auto w = whole_number(value.substr(0, x), 1, 16384);
  auto h = whole_number(value.substr(x + 1), 1, 16384);
  if (!w || !h || value[0] == '&' || value[0] == '0') throw bad();
  r.screen_width = int(*w);
  r.screen_height = int(*h);
}

void parse_icon(std::string_view value, Request& r) {
  static constexpr std::pair<std::string_view, std::int32_t> kIcons[] = {
      {"none", 0}, {"critical", 16}, {"question", 32}, {"exclamation", 48}, {"information", 64}};
  for (const auto& [name, v] : kIcons)
    if (equals_nocase(value, name)) {
      r.icon = v;
      r.icon_file.reset();
      return;
    }
  if (value.empty()) throw UsageError("--icon: empty (none|critical|question|exclamation|information|FILE)");
  r.icon = 128;
  r.icon_file = std::string(value);
}

enum class Opt {
  Help, Text, TextFile, Title, Buttons, Default, Escape, Icon, Scheme, Font, Fore, Back, Sound, NoSound,
  NoClose, Properties, Control, CloseOn, Headless, Screen, Input, InputFile, Render, Layout, ExitResult, Attach
};

// An X11 window id as xdotool (decimal) or xwininfo (0x hex) prints it.
std::uint64_t parse_window_id(std::string_view v) {
  const std::string s(v);
  char* end = nullptr;
  errno = 0;
  const unsigned long long id = s.empty() || s.front() == '-' ? 0 : std::strtoull(s.c_str(), &end, 0);
  if (errno != 0 || id == 0 || !end || *end != '\0')
    throw UsageError("--attach: " + quoted(v) + " is no window id (decimal or 0x hex, e.g. from xdotool or xwininfo)");
  return std::uint64_t(id);
}

struct OptionInfo {
  Opt opt;
  bool takes_value;
};

const std::map<std::string_view, OptionInfo>& option_table() {
  static const std::map<std::string_view, OptionInfo> table = {
      {"--help", {Opt::Help, false}},         {"-h", {Opt::Help, false}},
      {"--text", {Opt::Text, true}},          {"--text-file", {Opt::TextFile, true}},
      {"--title", {Opt::Title, true}},        {"--buttons", {Opt::Buttons, true}},
      {"--default", {Opt::Default, true}},    {"--escape", {Opt::Escape, true}},
      {"--icon", {Opt::Icon, true}},          {"--scheme", {Opt::Scheme, true}},
      {"--font", {Opt::Font, true}},          {"--fore-color", {Opt::Fore, true}},
      {"--back-color", {Opt::Back, true}},    {"--sound", {Opt::Sound, true}},
      {"--no-sound", {Opt::NoSound, false}},  {"--no-close", {Opt::NoClose, false}},
      {"--properties", {Opt::Properties, true}}, {"--control", {Opt::Control, true}},
      {"--close-on", {Opt::CloseOn, true}},   {"--headless", {Opt::Headless, false}},
      {"--screen", {Opt::Screen, true}},      {"--input", {Opt::Input, true}},
      {"--input-file", {Opt::InputFile, true}}, {"--render", {Opt::Render, true}},
      {"--layout", {Opt::Layout, false}},     {"--exit-result", {Opt::ExitResult, false}},
      {"--attach", {Opt::Attach, true}},
  };
  return table;
}

void apply(Request& r, Opt opt, std::string_view name, std::string_view v) {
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
      r.buttons = named_or_number(name, v, {{"ok", 0}, {"okcancel", 1}, {"cancelretryignore", 2},
                                            {"yesnocancel", 3}, {"yesno", 4}, {"retrycancel", 5}});
      break;
    case Opt::Default: r.default_button = named_or_number(name, v, {{"first", 0}, {"second", 256}, {"third", 512}}); break;
    case Opt::Escape: r.escape_button = named_or_number(name, v, {{"first", 0}, {"second", 256}, {"third", 512}}); break;
    case Opt::Icon: parse_icon(v, r); break;
    case Opt::Scheme: r.scheme = parse_scheme(v); break;
    case Opt::Font: r.font = parse_font(v); break;
    case Opt::Fore:
    case Opt::Back:
      (opt == Opt::Fore ? r.fore_color : r.back_color) = parse_color(name, v);
      break;
    case Opt::Sound: r.sound = non_empty("file name"); break;
    case Opt::NoSound: r.no_sound = true; break;
    case Opt::NoClose: r.no_close = true; break;
    case Opt::Properties: r.properties = non_empty("file name"); break;
    case Opt::Control: r.control = non_empty("control name"); break;
    case Opt::CloseOn: r.close_on.push_back(parse_close_rule(v)); break;
    case Opt::Headless: r.headless = true; break;
    case Opt::Screen: parse_screen(v, r); break;
    case Opt::Input: r.input = std::string(v); break;
    case Opt::InputFile: r.input_file = non_empty("file name"); break;
    case Opt::Render: r.render = non_empty("file name"); break;
    case Opt::Layout: r.layout = true; break;
    case Opt::ExitResult: r.exit_result = true; break;
    case Opt::Attach: r.attach = parse_window_id(v); break;
  }
}

void check_combinations(const Request& r) {
  if (r.text && r.text_file) throw UsageError("--text and --text-file exclude each other");
  if (r.input && r.input_file) throw UsageError("--input and --input-file exclude each other");
  if (r.control && !r.properties) throw UsageError("--control needs --properties FILE.json");
  if (r.sound && r.no_sound) throw UsageError("--sound and --no-sound exclude each other");
  if (r.text_file && r.input_file && *r.text_file == "-" && *r.input_file == "-")
    throw UsageError("--text-file and --input-file cannot both read standard input");
}

}  // namespace

std::string lf_to_crlf(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

std::int32_t parse_int32(std::string_view s) {
  auto n = whole_number(s, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  if (!n) throw UsageError(quoted(s) + " is no whole number");
  return static_cast<std::int32_t>(*n);
}

Request parse_request(const Args& args) {
  Request r;
  const auto& table = option_table();
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    std::string_view name = a, value;
    bool inline_value = false;
    if (a.size() > 2 && a.substr(0, 2) == "--") {
      auto eq = a.find('=');
      if (eq != std::string_view::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inline_value = true;
      }
    }
    auto it = table.find(name);
    if (it == table.end()) {
      if (!a.empty() && a.front() == '-') throw UsageError("unknown option " + quoted(name) + "; run 'vlmsg show --help'");
      throw UsageError("unexpected argument " + quoted(a) + "; run 'vlmsg show --help'");
    }
    const OptionInfo info = it->second;
    if (info.takes_value && !inline_value) {
      if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
      value = args[++i];
    } else if (!info.takes_value && inline_value) {
      throw UsageError(std::string(name) + " takes no value");
    }
    apply(r, info.opt, name, value);
  }
  check_combinations(r);
  return r;
}

std::string show_help() {
  return R"(Usage: vlmsg [show] [OPTIONS]

Shows one message box and prints what happened as one JSON object.

The box:
  --text TEXT             message with markup; a lone LF becomes CR LF
  --text-file FILE        the message from a file ('-' standard input; its last line end is dropped)
  --title TEXT            window caption
  --buttons SET           ok|okcancel|cancelretryignore|yesnocancel|yesno|retrycancel|N
  --default WHICH         first|second|third|N   (0, 256, 512 or the raw value)
  --escape WHICH          first|second|third|N
  --icon ICON             none|critical|question|exclamation|information|FILE (an own picture)
  --scheme SCHEME         blue|silver|olive|N
  --font "NAME SIZE"      e.g. "Tahoma 8.25", "Verdana 9.75 bold"
  --fore-color COLOUR     #RRGGBB or a raw &HBBGGRR number
  --back-color COLOUR     #RRGGBB or a raw &HBBGGRR number
  --sound FILE            play this wave file instead of the built-in sound
  --no-sound              play no sound
  --no-close              the title bar's close button does not close the box
  --attach WINDOWID       the box belongs to this window (an X11 id, decimal or 0x hex):
                          it stays above it, centred over it
  --properties FILE.json  start from a stored control
  --control NAME          which control of that file (default: the first)
  --close-on NAME=VALUE:RESULT
                          when counter NAME reports VALUE, close the box with RESULT
                          (a number or ok|cancel|abort|retry|ignore|yes|no); repeatable

Driving (headless back end):
  --headless              no window even when a display is there
  --screen WxH            size of the virtual screen (default 1024x768)
  --input SCRIPT          input commands separated by newlines or ';'
  --input-file FILE       the input script from a file ('-' standard input)
                          commands: wait MS | move X Y | press [left|right|middle] [X Y]
                          | release [left|right|middle] | click TARGET | key KEY | type TEXT
                          | close | render FILE.png
                          TARGET: CB1 CB2 CB3 check:NAME option:NAME text:NAME (#k: k-th) | X Y

Output:
  --render FILE.png       write the composed box (frame and client area)
  --layout                add the layout of the box to the JSON
  --exit-result           exit with the number Show returned

Exit status: 0 shown and closed, 1 the box could not be shown, 2 bad usage,
3 the input script ended with the box still open.
)";
}

}  // namespace vlcli
