// Keys of the XCB back end: X key symbols turned into the platform's virtual key codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace vl::host {

// The virtual key code (vk::*) of the key whose first-level symbol is `sym`, or 0 for a key
// the library has no code for. Letters and digits follow the keyboard layout (the key that
// types "z" is 'Z'), as the platform's codes do. AltGr (ISO_Level3_Shift) has no code: it is
// neither Alt nor Ctrl for the form's keys, so it only types.
int virtual_key_of_keysym(std::uint32_t sym);

// Modifier keys: their auto-repeat is dropped, as it means nothing for the key state.
bool is_modifier_keysym(std::uint32_t sym);

// Whether the UTF-8 text a key gives is typing: not empty and not a control character
// (Enter, Backspace, Tab, Esc and Delete give one; they are keys, not typing).
bool is_typed_text(std::string_view utf8);

}  // namespace vl::host
