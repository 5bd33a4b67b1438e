// Libraries that most boxes never call, opened the first time one of their functions is.
//
// The library calls fontconfig, xkbcommon (with its X11 part and XCB's XKB extension) as if
// they were linked, but they are not: each function it uses is defined here once more, with
// the same name and type, hidden inside the library. The first call opens the real library
// with dlopen and looks the function up; later calls go straight through. A Latin box whose
// faces are known, and a box that gets no key, so never map those libraries (nor fontconfig's
// XML parser), which saves the loader's work and their pages at every start.
//
// When the library cannot be opened (not installed) a call does nothing and returns zero:
// nullptr for the objects the callers ask for, which every caller already takes as "none"
// (no fontconfig: the known faces only; no keymap: keys are not read).
//
// The definitions live in a file per library compiled with hidden visibility (CMakeLists.txt),
// so that they do not stand in for the real functions for anyone else in the process.
#pragma once

#include <type_traits>

namespace vl::host {

// The function `name` of the library `soname` (opened once, kept for the life of the process),
// or nullptr when either is missing.
void* lazy_symbol(const char* soname, const char* name);

template <typename R>
R lazy_nothing() {
  if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace vl::host

// Defines the function `name` of the library `soname`: `ret name params`, forwarding `args`.
// NOLINTBEGIN(bugprone-macro-parentheses): a type, a name and parameter lists, not expressions
#define VL_LAZY_FUNCTION(soname, ret, name, params, args)                            \
  extern "C" ret name params {                                                       \
    static const auto real =                                                         \
        reinterpret_cast<decltype(&::name)>(::vl::host::lazy_symbol(soname, #name)); \
    if (!real) return ::vl::host::lazy_nothing<ret>();                               \
    return real args;                                                                \
  }
// NOLINTEND(bugprone-macro-parentheses)
