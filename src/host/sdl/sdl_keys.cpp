// Key mapping of the SDL2 back end.
#include "host/sdl/sdl_keys.h"

#include <string>

#include "host/system/utf8.h"
#include "host/variant.h"

namespace vl::host {

namespace {
struct KeyCode {
  SDL_Keycode sym;
  int vkey;
};

// Codes of the platform's keyboard for keys that are neither letters nor digits.
constexpr int kVkPause = 19, kVkCapital = 20, kVkPrior = 33, kVkNext = 34, kVkInsert = 45,
              kVkLWin = 91, kVkRWin = 92, kVkApps = 93, kVkNumpad0 = 96, kVkF1 = 112,
              kVkRShift = 161, kVkRControl = 163, kVkOemPlus = 187, kVkOemComma = 188,
              kVkOemMinus = 189, kVkOemPeriod = 190;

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

constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                         SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
static_assert(kVkF1 + 3 == vk::F4, "F keys count up from F1");
}  // namespace

int virtual_key_of(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  for (int i = 0; i < 10; ++i)
    if (kKeypadDigits[i] == sym) return kVkNumpad0 + i;
  for (int i = 0; i < 12; ++i)
    if (kFunctionKeys[i] == sym) return kVkF1 + i;
  for (const KeyCode& k : kKeyCodes)
    if (k.sym == sym) return k.vkey;
  return 0;
}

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

}  // namespace vl::host
