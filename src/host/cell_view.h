// A form as a terminal shows it: its pieces placed in character cells instead of pixels.
//
// A back end that has no pixels (the terminal) asks the form for its cell view on every
// redraw; the form lays itself out again in cells for the room the terminal offers and tells
// what each piece is and in which state it stands. Input still goes through the form's own
// widgets (the item names the widget a click on it reaches), so focus, default and escape
// buttons, values and counters are the same code in a window and in a terminal.
#pragma once

#include <cwchar>
#include <string>
#include <vector>

#include "host/drawing_surface.h"
#include "host/variant.h"

namespace vl::host {

class Widget;

// Terminal cells of a character: control characters take none, wide ones two. A printable
// character that the character set of the locale lacks (wcwidth knows it not: "ä" under
// LANG=C) takes one, where the terminal shows a question mark for it.
inline int cell_width(char32_t c) {
  const int w = ::wcwidth(wchar_t(c));
  if (w >= 0) return w;
  return c >= 0xA0 ? 1 : 0;
}

struct CellItem {
  // ScrollMark: the column beside a message taller than the terminal, `rows` high, with its
  // thumb from thumb_top for thumb_rows (rows of the mark).
  // Combo: "<text  v>" with the chosen row's text, reversed while it has the focus.
  // List: a frame `rows` high around `lines` (the header first when `header`), the line
  // `caret` of the rows marked, a scroll column with its thumb when thumb_rows > 0.
  enum class Kind {
    Text,
    Counter,
    Check,
    Option,
    Field,
    Button,
    ScrollMark,
    Progress,
    Slider,
    List,
    Combo
  };
  Kind kind = Kind::Text;
  int x = 0, y = 0;     // in cells of the client area
  int width = 0;        // cells taken on the line
  std::u32string text;  // characters, counter text, the field's text, the button's caption
  int access = -1;      // button: index into text of the access letter, -1 for none
  bool on = false;      // check box ticked, option button chosen
  bool focused = false;
  bool is_default = false;  // button: pressed by Enter
  bool enabled = true;
  // Field: caret and selection in characters of text.
  int caret = 0, sel_start = 0, sel_length = 0;
  int alignment = 0;                            // field: 0 left, 1 right, 2 centred
  int rows = 1, thumb_top = 0, thumb_rows = 0;  // scroll mark
  double value = 0;  // progress: 0 to 100, below 0 busy; slider: where the thumb is, 0 to 1
  std::vector<std::u32string> lines;  // list
  bool header = false;                // list: its first line is the header
  // List: where a click on each of its `rows` lines lands in the control's own pixels, as the
  // window has the same place (a row line on that row, the frame and the header where a click
  // chooses nothing); on the first `check_cells` cells inside the frame, a multi list's
  // "[x] ", at `check_x` on that line instead, where the window ticks the row.
  // Combo open: the same for its field's line and the drop-down's rows below it.
  std::vector<Point> line_points;
  int check_cells = 0, check_x = 0;
  // Combo: its last `button_cells` cells ("v>") land on its drop button at `button_point`.
  int button_cells = 0;
  Point button_point;
  Widget* widget = nullptr;  // what a click on the item reaches
};

struct CellBox {
  std::string title;
  int icon = 0;  // 16 stop, 32 question, 48 exclamation, 64 information, -1 an own picture, 0 none
  int icon_left = 1;                // the sign's column (at the right in a right-to-left box)
  int width = 0, height = 0;        // client area in cells
  Color fore = 0, back = 0xFFFFFF;  // resolved RGB (&H00BBGGRR)
  int color_style = 0;              // 0 blue, 1 silver, 2 olive
  std::vector<CellItem> items;
};

}  // namespace vl::host
