// Input scripts that drive a headless box: commands separated by newlines or ';'.
//
//   wait MS                         advance the virtual clock
//   move X Y                        pointer to client pixel (X, Y) of the box
//   press [left|right|middle] [X Y] press a mouse button (after moving to X Y)
//   release [left|right|middle]     release it
//   click TARGET                    move to the target's centre, press and release the left button
//   key KEY                         Enter, Escape, Space, Tab, Shift+Tab, Alt+J, Alt+F4, Left, ...
//   type TEXT                       typed text (the rest of the command; "..." keeps ';' and
//   blanks) close                           the title bar's close command render FILE.png the box
//   as it is now, frame included
//
// TARGET: CB1, CB2, CB3, check:NAME, option:NAME, text:NAME (the first element of that name;
// NAME#k the k-th), or X Y in client pixels. A line starting with '#' is a comment.
// parse_script only reads the text; whether a named element exists is found when it runs.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "msgbox/markup.h"

namespace vlcli {

// A script that cannot be read. `line` is the 1-based line of the text; the message names it.
struct ScriptError : std::runtime_error {
  ScriptError(int line_number, const std::string& message)
      : std::runtime_error(message), line(line_number) {}
  int line;
};

enum class MouseButton { Left, Right, Middle };

struct ScriptTarget {
  enum class Kind { Button, Element, Point };
  Kind kind = Kind::Point;
  int button = 0;                                   // 1 to 3 for Kind::Button
  vl::ElementKind element = vl::ElementKind::None;  // for Kind::Element
  std::string name;                                 // element name for Kind::Element
  int nth = 1;                                      // the nth element of that name (1-based)
  int x = 0, y = 0;                                 // client pixels for Kind::Point
};

// A key with its modifiers, as virtual key code and shift bits (1 Shift, 2 Ctrl, 4 Alt).
struct ScriptKey {
  int vkey = 0;
  int modifiers = 0;
  std::string name;  // as written
};

struct ScriptCommand {
  enum class Op { Wait, Move, Press, Release, Click, Key, Wheel, Type, Close, Render };
  Op op = Op::Wait;
  int line = 0;            // 1-based line in the script text
  std::string source;      // the command as written, for messages
  std::uint64_t ms = 0;    // Wait
  bool has_point = false;  // Move (always), Press (when X Y given)
  int x = 0, y = 0;
  MouseButton button = MouseButton::Left;  // Press, Release
  ScriptTarget target;                     // Click
  ScriptKey key;                           // Key
  int steps = 0;                           // Wheel: notches, positive up
  std::string text;                        // Type: the text; Render: the file
};

// Reads a whole script. Throws ScriptError (and nothing else) naming the line of the first
// command that cannot be read.
std::vector<ScriptCommand> parse_script(std::string_view text);

// One target as written after `click` (exposed for messages and tests).
ScriptTarget parse_target(std::string_view text, int line);

}  // namespace vlcli
