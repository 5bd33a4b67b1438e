// Reading input scripts. Pure: the commands run later, against the open box.
#include "input_script.h"

#include <charconv>
#include <optional>

#include "host/variant.h"
#include "msgbox/element_kinds.h"

namespace vlcli {

namespace {

namespace vk = vl::host::vk;

// Upper bound of `wait`: 24 * 3600 * 1000 = 86400000 ms. The error text in parse_command spells
// the number out, so the two must change together.
constexpr std::uint64_t kLongestWait = 24ull * 3600 * 1000;  // one day of virtual time
constexpr int kFarthest = 100000;                            // pixels from the box's origin

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Drops '\r' too, so that scripts with CR LF line ends read the same as those with LF:
// parse_script splits at '\n' only.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The whole word must be a number from lo to hi: `12px`, an empty word and a value too big for
// long long all give nullopt, which leaves the wording of the error to the caller.
std::optional<long long> integer(std::string_view s, long long lo, long long hi) {
  long long v = 0;
  if (s.empty()) return std::nullopt;
  // std::from_chars takes a minus but no plus sign, so the plus is dropped first.
  if (s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

// Every ScriptError is thrown here; [[noreturn]] lets callers such as parse_key end without
// returning a value.
[[noreturn]] void fail(int line, std::string_view command, const std::string& why) {
  throw ScriptError(line, "input line " + std::to_string(line) + ": " + why + " in '" +
                              std::string(command) + "'");
}

// A text as written: "..." with \" and \\ inside, or the bare text.
std::string unquote(std::string_view s, int line, std::string_view command) {
  if (s.size() < 2 || s.front() != '"') return std::string(s);
  if (s.back() != '"') fail(line, command, "unclosed quote");
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == '\\' && i + 2 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// The commands of one line: split at ';' outside double quotes.
std::vector<std::string_view> split_commands(std::string_view line) {
  std::vector<std::string_view> out;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Inside quotes a backslash and its follower are passed over together, so \" does not end the
    // quoted part: type "a\";b" stays one command.
    if (quoted && line[i] == '\\') {
      ++i;
      continue;
    }
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && !quoted) {
      out.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(line.substr(start));
  return out;
}

// nullopt is not an error here: `press` then goes on to read the word as a coordinate.
std::optional<MouseButton> mouse_button(std::string_view w) {
  std::string l = lower(w);
  if (l == "left") return MouseButton::Left;
  if (l == "right") return MouseButton::Right;
  if (l == "middle") return MouseButton::Middle;
  return std::nullopt;
}

struct NamedKey {
  std::string_view name;
  int vkey;
};
// The names are in lower case because parse_key folds the typed word before comparing; an entry
// with capitals would never match.
constexpr NamedKey kKeys[] = {
    {"enter", vk::Return}, {"return", vk::Return}, {"escape", vk::Escape},  {"esc", vk::Escape},
    {"space", vk::Space},  {"tab", vk::Tab},       {"backspace", vk::Back}, {"delete", vk::Delete},
    {"del", vk::Delete},   {"left", vk::Left},     {"right", vk::Right},    {"up", vk::Up},
    {"down", vk::Down},    {"home", vk::Home},     {"end", vk::End},        {"f4", vk::F4},
    {"pageup", vk::Prior}, {"pgup", vk::Prior},    {"pagedown", vk::Next},  {"pgdn", vk::Next},
};

// Peels modifiers off the front, then looks up what is left: Shift+Tab sets the Shift bit, then
// finds vk::Tab. `name` keeps the spelling as written.
ScriptKey parse_key(std::string_view text, int line, std::string_view command) {
  ScriptKey k;
  k.name = std::string(text);
  std::string_view rest = text;
  while (true) {
    auto plus = rest.find('+');
    if (plus == std::string_view::npos || plus + 1 == rest.size()) break;
    std::string mod = lower(rest.substr(0, plus));
    if (mod == "shift") k.modifiers |= vl::host::shift::Shift;
    else if (mod == "ctrl" || mod == "control") k.modifiers |= vl::host::shift::Ctrl;
    else if (mod == "alt") k.modifiers |= vl::host::shift::Alt;
    else
      fail(line, command,
           "unknown modifier '" + std::string(rest.substr(0, plus)) + "' (Shift, Ctrl, Alt)");
    rest.remove_prefix(plus + 1);
  }
  std::string l = lower(rest);
  for (const auto& nk : kKeys)
    if (l == nk.name) {
      k.vkey = nk.vkey;
      return k;
    }
  if (l.size() == 1 && ((l[0] >= 'a' && l[0] <= 'z') || (l[0] >= '0' && l[0] <= '9'))) {
    // Virtual key codes of letters equal the ASCII capitals, those of digits the ASCII digits: j
    // becomes 'J' (74), 7 stays '7' (55).
    k.vkey = (l[0] >= 'a') ? l[0] - 'a' + 'A' : l[0];
    return k;
  }
  fail(line, command,
       "unknown key '" + std::string(rest) +
           "' (Enter, Escape, Space, Tab, Backspace, Delete, Left, Right, Up, Down, Home, End, "
           "PageUp, PageDown, F4, a letter or digit)");
}

// Expects a trimmed, non-empty command, as parse_script passes it. The first word selects the
// branch, which fills only the fields of its own operation; the others keep their defaults.
ScriptCommand parse_command(std::string_view command, int line) {
  ScriptCommand c;
  c.line = line;
  c.source = std::string(command);
  std::string_view op_word = command.substr(0, command.find_first_of(" \t"));
  std::string_view rest = trim(command.substr(op_word.size()));
  std::vector<std::string_view> args = words(rest);
  const std::string op = lower(op_word);
  auto arg_count = [&](std::size_t lo, std::size_t hi, const char* usage) {
    // Has to run before args[0] or args[1] is read, as the branches that call it index without a
    // check of their own.
    if (args.size() < lo || args.size() > hi) fail(line, command, std::string("expected ") + usage);
  };
  auto coordinate = [&](std::string_view w) {
    auto v = integer(w, -kFarthest, kFarthest);
    if (!v) fail(line, command, "'" + std::string(w) + "' is no pixel coordinate");
    return int(*v);
  };
  if (op == "wait") {
    c.op = ScriptCommand::Op::Wait;
    arg_count(1, 1, "wait MS");
    auto ms = integer(args[0], 0, static_cast<long long>(kLongestWait));
    if (!ms)
      fail(line, command,
           "'" + std::string(args[0]) + "' is no time in milliseconds (0 to 86400000)");
    c.ms = static_cast<std::uint64_t>(*ms);
  } else if (op == "move") {
    c.op = ScriptCommand::Op::Move;
    arg_count(2, 2, "move X Y");
    c.has_point = true;
    c.x = coordinate(args[0]);
    c.y = coordinate(args[1]);
  } else if (op == "press" || op == "release") {
    c.op = op == "press" ? ScriptCommand::Op::Press : ScriptCommand::Op::Release;
    std::size_t i = 0;
    if (!args.empty()) {
      // `press right 10 20` takes the button and leaves two words for the point; `press 10 20` has
      // no button name, so i stays 0 and the button stays Left.
      if (auto b = mouse_button(args[0])) {
        c.button = *b;
        i = 1;
      }
    }
    if (c.op == ScriptCommand::Op::Press) {
      if (args.size() - i == 2) {
        c.has_point = true;
        c.x = coordinate(args[i]);
        c.y = coordinate(args[i + 1]);
      } else if (args.size() != i) {
        fail(line, command, "expected press [left|right|middle] [X Y]");
      }
    } else if (args.size() != i) {
      fail(line, command, "expected release [left|right|middle]");
    }
  } else if (op == "click") {
    c.op = ScriptCommand::Op::Click;
    if (rest.empty()) fail(line, command, "expected click TARGET");
    c.target = parse_target(rest, line);
  } else if (op == "key") {
    c.op = ScriptCommand::Op::Key;
    arg_count(1, 1, "key KEY");
    c.key = parse_key(args[0], line, command);
  } else if (op == "wheel") {
    c.op = ScriptCommand::Op::Wheel;
    arg_count(1, 2, "wheel up|down [NOTCHES]");
    const std::string way = lower(args[0]);
    if (way != "up" && way != "down") fail(line, command, "expected wheel up|down [NOTCHES]");
    // Without a count one notch is meant. That default always holds a value, so args[1] in the
    // message below is read only when it exists.
    auto n = args.size() == 2 ? integer(args[1], 1, 1000) : std::optional<long long>(1);
    if (!n)
      fail(line, command, "'" + std::string(args[1]) + "' is no number of notches (1 to 1000)");
    c.steps = int(*n) * (way == "up" ? 1 : -1);
  } else if (op == "type") {
    c.op = ScriptCommand::Op::Type;
    // `rest` is already trimmed, so a bare text loses its outer blanks; quotes keep them.
    c.text = unquote(rest, line, command);
    if (c.text.empty()) fail(line, command, "expected type TEXT");
  } else if (op == "close") {
    c.op = ScriptCommand::Op::Close;
    arg_count(0, 0, "close without arguments");
  } else if (op == "render") {
    c.op = ScriptCommand::Op::Render;
    c.text = unquote(rest, line, command);
    if (c.text.empty()) fail(line, command, "expected render FILE.png");
  } else {
    fail(line, command,
         "unknown command '" + std::string(op_word) +
             "' (wait, move, press, release, click, key, wheel, type, close, render)");
  }
  return c;
}

}  // namespace

// Tries the forms in turn: two words as a point, then CB1 to CB3, then KIND:NAME with an optional
// #k. What fits none of them throws ScriptError through `bad`.
ScriptTarget parse_target(std::string_view text, int line) {
  text = trim(text);
  ScriptTarget t;
  std::vector<std::string_view> w = words(text);
  auto bad = [&](const std::string& why) -> ScriptTarget {
    fail(line, "click " + std::string(text), why);
  };
  if (w.size() == 2) {
    auto x = integer(w[0], -kFarthest, kFarthest), y = integer(w[1], -kFarthest, kFarthest);
    if (!x || !y) return bad("unknown target '" + std::string(text) + "'");
    t.kind = ScriptTarget::Kind::Point;
    t.x = int(*x);
    t.y = int(*y);
    return t;
  }
  const std::string l = lower(text);
  if (l == "cb1" || l == "cb2" || l == "cb3") {
    t.kind = ScriptTarget::Kind::Button;
    t.button = l[2] - '0';
    return t;
  }
  auto colon = text.find(':');
  std::string targets, kinds;
  // The kinds listed in the messages come from the same table as the lookup below, so a new row
  // shows up in both.
  for (const vl::ElementKindRow& row : vl::element_kind_rows()) {
    targets += ", " + std::string(row.key) + ":NAME";
    kinds += (kinds.empty() ? "" : ", ") + std::string(row.key);
  }
  if (colon == std::string_view::npos)
    return bad("unknown target '" + std::string(text) + "' (CB1, CB2, CB3" + targets + " or X Y)");
  const std::string kind = lower(text.substr(0, colon));
  for (const vl::ElementKindRow& row : vl::element_kind_rows())
    if (kind == row.key) t.element = row.kind;
  if (t.element == vl::ElementKind::None)
    return bad("unknown target kind '" + std::string(text.substr(0, colon)) + "' (" + kinds + ")");
  t.kind = ScriptTarget::Kind::Element;
  std::string_view name = text.substr(colon + 1);
  // The last '#' counts: text:a#b#2 means the name a#b and nth 2. What follows it must be a number
  // from 1 to 1000000, otherwise the target is refused rather than the '#' kept in the name.
  auto hash = name.rfind('#');
  if (hash != std::string_view::npos) {
    auto k = integer(name.substr(hash + 1), 1, 1000000);
    if (!k)
      return bad("'" + std::string(name.substr(hash)) + "' is no element number (#1, #2, ...)");
    t.nth = int(*k);
    name = name.substr(0, hash);
  }
  if (name.empty()) return bad("target '" + std::string(text) + "' names no element");
  t.name = std::string(name);
  return t;
}

std::vector<ScriptCommand> parse_script(std::string_view text) {
  std::vector<ScriptCommand> out;
  int line = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto nl = text.find('\n', pos);
    // With no '\n' left, nl becomes the size and pos the size + 1, which ends the loop; an empty
    // text gives one empty row, which is skipped.
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view row = text.substr(pos, nl - pos);
    ++line;
    pos = nl + 1;
    // Tested on the whole row before it is split, so a ';' inside a comment starts no command.
    if (trim(row).empty() || trim(row).front() == '#') continue;
    for (std::string_view command : split_commands(row)) {
      command = trim(command);
      if (!command.empty()) out.push_back(parse_command(command, line));
    }
  }
  return out;
}

}  // namespace vlcli
