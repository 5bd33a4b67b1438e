// UTF-8 helpers: texts travel through the library as UTF-8 bytes, while positions and lengths
// that users and the markup speak of count characters (code points).
//
// Invalid input never fails: each maximal ill-formed subsequence (a stray continuation byte,
// a truncated sequence, an overlong form, a surrogate, a value past U+10FFFF) decodes to one
// U+FFFD REPLACEMENT CHARACTER, the way browsers and the Unicode standard recommend. Encoding
// writes U+FFFD for a surrogate or a value past U+10FFFF. So well-formed UTF-8 survives
// decode and encode unchanged, and anything else becomes well-formed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vl::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

// Code points of a UTF-8 text.
std::u32string decode(std::string_view text);

// UTF-8 of code points.
std::string encode(std::u32string_view text);

// Appends the UTF-8 form of one code point.
void append(std::string& out, char32_t c);

// Number of code points that decode() would give.
std::size_t length(std::string_view text);

// The code points start .. start + count - 1 (0-based), as UTF-8; clipped to the text, so a
// start past the end gives an empty text. Invalid bytes come back as U+FFFD.
std::string substr(std::string_view text, std::size_t start,
                   std::size_t count = std::u32string::npos);

// Decodes the code point that begins at byte offset `pos` and advances `pos` past it
// (past the whole ill-formed subsequence for U+FFFD). Precondition: pos < text.size().
char32_t next(std::string_view text, std::size_t& pos);

}  // namespace vl::utf8
