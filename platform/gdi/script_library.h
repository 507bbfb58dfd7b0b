// HarfBuzz and FriBidi, the script processor's libraries, loaded when the first text that needs
// them is laid out rather than linked: most text never needs them, and linked they would be
// loaded at every start, HarfBuzz with glib, graphite2 and pcre2 behind it. Their headers give
// the types; the functions are reached through the table here.
#pragma once

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

namespace platform::gdi {

// The functions the platform calls, by library.
#define PLATFORM_HARFBUZZ_FUNCTIONS(X)  \
  X(hb_buffer_add_utf32)                \
  X(hb_buffer_create)                   \
  X(hb_buffer_destroy)                  \
  X(hb_buffer_get_glyph_infos)          \
  X(hb_buffer_get_glyph_positions)      \
  X(hb_buffer_guess_segment_properties) \
  X(hb_buffer_set_direction)            \
  X(hb_buffer_set_script)               \
  X(hb_font_destroy)                    \
  X(hb_ft_font_create)                  \
  X(hb_ft_font_set_load_flags)          \
  X(hb_script_get_horizontal_direction) \
  X(hb_shape)                           \
  X(hb_unicode_funcs_get_default)       \
  X(hb_unicode_general_category)        \
  X(hb_unicode_script)
#define PLATFORM_FRIBIDI_FUNCTIONS(X) \
  X(fribidi_get_bidi_types)           \
  X(fribidi_get_bracket_types)        \
  X(fribidi_get_mirror_char)          \
  X(fribidi_get_par_embedding_levels_ex)

// Each function under its own name: `ScriptFunctions().hb_shape(...)`.
struct ScriptLibrary {
#define PLATFORM_SCRIPT_FUNCTION(name) decltype(&::name) name = nullptr;
  PLATFORM_HARFBUZZ_FUNCTIONS(PLATFORM_SCRIPT_FUNCTION)
  PLATFORM_FRIBIDI_FUNCTIONS(PLATFORM_SCRIPT_FUNCTION)
#undef PLATFORM_SCRIPT_FUNCTION
};

// The functions, with both libraries loaded and every function resolved on the first call, once
// for the process (a first call from several threads at once loads them once); null, for the
// rest of the process, when a library or a function in it cannot be had.
const ScriptLibrary* LoadScriptLibrary();

// The functions, where LoadScriptLibrary has already given them.
inline const ScriptLibrary& ScriptFunctions() {
  return *LoadScriptLibrary();
}

}  // namespace platform::gdi
