// xkbcommon, its X11 part and XCB's XKB extension, opened at the box's first key (see
// host/system/lazy_library.h): a box that is only clicked, or closes by itself, never maps them.
// The functions the XCB back end calls (and the SDL back end's key names for the screen
// reader, the two conversions of xkbcommon), with the libraries' own types.
#include <xcb/xcb.h>
// xcb/xkb.h names a field `explicit`, a keyword in C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "host/system/lazy_library.h"

namespace {
// Lists the keyboard functions to be fetched from three shared libraries at run time, each tied to
// the library that holds it. An entry gives the library, the return type, the name, the typed
// parameters and then the bare arguments for passing the call on. Those two lists must agree in
// order, and the compiler cannot always tell: the masks and layouts of xkb_state_update_mask are
// all 32-bit unsigned numbers, so two swapped ones would still compile and give a wrong key state.
// The number at the end of a library's name is its binary interface version, which has to fit the
// headers included above.
constexpr const char* kXkb = "libxkbcommon.so.0";
// The bridge between an X connection and xkbcommon. xkb_x11_setup_xkb_extension has to succeed on
// a connection before the other three are used on it, and the device id, negative on failure, is
// what the keymap and the state are then built from. Both are ordinary xkbcommon objects, so they
// are released with xkb_keymap_unref and xkb_state_unref from the main library.
constexpr const char* kXkbX11 = "libxkbcommon-x11.so.0";
// Raw requests of the XKB extension, for what the xkbcommon libraries leave to the caller:
// choosing which keyboard events the server reports and setting flags for this client alone. Both
// return a cookie at once without waiting for the server, so a returned cookie does not mean that
// the request succeeded. xcb_xkb_select_events takes five 16-bit masks in a row, where a wrong
// order would go unnoticed by the compiler.
constexpr const char* kXcbXkb = "libxcb-xkb.so.1";
}  // namespace

// clang-format off
VL_LAZY_FUNCTION(kXkb, struct xkb_context*, xkb_context_new, (enum xkb_context_flags f), (f))
VL_LAZY_FUNCTION(kXkb, void, xkb_context_unref, (struct xkb_context* c), (c))
VL_LAZY_FUNCTION(kXkb, void, xkb_keymap_unref, (struct xkb_keymap* m), (m))
VL_LAZY_FUNCTION(kXkb, int, xkb_keymap_key_get_syms_by_level,
                 (struct xkb_keymap* m, xkb_keycode_t k, xkb_layout_index_t l, xkb_level_index_t v,
                  const xkb_keysym_t** out), (m, k, l, v, out))
VL_LAZY_FUNCTION(kXkb, int, xkb_keysym_get_name, (xkb_keysym_t s, char* b, size_t n), (s, b, n))
VL_LAZY_FUNCTION(kXkb, int, xkb_keysym_to_utf8, (xkb_keysym_t s, char* b, size_t n), (s, b, n))
VL_LAZY_FUNCTION(kXkb, uint32_t, xkb_keysym_to_utf32, (xkb_keysym_t s), (s))
VL_LAZY_FUNCTION(kXkb, xkb_keysym_t, xkb_utf32_to_keysym, (uint32_t ucs), (ucs))
VL_LAZY_FUNCTION(kXkb, void, xkb_state_unref, (struct xkb_state* s), (s))
VL_LAZY_FUNCTION(kXkb, xkb_layout_index_t, xkb_state_key_get_layout,
                 (struct xkb_state* s, xkb_keycode_t k), (s, k))
VL_LAZY_FUNCTION(kXkb, xkb_keysym_t, xkb_state_key_get_one_sym,
                 (struct xkb_state* s, xkb_keycode_t k), (s, k))
VL_LAZY_FUNCTION(kXkb, int, xkb_state_key_get_utf8,
                 (struct xkb_state* s, xkb_keycode_t k, char* b, size_t n), (s, k, b, n))
