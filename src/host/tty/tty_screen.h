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

#include <string>
#include <vector>

#include "host/cell_view.h"
#include "host/tty/tty_palette.h"

namespace vl::host::tty {

// Looks of a cell.
namespace look {
inline constexpr unsigned Normal = 0, Bold = 1, Reverse = 2, Underline = 4, Dim = 8;
}
enum class Edge { Horizontal, Vertical, TopLeft, TopRight, BottomLeft, BottomRight };

// Where the painter puts its cells: the curses screen, or a plain grid of text.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int rows() const = 0;
  virtual int columns() const = 0;
  virtual void wipe() = 0;
  // A character at a cell on the canvas (the painter keeps to the canvas).
  virtual void glyph(int row, int col, wchar_t c, unsigned looks, int pair) = 0;
  virtual void edge(int row, int col, Edge e, int pair) = 0;
  // The cursor at a cell, or hidden (row -1).
  virtual void show_cursor(int row, int col) = 0;
};

// The curses screen that is current.
class CursesCanvas final : public Canvas {
 public:
  int rows() const override;
  int columns() const override;
  void wipe() override;
  void glyph(int row, int col, wchar_t c, unsigned looks, int pair) override;
  void edge(int row, int col, Edge e, int pair) override;
  void show_cursor(int row, int col) override;
};

// Plain text, for a terminal that cannot place its cursor: the lines the box takes.
class TextCanvas final : public Canvas {
 public:
  TextCanvas(int rows, int columns);
  int rows() const override { return int(m_lines.size()); }
  int columns() const override { return m_columns; }
  void wipe() override;
  void glyph(int row, int col, wchar_t c, unsigned looks, int pair) override;
  void edge(int row, int col, Edge e, int pair) override;
  void show_cursor(int, int) override {}
  // The lines that hold something, without trailing blanks, in UTF-8.
  std::vector<std::string> text() const;

 private:
  int m_columns;
  std::vector<std::u32string> m_lines;
};

struct PaintedBox {
  int left = 0, top = 0;  // terminal cell of the client area's top left
  std::vector<CellItem> items;
  std::vector<int> first_shown;  // per item: a field's first shown character
};

// Paints the box (the whole screen is cleared first) and leaves the cursor at the caret of a
// focused field, hidden otherwise. Nothing reaches the terminal before refresh.
PaintedBox paint_box(Canvas& canvas, const CellBox& box, const Palette& palette, bool unicode);

// The item under a terminal cell, or -1.
int item_at(const PaintedBox& painted, int row, int column);

// Where a click on cell `cell` (from the item's left) of line `line` (from its top) of an item
// lands in its widget's own pixels: a list's row on that row, a combo's drop mark on its
// button, an open combo's row on that row, every other item at `centre`.
Point click_point(const CellItem& item, int line, int cell, Point centre);

// The first character of a field that its cells show, so that the caret stays in view.
int first_shown_of(const CellItem& field);

}  // namespace vl::host::tty
