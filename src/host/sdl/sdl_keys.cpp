// Key mapping of the SDL2 back end.
#include "host/sdl/sdl_keys.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

#include "host/system/utf8.h"
#include "host/variant.h"

namespace vl::host {

namespace {
// Translates SDL key codes into virtual key codes and classifies modifier keys and modifier
// states. The lookup handles letters and digits by arithmetic, then searches the keypad and
// function key arrays, where the index gives the code, and last the table of pairs. The tables are
// constant and no state is kept, so the functions can be called in any order.
struct KeyCode {
  SDL_Keycode sym;
  int vkey;
};

// Codes of the platform's keyboard for keys that are neither letters nor digits.
constexpr int kVkPause = 19, kVkCapital = 20, kVkPrior = 33, kVkNext = 34, kVkInsert = 45,
              kVkLWin = 91, kVkRWin = 92, kVkApps = 93, kVkNumpad0 = 96, kVkF1 = 112,
              kVkRShift = 161, kVkRControl = 163, kVkOemPlus = 187, kVkOemComma = 188,
              kVkOemMinus = 189, kVkOemPeriod = 190;

// Both Enter keys map to vk::Return, so the result no longer tells which one was pressed.
constexpr KeyCode kKeyCodes[] = {
    {SDLK_BACKSPACE, vk::Back},  {SDLK_TAB, vk::Tab},       {SDLK_RETURN, vk::Return},
    {SDLK_KP_ENTER, vk::Return}, {SDLK_ESCAPE, vk::Escape}, {SDLK_SPACE, vk::Space},
    {SDLK_PAGEUP, kVkPrior},     {SDLK_PAGEDOWN, kVkNext},  {SDLK_END, vk::End},
    {SDLK_HOME, vk::Home},       {SDLK_LEFT, vk::Left},     {SDLK_UP, vk::Up},
    {SDLK_RIGHT, vk::Right},     {SDLK_DOWN, vk::Down},     {SDLK_INSERT, kVkInsert},
    {SDLK_DELETE, vk::Delete},   {SDLK_LSHIFT, vk::LShift}, {SDLK_RSHIFT, kVkRShift},
    {SDLK_LCTRL, vk::LControl},  {SDLK_RCTRL, kVkRControl}, {SDLK_LALT, vk::LMenu},
    {SDLK_RALT, vk::RMenu},      {SDLK_PAUSE, kVkPause},    {SDLK_CAPSLOCK, kVkCapital},
    {SDLK_LGUI, kVkLWin},        {SDLK_RGUI, kVkRWin},      {SDLK_APPLICATION, kVkApps},
    {SDLK_PLUS, kVkOemPlus},     {SDLK_COMMA, kVkOemComma}, {SDLK_MINUS, kVkOemMinus},
    {SDLK_PERIOD, kVkOemPeriod},
};

// The index is the digit, so the order matters: SDLK_KP_7 at index 7 gives 96 + 7 = 103. SDL
// numbers keypad 0 after 9, which rules out plain range arithmetic.
constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                         SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
static_assert(kVkF1 + 3 == vk::F4, "F keys count up from F1");
}  // namespace

int virtual_key_of(SDL_Keycode sym) {
  // SDL's letter codes are lowercase ASCII, the results uppercase: SDLK_c gives 'A' + 2 = 'C'.
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  for (int i = 0; i < 10; ++i)
    if (kKeypadDigits[i] == sym) return kVkNumpad0 + i;
  // The bound must match the length of kFunctionKeys; F5 at index 4 gives 116.
  for (int i = 0; i < 12; ++i)
    if (kFunctionKeys[i] == sym) return kVkF1 + i;
  for (const KeyCode& k : kKeyCodes)
    if (k.sym == sym) return k.vkey;
  return 0;
}

// SDLK_MODE counts as a modifier here although virtual_key_of returns 0 for it.
bool is_modifier_key(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK: return true;
    default: return false;
  }
}

namespace {
// The upper case of a letter of the Latin-1 range, which SDL's key codes of letters are in.
char32_t latin1_upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}
}  // namespace

bool altgr_types(SDL_Keycode sym, const char* text) {
  if (!text || !*text) return false;
  const std::u32string chars = utf8::decode(text);
  if (chars.size() != 1) return true;
  // Key codes of keys that type a character are that character; the others never equal one.
  const char32_t own = (sym & SDLK_SCANCODE_MASK) ? 0 : char32_t(sym);
  return chars[0] != own && chars[0] != latin1_upper(own);
}