VL_LAZY_FUNCTION(kXkb, int, xkb_state_mod_name_is_active,
                 (struct xkb_state* s, const char* name, enum xkb_state_component t), (s, name, t))
VL_LAZY_FUNCTION(kXkb, enum xkb_state_component, xkb_state_update_mask,
                 (struct xkb_state* s, xkb_mod_mask_t dm, xkb_mod_mask_t lam, xkb_mod_mask_t lom,
                  xkb_layout_index_t dl, xkb_layout_index_t lal, xkb_layout_index_t lol),
                 (s, dm, lam, lom, dl, lal, lol))
VL_LAZY_FUNCTION(kXkb, struct xkb_compose_table*, xkb_compose_table_new_from_locale,
                 (struct xkb_context* c, const char* locale, enum xkb_compose_compile_flags f),
                 (c, locale, f))
VL_LAZY_FUNCTION(kXkb, void, xkb_compose_table_unref, (struct xkb_compose_table* t), (t))
VL_LAZY_FUNCTION(kXkb, struct xkb_compose_state*, xkb_compose_state_new,
                 (struct xkb_compose_table* t, enum xkb_compose_state_flags f), (t, f))
VL_LAZY_FUNCTION(kXkb, void, xkb_compose_state_unref, (struct xkb_compose_state* s), (s))
VL_LAZY_FUNCTION(kXkb, void, xkb_compose_state_reset, (struct xkb_compose_state* s), (s))
VL_LAZY_FUNCTION(kXkb, enum xkb_compose_feed_result, xkb_compose_state_feed,
                 (struct xkb_compose_state* s, xkb_keysym_t k), (s, k))
VL_LAZY_FUNCTION(kXkb, enum xkb_compose_status, xkb_compose_state_get_status,
                 (struct xkb_compose_state* s), (s))
VL_LAZY_FUNCTION(kXkb, int, xkb_compose_state_get_utf8,
                 (struct xkb_compose_state* s, char* b, size_t n), (s, b, n))

VL_LAZY_FUNCTION(kXkbX11, int, xkb_x11_setup_xkb_extension,
                 (xcb_connection_t* c, uint16_t major, uint16_t minor,
                  enum xkb_x11_setup_xkb_extension_flags f, uint16_t* major_out,
                  uint16_t* minor_out, uint8_t* event_out, uint8_t* error_out),
                 (c, major, minor, f, major_out, minor_out, event_out, error_out))
VL_LAZY_FUNCTION(kXkbX11, int32_t, xkb_x11_get_core_keyboard_device_id, (xcb_connection_t* c), (c))
VL_LAZY_FUNCTION(kXkbX11, struct xkb_keymap*, xkb_x11_keymap_new_from_device,
                 (struct xkb_context* x, xcb_connection_t* c, int32_t d,
                  enum xkb_keymap_compile_flags f), (x, c, d, f))
VL_LAZY_FUNCTION(kXkbX11, struct xkb_state*, xkb_x11_state_new_from_device,
                 (struct xkb_keymap* m, xcb_connection_t* c, int32_t d), (m, c, d))

VL_LAZY_FUNCTION(kXcbXkb, xcb_void_cookie_t, xcb_xkb_select_events,
                 (xcb_connection_t* c, xcb_xkb_device_spec_t d, uint16_t affect, uint16_t clear,
                  uint16_t all, uint16_t affect_map, uint16_t map, const void* details),
                 (c, d, affect, clear, all, affect_map, map, details))
VL_LAZY_FUNCTION(kXcbXkb, xcb_xkb_per_client_flags_cookie_t, xcb_xkb_per_client_flags,
                 (xcb_connection_t* c, xcb_xkb_device_spec_t d, uint32_t change, uint32_t value,
                  uint32_t ctrls, uint32_t auto_ctrls, uint32_t auto_values),
                 (c, d, change, value, ctrls, auto_ctrls, auto_values))
// clang-format on
