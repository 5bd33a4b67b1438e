// Key mapping of the XCB back end.
#include "host/xcb/xcb_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "host/variant.h"

namespace vl::host {

namespace {
// Turns X key symbols into virtual key codes and sorts keys into modifiers and typing. Letters,
// digits, keypad digits and F keys are worked out by their distance from the start of a range; the
// remaining keys are looked up in a table of symbol and code pairs. The functions keep no state,
// so they can be called in any order.
struct KeyCode {
  std::uint32_t sym;
  int vkey;
};

// Codes of the platform's keyboard for keys that are neither letters nor digits.
constexpr int kVkPause = 19, kVkCapital = 20, kVkPrior = 33, kVkNext = 34, kVkInsert = 45,
              kVkLWin = 91, kVkRWin = 92, kVkApps = 93, kVkNumpad0 = 96, kVkF1 = 112,
              kVkRShift = 161, kVkRControl = 163, kVkOemPlus = 187, kVkOemComma = 188,
              kVkOemMinus = 189, kVkOemPeriod = 190;
// Ties the local F key base to the shared codes: 112 + 3 must be F4, or the sums in
// virtual_key_of_keysym would be off.
static_assert(kVkF1 + 3 == vk::F4, "F keys count up from F1");

// Several symbols may share a code: Shift+Tab arrives as ISO_Left_Tab and still has to count as
// Tab, and the keypad's arrows act like the separate ones.
constexpr KeyCode kKeyCodes[] = {
    {XKB_KEY_BackSpace, vk::Back},
    {XKB_KEY_Tab, vk::Tab},
    {XKB_KEY_ISO_Left_Tab, vk::Tab},
    {XKB_KEY_Return, vk::Return},
    {XKB_KEY_KP_Enter, vk::Return},
    {XKB_KEY_Escape, vk::Escape},
    {XKB_KEY_space, vk::Space},
    {XKB_KEY_Prior, kVkPrior},
    {XKB_KEY_Next, kVkNext},
    {XKB_KEY_End, vk::End},
    {XKB_KEY_Home, vk::Home},
    {XKB_KEY_Left, vk::Left},
    {XKB_KEY_Up, vk::Up},
    {XKB_KEY_Right, vk::Right},
    {XKB_KEY_Down, vk::Down},
    {XKB_KEY_Insert, kVkInsert},
    {XKB_KEY_Delete, vk::Delete},
    {XKB_KEY_Shift_L, vk::LShift},
    {XKB_KEY_Shift_R, kVkRShift},
    {XKB_KEY_Control_L, vk::LControl},
    {XKB_KEY_Control_R, kVkRControl},
    {XKB_KEY_Alt_L, vk::LMenu},
    {XKB_KEY_Alt_R, vk::RMenu},
    {XKB_KEY_Meta_L, vk::LMenu},
    {XKB_KEY_Pause, kVkPause},
    {XKB_KEY_Caps_Lock, kVkCapital},
    {XKB_KEY_Super_L, kVkLWin},
    {XKB_KEY_Super_R, kVkRWin},
    {XKB_KEY_Menu, kVkApps},
    {XKB_KEY_plus, kVkOemPlus},
    {XKB_KEY_comma, kVkOemComma},
    {XKB_KEY_minus, kVkOemMinus},
    {XKB_KEY_period, kVkOemPeriod},
    {XKB_KEY_KP_Home, vk::Home},
    {XKB_KEY_KP_End, vk::End},
    {XKB_KEY_KP_Left, vk::Left},
    {XKB_KEY_KP_Up, vk::Up},
    {XKB_KEY_KP_Right, vk::Right},
    {XKB_KEY_KP_Down, vk::Down},
    {XKB_KEY_KP_Delete, vk::Delete},
    {XKB_KEY_KP_Prior, kVkPrior},
    {XKB_KEY_KP_Next, kVkNext},
};
}  // namespace

// Both cases of a letter give the capital's code: "c" and "C" are each 'A' + 2 = 67. Likewise F5
// is 112 + 4 = 116 and keypad 7 is 96 + 7 = 103.
int virtual_key_of_keysym(std::uint32_t sym) {
  if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return 'A' + int(sym - XKB_KEY_a);
  if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return 'A' + int(sym - XKB_KEY_A);
  if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return '0' + int(sym - XKB_KEY_0);
  if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) return kVkNumpad0 + int(sym - XKB_KEY_KP_0);
  if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return kVkF1 + int(sym - XKB_KEY_F1);
  for (const KeyCode& k : kKeyCodes)
    if (k.sym == sym) return k.vkey;
  return 0;
}

// Wider than the key table: Meta_R, ISO_Level3_Shift and Mode_switch count as modifiers here
// although virtual_key_of_keysym gives 0 for them.
bool is_modifier_keysym(std::uint32_t sym) {
  switch (sym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch:
    case XKB_KEY_Caps_Lock: return true;
    default: return false;
  }
}

bool is_typed_text(std::string_view utf8) {
  if (utf8.empty()) return false;
  const auto first = static_cast<unsigned char>(utf8.front());
  // Only the first byte decides. It is compared unsigned because a signed char would make the
  // bytes of non-ASCII text negative: "é" starts with 0xC3 and passes, while Tab (0x09) and Delete
  // (0x7f) do not.
  return first >= 0x20 && first != 0x7f;
}

}  // namespace vl::host
