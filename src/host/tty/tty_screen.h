// Painting a form's cell view on the terminal with curses: a frame with the title in its top
// edge, in the middle of the terminal, and the items inside.
//
// Looks, chosen to read on any terminal, with or without colour:
//   icon        "(X)" stop, "(?)" question, "/!\" exclamation, "(i)" information, "[*]" an own
//               picture, in the icon's colour, at the top left
//   check box   "[x]" / "[ ]";  option button "(•)" / "( )" ("(*)" where the terminal's
//               characters have no bullet); reversed while focused
//   text field  its cells on a white ground, "_" on the empty ones, the selection reversed,
//               the terminal's cursor at the caret while focused
//   button      "[ caption ]", "< caption >" while focused (reversed too), bold when it is the
//               default button, the access letter underlined
#pragma once

#include <vector>

#include "host/cell_view.h"
#include "host/tty/tty_palette.h"

namespace vl::host::tty {

struct PaintedBox {
  int left = 0, top = 0;  // terminal cell of the client area's top left
  std::vector<CellItem> items;
  std::vector<int> first_shown;  // per item: a field's first shown character
};

// Paints the box (the whole screen is cleared first) and leaves the cursor at the caret of a
// focused field, hidden otherwise. Nothing reaches the terminal before refresh.
PaintedBox paint_box(const CellBox& box, const Palette& palette, bool unicode);

// The item under a terminal cell, or -1.
int item_at(const PaintedBox& painted, int row, int column);

// The first character of a field that its cells show, so that the caret stays in view.
int first_shown_of(const CellItem& field);

}  // namespace vl::host::tty
