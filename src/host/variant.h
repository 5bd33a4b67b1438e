// Basic values of the host: handles, points, the Variant of calls by name, mouse buttons,
// shift states, virtual key codes and scale modes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "host/drawing_surface.h"
#include "host/failure.h"

namespace vl::host {

using Handle = std::int32_t;

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A value for calls and properties by name and for the property bag.
class Variant {
 public:
  using Value =
      std::variant<std::monostate, bool, std::int32_t, double, std::string, FontRef, PictureRef>;
  Variant() = default;
  Variant(bool b) : m_v(b) {}
  Variant(int i) : m_v(std::int32_t(i)) {}
  Variant(std::int32_t i, int) : m_v(i) {}
  Variant(std::uint32_t u) : m_v(std::int32_t(u)) {}
  Variant(double d) : m_v(d) {}
  Variant(const char* s) : m_v(std::string(s)) {}
  Variant(std::string s) : m_v(std::move(s)) {}
  Variant(std::string_view s) : m_v(std::string(s)) {}
  Variant(FontRef f) : m_v(std::move(f)) {}
  Variant(PictureRef p) : m_v(std::move(p)) {}

  bool empty() const { return std::holds_alternative<std::monostate>(m_v); }
  const Value& value() const { return m_v; }
  // Conversions as the run time makes them; a value that cannot convert raises error 13.
  bool as_bool() const;
  std::int32_t as_long() const;
  double as_double() const;
  std::string as_string() const;
  FontRef as_font() const;
  PictureRef as_picture() const;
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  Value m_v;
};

// Mouse buttons as handlers receive them (bits), and shift states.
namespace mouse {
inline constexpr int None = 0, Left = 1, Right = 2, Middle = 4;
}
namespace shift {
inline constexpr int None = 0, Shift = 1, Ctrl = 2, Alt = 4;
}
// Virtual key codes the library uses (letters and digits are their upper-case ASCII codes).
namespace vk {
inline constexpr int LButton = 1, RButton = 2, MButton = 4, Back = 8, Tab = 9, Return = 13,
                     Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32, Prior = 33,
                     Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
                     Delete = 46, F4 = 115, LShift = 160, LControl = 162, LMenu = 164, RMenu = 165;
}

enum class ScaleMode { Twips, Pixels };

}  // namespace vl::host
