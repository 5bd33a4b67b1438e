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

}  // namespace
}  // namespace vl::host
