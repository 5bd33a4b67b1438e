// Keys and pastes as terminals send them; see tty_keys.h.
#include "host/tty/tty_keys.h"

#include <curses.h>
#include <cstdlib>

#include "host/system/utf8.h"

namespace vl::host::tty {

// Numbers past KEY_MAX lie outside curses' predefined KEY_ constants. Alt+Up and Alt+Down below
// take the next two, so a further code starts at KEY_MAX + 5.
const int kKeyPasteBegin = KEY_MAX + 1;
const int kKeyPasteEnd = KEY_MAX + 2;

namespace {
struct KeySequence {
  const char* bytes;
  int key;
};

// What xterm (normal and application cursor mode), VT220, rxvt, screen and tmux send.
constexpr KeySequence kCommonKeys[] = {
    {"\033[A", KEY_UP},       {"\033[B", KEY_DOWN},      {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},     {"\033OA", KEY_UP},        {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},    {"\033OD", KEY_LEFT},      {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},      {"\033OH", KEY_HOME},      {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},    {"\033[4~", KEY_END},      {"\033[7~", KEY_HOME},
    {"\033[8~", KEY_END},     {"\033[3~", KEY_DC},       {"\033[Z", KEY_BTAB},
    {"\033[1;2D", KEY_SLEFT}, {"\033[1;2C", KEY_SRIGHT}, {"\033[1;2H", KEY_SHOME},
    {"\033[1;2F", KEY_SEND},  {"\033OM", KEY_ENTER},
};

// Alt+Up and Alt+Down (a drop-down list opens with them), as xterm and tmux send them.
constexpr const char* kAltUp = "\033[1;3A";
constexpr const char* kAltDown = "\033[1;3B";
constexpr int kKeyAltUp = KEY_MAX + 3;
constexpr int kKeyAltDown = KEY_MAX + 4;

constexpr int kDefaultEscapeDelayMs = 100;
constexpr int kLongestEscapeDelayMs = 2000;

bool is_line_break(char32_t c) { return c == U'\r' || c == U'\n'; }
}  // namespace

// key_defined gives 0 for an unbound sequence, the code of a bound one, and -1 for one that is the
// beginning of a longer binding. Testing for 0 therefore leaves both other cases alone. The paste
// brackets are bound without the test and replace whatever was there.
void define_common_keys() {
  for (const KeySequence& k : kCommonKeys)
    if (key_defined(k.bytes) == 0) define_key(k.bytes, k.key);
  if (key_defined(kAltUp) == 0) define_key(kAltUp, kKeyAltUp);
  if (key_defined(kAltDown) == 0) define_key(kAltDown, kKeyAltDown);
  define_key("\033[200~", kKeyPasteBegin);
  define_key("\033[201~", kKeyPasteEnd);
}

int alt_arrow(int code) {
  // Needed because key_defined below can itself return 0 or -1: an error code of -1 would
  // otherwise pass for an arrow.
  if (code <= 0) return 0;
  if (code == kKeyAltUp || code == key_defined(kAltUp)) return -1;
  if (code == kKeyAltDown || code == key_defined(kAltDown)) return 1;
  return 0;
}

int escape_delay_ms() {
  if (const char* set = std::getenv("ESCDELAY"); set && *set) {
    char* end = nullptr;
    const long ms = std::strtol(set, &end, 10);
    // The number must run to the end of the text: "50ms" or "-1" gives the default of 100, "5000"
    // is cut to 2000, and "0" stays 0.
    if (*end == 0 && ms >= 0) return int(std::min<long>(ms, kLongestEscapeDelayMs));
  }
  return kDefaultEscapeDelayMs;
}

Sequence sequence_kind(std::u32string_view s) {
  // Nothing after the Esc yet, so a sequence may still follow.
  if (s.empty()) return Sequence::Partial;
  if (s[0] == U'O') return s.size() == 1 ? Sequence::Partial : Sequence::Whole;
  if (s[0] != U'[') return Sequence::None;
  // Parameters (0-9 ; : < = > ?), then intermediates (space to /), then the final character.
  std::size_t i = 1;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  if (i == s.size()) return Sequence::Partial;
  // The final character must also be the last one: "[1;5" is Partial, "[1;5C" Whole, and "[1;5Cx"
  // None.
  if (s[i] >= 0x40 && s[i] <= 0x7E) return i + 1 == s.size() ? Sequence::Whole : Sequence::None;
  return Sequence::None;
}

std::string paste_text(std::u32string_view pasted, bool multi_line) {
  std::u32string out;
  for (std::size_t i = 0; i < pasted.size(); ++i) {
    const char32_t c = pasted[i];
    if (is_line_break(c)) {
      // Steps over the LF of a CR LF so that the two make one line break; LF CR makes two.
      if (c == U'\r' && i + 1 < pasted.size() && pasted[i + 1] == U'\n') ++i;
      if (multi_line) out += U"\r\n";
    } else if (c == U'\t' || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))) {
      // An Esc loses just its own byte here: a pasted Esc [ A leaves "[A" in the field.
      out += c;
    }
  }
  return utf8::encode(out);
}

}  // namespace vl::host::tty