bool text_suppressed_by(SDL_Keymod mods, bool altgr) {
  if (mods & (KMOD_CTRL | KMOD_LALT)) return true;
  return (mods & KMOD_RALT) && !altgr;
}

namespace {
// SDL's key places (the USB numbering) and the kernel's codes of the same places.
struct Place {
  SDL_Scancode sdl;
  int kernel;
};
constexpr Place kPlaces[] = {
    {SDL_SCANCODE_A, KEY_A},
    {SDL_SCANCODE_B, KEY_B},
    {SDL_SCANCODE_C, KEY_C},
    {SDL_SCANCODE_D, KEY_D},
    {SDL_SCANCODE_E, KEY_E},
    {SDL_SCANCODE_F, KEY_F},
    {SDL_SCANCODE_G, KEY_G},
    {SDL_SCANCODE_H, KEY_H},
    {SDL_SCANCODE_I, KEY_I},
    {SDL_SCANCODE_J, KEY_J},
    {SDL_SCANCODE_K, KEY_K},
    {SDL_SCANCODE_L, KEY_L},
    {SDL_SCANCODE_M, KEY_M},
    {SDL_SCANCODE_N, KEY_N},
    {SDL_SCANCODE_O, KEY_O},
    {SDL_SCANCODE_P, KEY_P},
    {SDL_SCANCODE_Q, KEY_Q},
    {SDL_SCANCODE_R, KEY_R},
    {SDL_SCANCODE_S, KEY_S},
    {SDL_SCANCODE_T, KEY_T},
    {SDL_SCANCODE_U, KEY_U},
    {SDL_SCANCODE_V, KEY_V},
    {SDL_SCANCODE_W, KEY_W},
    {SDL_SCANCODE_X, KEY_X},
    {SDL_SCANCODE_Y, KEY_Y},
    {SDL_SCANCODE_Z, KEY_Z},
    {SDL_SCANCODE_1, KEY_1},
    {SDL_SCANCODE_2, KEY_2},
    {SDL_SCANCODE_3, KEY_3},
    {SDL_SCANCODE_4, KEY_4},
    {SDL_SCANCODE_5, KEY_5},
    {SDL_SCANCODE_6, KEY_6},
    {SDL_SCANCODE_7, KEY_7},
    {SDL_SCANCODE_8, KEY_8},
    {SDL_SCANCODE_9, KEY_9},
    {SDL_SCANCODE_0, KEY_0},
    {SDL_SCANCODE_RETURN, KEY_ENTER},
    {SDL_SCANCODE_ESCAPE, KEY_ESC},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_SPACE, KEY_SPACE},
    {SDL_SCANCODE_MINUS, KEY_MINUS},
    {SDL_SCANCODE_EQUALS, KEY_EQUAL},
    {SDL_SCANCODE_LEFTBRACKET, KEY_LEFTBRACE},
    {SDL_SCANCODE_RIGHTBRACKET, KEY_RIGHTBRACE},
    {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, KEY_BACKSLASH},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, KEY_GRAVE},
    {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_PERIOD, KEY_DOT},
    {SDL_SCANCODE_SLASH, KEY_SLASH},
    {SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK},
    {SDL_SCANCODE_F1, KEY_F1},
    {SDL_SCANCODE_F2, KEY_F2},
    {SDL_SCANCODE_F3, KEY_F3},
    {SDL_SCANCODE_F4, KEY_F4},
    {SDL_SCANCODE_F5, KEY_F5},
    {SDL_SCANCODE_F6, KEY_F6},
    {SDL_SCANCODE_F7, KEY_F7},
    {SDL_SCANCODE_F8, KEY_F8},
    {SDL_SCANCODE_F9, KEY_F9},
    {SDL_SCANCODE_F10, KEY_F10},
    {SDL_SCANCODE_F11, KEY_F11},
    {SDL_SCANCODE_F12, KEY_F12},
    {SDL_SCANCODE_PRINTSCREEN, KEY_SYSRQ},
    {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLLLOCK},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE},
    {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_PAGEUP, KEY_PAGEUP},
    {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGEDOWN},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, KEY_KPSLASH},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_KPASTERISK},
    {SDL_SCANCODE_KP_MINUS, KEY_KPMINUS},
    {SDL_SCANCODE_KP_PLUS, KEY_KPPLUS},
    {SDL_SCANCODE_KP_ENTER, KEY_KPENTER},
    {SDL_SCANCODE_KP_1, KEY_KP1},
    {SDL_SCANCODE_KP_2, KEY_KP2},
    {SDL_SCANCODE_KP_3, KEY_KP3},
    {SDL_SCANCODE_KP_4, KEY_KP4},
    {SDL_SCANCODE_KP_5, KEY_KP5},
    {SDL_SCANCODE_KP_6, KEY_KP6},
    {SDL_SCANCODE_KP_7, KEY_KP7},
    {SDL_SCANCODE_KP_8, KEY_KP8},
    {SDL_SCANCODE_KP_9, KEY_KP9},
    {SDL_SCANCODE_KP_0, KEY_KP0},
    {SDL_SCANCODE_KP_PERIOD, KEY_KPDOT},
    {SDL_SCANCODE_NONUSBACKSLASH, KEY_102ND},
    {SDL_SCANCODE_APPLICATION, KEY_COMPOSE},
    {SDL_SCANCODE_LCTRL, KEY_LEFTCTRL},
    {SDL_SCANCODE_LSHIFT, KEY_LEFTSHIFT},
    {SDL_SCANCODE_LALT, KEY_LEFTALT},
    {SDL_SCANCODE_LGUI, KEY_LEFTMETA},
    {SDL_SCANCODE_RCTRL, KEY_RIGHTCTRL},
    {SDL_SCANCODE_RSHIFT, KEY_RIGHTSHIFT},
    {SDL_SCANCODE_RALT, KEY_RIGHTALT},
    {SDL_SCANCODE_RGUI, KEY_RIGHTMETA},
};
// X servers and Wayland compositors number a key by the kernel's code plus this.
constexpr std::uint32_t kKernelToX = 8;

