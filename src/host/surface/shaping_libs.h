// HarfBuzz and FriBidi, opened on first use. A box of Latin text never needs them, and
// loading them (with GLib and Graphite behind HarfBuzz) costs a start-up a megabyte of memory
// and the time to map and relocate them; so they are looked up only when a text first needs
// shaping or reordering. Private to src/host/surface.
#pragma once

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

namespace vl::host {

// clang-format off
#define VL_HARFBUZZ_FUNCTIONS(X) \
  X(hb_buffer_add_utf32) \
  X(hb_buffer_clear_contents) \
  X(hb_buffer_create) \
  X(hb_buffer_destroy) \
  X(hb_buffer_get_glyph_infos) \
  X(hb_buffer_get_glyph_positions) \
  X(hb_buffer_set_cluster_level) \
  X(hb_buffer_set_direction) \
  X(hb_buffer_set_language) \
  X(hb_buffer_set_script) \
  X(hb_font_destroy) \
  X(hb_ft_font_create_referenced) \
  X(hb_ft_font_set_load_flags) \
  X(hb_language_get_default) \
  X(hb_shape) \
  X(hb_unicode_funcs_get_default) \
  X(hb_unicode_general_category) \
  X(hb_unicode_script)
#define VL_FRIBIDI_FUNCTIONS(X) \
  X(fribidi_get_bidi_type) \
  X(fribidi_get_bidi_types) \
  X(fribidi_get_bracket_types) \
  X(fribidi_get_par_embedding_levels_ex)
// clang-format on

struct ShapingLibs {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a function's name, not an expression
#define VL_POINTER(name) decltype(&::name) name = nullptr;
  VL_HARFBUZZ_FUNCTIONS(VL_POINTER)
  VL_FRIBIDI_FUNCTIONS(VL_POINTER)
#undef VL_POINTER
};

// The two libraries, opened on the first call; nullptr when either is missing (text is then
// drawn character by character, left to right, still from the faces that have the characters).
const ShapingLibs* shaping_libs();

}  // namespace vl::host
