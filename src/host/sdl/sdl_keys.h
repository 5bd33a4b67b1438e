// Keys of the SDL2 back end: SDL key codes turned into the platform's virtual key codes.
#pragma once

#include <cstdint>

#include "host/accessible.h"
#include "host/sdl/sdl_dyn.h"

namespace vl::host {

// The virtual key code (vk::*) of a key, or 0 for a key the library has no code for.
// Letters and digits follow the keyboard layout (the key that types "z" is 'Z'), as the
// platform's codes do. AltGr (SDLK_MODE on layouts with a third level) has no code: it is
// neither Alt nor Ctrl for the form's keys, so it only types.
int virtual_key_of(SDL_Keycode sym);

// Modifier keys: their auto-repeat is dropped, as it means nothing for the key state.
bool is_modifier_key(SDL_Keycode sym);

// The right Alt key is AltGr on layouts with a third level and Alt on the others; SDL calls it
// SDLK_RALT on both. Which one it is shows in what a key pressed with it types: a character
// the key does not type by itself (AltGr+E: "€" on a German keyboard) is the third level,
// the key's own letter (right Alt+F: "f" on an American one) means Alt. `text` is the text
// SDL gave right after the key's press, nullptr when it gave none (then it is Alt).
bool altgr_types(SDL_Keycode sym, const char* text);

// Whether typed text must be dropped: with Ctrl or Alt held the keys are commands (Alt+F,
// Ctrl+C), not typing. The right Alt key as AltGr (`altgr`: altgr_types said so) types.
bool text_suppressed_by(SDL_Keymod mods, bool altgr);

// A key as a screen reader hears it, in the X terms the desktop's accessibility bus speaks:
// the keysym at the key's level (the typed character's when SDL gave `text`, else the key's
// own, upper case with Shift), the X key code of the key's place on the keyboard (the kernel's
// code plus 8, as X servers and Wayland compositors number keys), the X modifier bits, and
// what it types, or its keysym name for a key that types nothing visible ("Tab", "Left").
AccessibleKey screen_reader_key_of(const SDL_Keysym& key, bool down, std::uint32_t time_ms,
                                   const char* text);

}  // namespace vl::host