// Keys that type no character: SDL's code and the keysym.
struct Named {
  SDL_Keycode sdl;
  std::uint32_t keysym;
};
constexpr Named kNamed[] = {
    {SDLK_F1, XKB_KEY_F1},
    {SDLK_F2, XKB_KEY_F2},
    {SDLK_F3, XKB_KEY_F3},
    {SDLK_F4, XKB_KEY_F4},
    {SDLK_F5, XKB_KEY_F5},
    {SDLK_F6, XKB_KEY_F6},
    {SDLK_F7, XKB_KEY_F7},
    {SDLK_F8, XKB_KEY_F8},
    {SDLK_F9, XKB_KEY_F9},
    {SDLK_F10, XKB_KEY_F10},
    {SDLK_F11, XKB_KEY_F11},
    {SDLK_F12, XKB_KEY_F12},
    {SDLK_LEFT, XKB_KEY_Left},
    {SDLK_RIGHT, XKB_KEY_Right},
    {SDLK_UP, XKB_KEY_Up},
    {SDLK_DOWN, XKB_KEY_Down},
    {SDLK_HOME, XKB_KEY_Home},
    {SDLK_END, XKB_KEY_End},
    {SDLK_PAGEUP, XKB_KEY_Prior},
    {SDLK_PAGEDOWN, XKB_KEY_Next},
    {SDLK_INSERT, XKB_KEY_Insert},
    {SDLK_CAPSLOCK, XKB_KEY_Caps_Lock},
    {SDLK_NUMLOCKCLEAR, XKB_KEY_Num_Lock},
    {SDLK_SCROLLLOCK, XKB_KEY_Scroll_Lock},
    {SDLK_PRINTSCREEN, XKB_KEY_Print},
    {SDLK_PAUSE, XKB_KEY_Pause},
    {SDLK_APPLICATION, XKB_KEY_Menu},
    {SDLK_LSHIFT, XKB_KEY_Shift_L},
    {SDLK_RSHIFT, XKB_KEY_Shift_R},
    {SDLK_LCTRL, XKB_KEY_Control_L},
    {SDLK_RCTRL, XKB_KEY_Control_R},
    {SDLK_LALT, XKB_KEY_Alt_L},
    {SDLK_RALT, XKB_KEY_Alt_R},
    {SDLK_LGUI, XKB_KEY_Super_L},
    {SDLK_RGUI, XKB_KEY_Super_R},
    {SDLK_MODE, XKB_KEY_ISO_Level3_Shift},
    {SDLK_KP_ENTER, XKB_KEY_KP_Enter},
    {SDLK_KP_DIVIDE, XKB_KEY_KP_Divide},
    {SDLK_KP_MULTIPLY, XKB_KEY_KP_Multiply},
    {SDLK_KP_MINUS, XKB_KEY_KP_Subtract},
    {SDLK_KP_PLUS, XKB_KEY_KP_Add},
};

