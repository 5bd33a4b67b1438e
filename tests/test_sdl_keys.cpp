// What the SDL back end makes of keys pressed with the right Alt key: AltGr typing on layouts
// with a third level, Alt commands on the others.
#include <gtest/gtest.h>

#include "host/sdl/sdl_keys.h"

namespace vl::host {
namespace {

struct RightAltCase {
  SDL_Keycode sym;
  const char* text;  // what SDL typed with the key, nullptr for nothing
  bool altgr;
};

TEST(SdlKeys, RightAltIsAltGrWhereTheKeyTypesACharacterOfItsOwn) {
  const RightAltCase cases[] = {
      {SDLK_e, "€", true},        {SDLK_q, "@", true},    {SDLK_7, "{", true},
      {SDLK_0, "}", true},        {SDLK_PLUS, "~", true}, {SDLK_m, "µ", true},
      {SDLK_f, "f", false},       {SDLK_f, "F", false},   {SDLK_n, nullptr, false},
      {SDLK_TAB, nullptr, false}, {0xF6, "ö", false},     {0xF6, "Ö", false},
      {0xF6, "˝", true},          {SDLK_LEFT, "x", true}, {SDLK_e, "", false},
  };
  for (const RightAltCase& c : cases)
    EXPECT_EQ(altgr_types(c.sym, c.text), c.altgr) << c.sym << " " << (c.text ? c.text : "-");
}

TEST(SdlKeys, TextIsDroppedWithCommandModifiersButNotWithAltGr) {
  struct Case {
    int mods;
    bool altgr;
    bool dropped;
  };
  const Case cases[] = {
      {KMOD_NONE, false, false},
      {KMOD_LSHIFT, false, false},
      {KMOD_RALT, true, false},
      {KMOD_RALT | KMOD_LSHIFT, true, false},
      {KMOD_RALT, false, true},
      {KMOD_LALT, false, true},
      {KMOD_LALT, true, true},
      {KMOD_LCTRL, false, true},
      {KMOD_RCTRL | KMOD_RALT, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_suppressed_by(SDL_Keymod(c.mods), c.altgr), c.dropped) << c.mods << c.altgr;
}

// What a screen reader hears of a key: X's keysym, key code (the kernel's plus 8) and modifier
// bits, and the typed text or the key's name, as it hears the keys of the desktop's toolkits.
TEST(SdlKeys, ScreenReaderHearsKeysInXTerms) {
  struct Case {
    SDL_Scancode place;
    SDL_Keycode sym;
    int mods;
    const char* text;  // what SDL typed with it
    std::uint32_t keysym, keycode, modifiers;
    const char* heard;
  };
  const Case cases[] = {
      {SDL_SCANCODE_X, SDLK_x, KMOD_NONE, "x", 'x', 53, 0, "x"},
      {SDL_SCANCODE_X, SDLK_x, KMOD_LSHIFT, "X", 'X', 53, 1, "X"},
      {SDL_SCANCODE_X, SDLK_x, KMOD_LSHIFT, nullptr, 'X', 53, 1, "X"},  // no text input on
      {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@", '@', 24, 8, "@"},
      {SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_NONE, "ö", 0xF6, 47, 0, "ö"},
      {SDL_SCANCODE_E, SDLK_e, KMOD_RALT, "€", 0x20AC, 26, 8, "€"},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, nullptr, 'c', 54, 4, "\x03"},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, nullptr, 0xFF09, 23, 0, "Tab"},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, nullptr, 0xFF09, 23, 1, "Tab"},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, 0xFF08, 22, 0, "BackSpace"},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ", ' ', 65, 0, "space"},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, 0xFF0D, 36, 0, "Return"},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, 0xFF1B, 9, 0, "Escape"},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr, 0xFF51, 113, 0, "Left"},
      {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_CTRL, nullptr, 0xFF50, 110, 4, "Home"},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, 0xFFBE, 67, 0, "F1"},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, nullptr, 0xFF63, 118, 0, "Insert"},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, nullptr, 0xFF9E, 90, 0, "KP_Insert"},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, "0", 0xFFB0, 90, 16, "0"},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, nullptr, 0xFF97, 80, 0, "KP_Up"},
      {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS, nullptr, 0xFFE5, 66, 2, "Caps_Lock"},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr, 0xFFE1, 50, 1, "Shift_L"},
      {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, nullptr, 0xFFE9, 64, 8, "Alt_L"},
  };
  for (const Case& c : cases) {
    SDL_Keysym k{};
    k.scancode = c.place;
    k.sym = c.sym;
    k.mod = Uint16(c.mods);
    const AccessibleKey heard = screen_reader_key_of(k, true, 1234, c.text);
    const std::string want = c.heard;
    EXPECT_TRUE(heard.press);
    EXPECT_EQ(heard.keysym, c.keysym) << want;
    EXPECT_EQ(heard.keycode, c.keycode) << want;
    EXPECT_EQ(heard.modifiers, c.modifiers) << want;
    EXPECT_EQ(heard.time_ms, 1234u) << want;
    EXPECT_EQ(heard.text, want);
  }
  SDL_Keysym up{};
  up.scancode = SDL_SCANCODE_A;
  up.sym = SDLK_a;
  EXPECT_FALSE(screen_reader_key_of(up, false, 0, nullptr).press);
}

}  // namespace
}  // namespace vl::host
