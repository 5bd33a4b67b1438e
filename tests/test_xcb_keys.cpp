// The XCB back end's key map as a table: key symbols to the platform's key codes (at the ends
// of every range and just outside them), which keys are modifiers, and which texts a key gives
// are typing.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

#include "host/variant.h"
#include "host/xcb/xcb_keys.h"

namespace vl::host {
namespace {

struct KeyCase {
  std::uint32_t sym;
  int vkey;
  bool modifier;
  const char* text;  // what the key types, "" for nothing
};

// The platform's codes the back end's table names (the others are in vk::).
constexpr int kPrior = 33, kNext = 34, kInsert = 45, kNumpad0 = 96, kNumpad9 = 105, kF1 = 112,
              kF12 = 123, kRShift = 161, kRControl = 163, kCapital = 20, kOemPlus = 187,
              kOemMinus = 189;

const KeyCase kKeys[] = {
    // Letters by their first level, both cases to one code; the neighbours have none.
    {XKB_KEY_a, 'A', false, "a"},
    {XKB_KEY_z, 'Z', false, "z"},
    {XKB_KEY_A, 'A', false, "A"},
    {XKB_KEY_Z, 'Z', false, "Z"},
    {XKB_KEY_at, 0, false, "@"},
    {XKB_KEY_bracketleft, 0, false, "["},
    {XKB_KEY_grave, 0, false, "`"},
    {XKB_KEY_braceleft, 0, false, "{"},
    // Digits, the keypad's digits and the function keys, with their ends.
    {XKB_KEY_0, '0', false, "0"},
    {XKB_KEY_9, '9', false, "9"},
    {XKB_KEY_slash, 0, false, "/"},
    {XKB_KEY_colon, 0, false, ":"},
    {XKB_KEY_KP_0, kNumpad0, false, "0"},
    {XKB_KEY_KP_9, kNumpad9, false, "9"},
    {XKB_KEY_KP_Divide, 0, false, "/"},
    {XKB_KEY_F1, kF1, false, ""},
    {XKB_KEY_F4, vk::F4, false, ""},
    {XKB_KEY_F12, kF12, false, ""},
    {XKB_KEY_F13, 0, false, ""},
    {XKB_KEY_KP_Equal, 0, false, "="},
    // Keys of the table; control characters are keys, not typing.
    {XKB_KEY_Return, vk::Return, false, ""},
    {XKB_KEY_KP_Enter, vk::Return, false, ""},
    {XKB_KEY_BackSpace, vk::Back, false, ""},
    {XKB_KEY_Tab, vk::Tab, false, ""},
    {XKB_KEY_ISO_Left_Tab, vk::Tab, false, ""},
    {XKB_KEY_Escape, vk::Escape, false, ""},
    {XKB_KEY_Delete, vk::Delete, false, ""},
    {XKB_KEY_KP_Delete, vk::Delete, false, ""},
    {XKB_KEY_space, vk::Space, false, " "},
    {XKB_KEY_Prior, kPrior, false, ""},
    {XKB_KEY_KP_Next, kNext, false, ""},
    {XKB_KEY_Insert, kInsert, false, ""},
    {XKB_KEY_KP_Home, vk::Home, false, ""},
    {XKB_KEY_Left, vk::Left, false, ""},
    {XKB_KEY_KP_Down, vk::Down, false, ""},
    {XKB_KEY_plus, kOemPlus, false, "+"},
    {XKB_KEY_minus, kOemMinus, false, "-"},
    // Modifiers: AltGr and the mode switch have no code, they only type.
    {XKB_KEY_Shift_L, vk::LShift, true, ""},
    {XKB_KEY_Shift_R, kRShift, true, ""},
    {XKB_KEY_Control_L, vk::LControl, true, ""},
    {XKB_KEY_Control_R, kRControl, true, ""},
    {XKB_KEY_Alt_L, vk::LMenu, true, ""},
    {XKB_KEY_Alt_R, vk::RMenu, true, ""},
    {XKB_KEY_Meta_L, vk::LMenu, true, ""},
    {XKB_KEY_Caps_Lock, kCapital, true, ""},
    {XKB_KEY_ISO_Level3_Shift, 0, true, ""},
    {XKB_KEY_Mode_switch, 0, true, ""},
    // Characters beyond ASCII type themselves and have no code.
    {XKB_KEY_adiaeresis, 0, false, "ä"},
    {XKB_KEY_ssharp, 0, false, "ß"},
    {XKB_KEY_EuroSign, 0, false, "€"},
    {XKB_KEY_NoSymbol, 0, false, ""},
};

TEST(XcbKeys, EverySymbolGivesItsCodeItsModifierRoleAndItsText) {
  for (const KeyCase& k : kKeys) {
    char name[64] = {};
    xkb_keysym_get_name(k.sym, name, sizeof name);
    SCOPED_TRACE(name);
    EXPECT_EQ(virtual_key_of_keysym(k.sym), k.vkey);
    EXPECT_EQ(is_modifier_keysym(k.sym), k.modifier);
    // The text as a key of the core map gives it: the symbol's character, kept when typing.
    char utf8[16] = {};
    xkb_keysym_to_utf8(k.sym, utf8, sizeof utf8);
    EXPECT_EQ(is_typed_text(utf8) ? std::string(utf8) : std::string(), k.text);
  }
}

TEST(XcbKeys, TypingIsAnyTextButControlCharacters) {
  struct Case {
    const char* text;
    bool typed;
  };
  const Case cases[] = {{"", false},   {"\x1f", false}, {" ", true}, {"~", true}, {"\x7f", false},
                        {"\r", false}, {"\t", false},   {"é", true}, {"ab", true}};
  for (const Case& c : cases) EXPECT_EQ(is_typed_text(c.text), c.typed) << int(c.text[0]);
}

}  // namespace
}  // namespace vl::host