// The keypad's keys with Num Lock on (digits) and off (moves), in SDL's order 1..9, 0, point:
// a screen reader's own commands are on the keypad with Num Lock off.
constexpr std::uint32_t kKeypadDigitSyms[] = {
    XKB_KEY_KP_1, XKB_KEY_KP_2, XKB_KEY_KP_3, XKB_KEY_KP_4, XKB_KEY_KP_5,      XKB_KEY_KP_6,
    XKB_KEY_KP_7, XKB_KEY_KP_8, XKB_KEY_KP_9, XKB_KEY_KP_0, XKB_KEY_KP_Decimal};
constexpr std::uint32_t kKeypadMoveSyms[] = {XKB_KEY_KP_End,    XKB_KEY_KP_Down,  XKB_KEY_KP_Next,
                                             XKB_KEY_KP_Left,   XKB_KEY_KP_Begin, XKB_KEY_KP_Right,
                                             XKB_KEY_KP_Home,   XKB_KEY_KP_Up,    XKB_KEY_KP_Prior,
                                             XKB_KEY_KP_Insert, XKB_KEY_KP_Delete};

// SDL's modifiers and X's modifier bits.
struct ModBit {
  int sdl;
  std::uint32_t x;
};
constexpr ModBit kModBits[] = {
    {KMOD_SHIFT, 1u << 0}, {KMOD_CAPS, 1u << 1}, {KMOD_CTRL, 1u << 2}, {KMOD_ALT, 1u << 3},
    {KMOD_NUM, 1u << 4},   {KMOD_GUI, 1u << 6},  {KMOD_MODE, 1u << 7},
};

std::uint32_t keysym_of(const SDL_Keysym& key, const char* text) {
  const int kp = key.scancode - SDL_SCANCODE_KP_1;
  if (kp >= 0 && kp < int(std::size(kKeypadDigitSyms)))
    return (key.mod & KMOD_NUM ? kKeypadDigitSyms : kKeypadMoveSyms)[kp];
  if (text && *text) {
    const std::u32string chars = utf8::decode(text);
    if (chars.size() == 1 && chars[0] > U' ' && chars[0] != 0x7f)
      if (const xkb_keysym_t sym = xkb_utf32_to_keysym(chars[0])) return sym;
  }
  for (const Named& n : kNamed)
    if (n.sdl == key.sym) return n.keysym;
  if (key.sym & SDLK_SCANCODE_MASK) return XKB_KEY_NoSymbol;
  char32_t c = char32_t(key.sym);  // a key that types a character: its code is the character
  if ((key.mod & KMOD_SHIFT) && c >= U'a' && c <= U'z') c -= 0x20;
  return xkb_utf32_to_keysym(c);
}

std::uint32_t x_keycode_of(SDL_Scancode place) {
  for (const Place& p : kPlaces)
    if (p.sdl == place) return std::uint32_t(p.kernel) + kKernelToX;
  return 0;
}
}  // namespace

AccessibleKey screen_reader_key_of(const SDL_Keysym& key, bool down, std::uint32_t time_ms,
                                   const char* text) {
  AccessibleKey out;
  out.press = down;
  out.keysym = keysym_of(key, text);
  out.keycode = x_keycode_of(key.scancode);
  for (const ModBit& m : kModBits)
    if (key.mod & m.sdl) out.modifiers |= m.x;
  out.time_ms = time_ms;
  // What it types when that is a visible character (a control character with Ctrl held), else
  // the keysym's name: as the desktop's toolkit tells keys.
  const char32_t c = xkb_keysym_to_utf32(out.keysym);
  if ((key.mod & KMOD_CTRL) && ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) {
    out.text = std::string(1, char((c & 0x1f)));
  } else if (c > U' ' && c != 0x7f) {
    char buf[8] = {};
    xkb_keysym_to_utf8(out.keysym, buf, sizeof buf);
    out.text = buf;
  } else if (out.keysym != XKB_KEY_NoSymbol) {
    char name[64] = {};
    xkb_keysym_get_name(out.keysym, name, sizeof name);
    out.text = name;
  }
  return out;
}

}  // namespace vl::host
