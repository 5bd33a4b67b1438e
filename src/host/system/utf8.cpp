// UTF-8 decoding with replacement of ill-formed subsequences, and encoding.
#include "host/system/utf8.h"

namespace vl::utf8 {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Lowest and highest allowed second byte for a lead byte; excluding overlong forms,
// surrogates (ED A0..BF) and values past U+10FFFF (F4 90.. and F5..FF).
struct LeadInfo {
  int length;  // 0: not a lead byte
  unsigned char second_low, second_high;
  char32_t bits;
};

// The ED test must stand before the E1..EF range, which contains it; otherwise surrogates would
// get the wide 80..BF second byte. Continuation bytes, C0, C1 and F5 upwards match no test and
// fall through to length 0.
LeadInfo lead_info(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF, char32_t(b & 0x1F)};
  if (b == 0xE0) return {3, 0xA0, 0xBF, char32_t(b & 0x0F)};
  if (b == 0xED) return {3, 0x80, 0x9F, char32_t(b & 0x0F)};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF, char32_t(b & 0x0F)};
  if (b == 0xF0) return {4, 0x90, 0xBF, char32_t(b & 0x07)};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF, char32_t(b & 0x07)};
  if (b == 0xF4) return {4, 0x80, 0x8F, char32_t(b & 0x07)};
  return {0, 0, 0, 0};
}

}  // namespace

// Shifts six bits in per continuation byte. For E2 82 AC the lead gives 2, then 0x82, then 0x20AC.
// At least one byte is consumed on each call, so loops over pos end.
char32_t next(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  const LeadInfo info = lead_info(lead);
  if (info.length == 0) return kReplacement;
  char32_t c = info.bits;
  for (int i = 1; i < info.length; ++i) {
    if (pos >= text.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(text[pos]);
    const bool fits = i == 1 ? (b >= info.second_low && b <= info.second_high) : is_continuation(b);
    // For E2 41 this yields U+FFFD, and the next call returns 'A'.
    if (!fits) return kReplacement;  // the offending byte starts the next item
    c = (c << 6) | (b & 0x3F);
    ++pos;
  }
  return c;
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  // No code point takes less than one byte, so the byte count is enough room.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next(text, pos));
  return out;
}

void append(std::string& out, char32_t c) {
  // Replacing before the length is chosen keeps every branch below well-formed.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, so C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append(out, c);
  return out;
}

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) next(text, pos);
  return count;
}

std::string substr(std::string_view text, std::size_t start, std::size_t count) {
  std::string out;
  std::size_t pos = 0;
  // Characters vary in length, so the start is found by decoding from the beginning.
  for (std::size_t index = 0; pos < text.size() && index < start; ++index) next(text, pos);
  // Counting what was taken, rather than comparing with start + count, keeps the default count of
  // npos from overflowing.
  for (std::size_t taken = 0; pos < text.size() && taken < count; ++taken)
    append(out, next(text, pos));
  return out;
}

}  // namespace vl::utf8
