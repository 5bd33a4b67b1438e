// The layout plan of a box: where each piece of the message, each element, each counter and
// each button goes, and how large the client area becomes. It is found without drawing and
// without any window: plan_box is a pure function of the scanned message, the sizes of its
// elements, the texts of its counters, a text-metrics interface and the limits of the screen.
//
// The box window asks for a plan on every composition pass: the first pass creates its
// elements where the plan puts them, sizes its client area and places its buttons; every pass
// paints the plan's text runs. A counter whose text grew asks the plan again, which moves the
// text after it on its line; elements stay where the first plan put them.
//
// Units. The plan does not know what a unit is. The box window measures in pixels of its
// client area; a terminal front end can measure in character cells (one cell a character, two
// for a wide character, a line one cell high) by handing in its own TextMetrics and Spacing.
//
// How the message is laid out (the box's own rule, kept as users know it):
//   - Lines start at text_left (Spacing::text_left_with_icon with an icon, else margin) and
//     at y = margin; a CR LF pair starts a new line.
//   - Characters follow each other at their advance. A character whose left edge lies beyond
//     the wrap limit starts a new line first, so a line may end up to one character past the
//     limit; words are not kept together. Tags never wrap a line.
//   - An element takes its width on the line and makes the line as tall as it reaches
//     (the next line starts below it). A counter shows its text like characters, unwrapped.
//   - The button row stands below the last line plus margin, below the lowest element plus
//     margin, and never above the icon band; the client area holds the widest line plus
//     margin and the button row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbox/markup.h"

namespace vl {

// The faces of the box font a stretch of the message may be drawn in.
enum class TextFace : unsigned char { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// A stretch of the message (code points start .. start + length - 1 of the text, tags
// included in the count) drawn in another face; outside every span the face is Regular.
struct FaceSpan {
  std::size_t start = 0, length = 0;
  TextFace face = TextFace::Regular;
  bool operator==(const FaceSpan&) const = default;
};

// What the layout needs to know of the text's font.
//
// Widths are asked for runs: consecutive characters of one line, never holding a line break
// (CR or LF). A metrics that shapes text (ligatures, kerning, scripts that join) measures the
// run as a whole. The box's own wrapping rule places characters one by one: it asks where
// each character of a stretch of text between tags starts, with the stretch measured as a
// whole, and wraps before the first that starts beyond the limit.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The advance of the run: how far the next run starts after this one.
  virtual float run_width(std::u32string_view run) const = 0;
  // The height of one line of text; also the reference for elements taller than their line.
  virtual float line_height() const = 0;
  // Where each character of the run starts from the run's start, in logical order, and the
  // run's width last (size + 1 values). By default the characters' own widths add up.
  virtual std::vector<float> run_advances(std::u32string_view run) const;
  // True when the message's lines run right to left: its first strong character is of a
  // right-to-left script. The plan then aligns every line to the right and lays its runs
  // and elements from the right edge leftwards. By default false.
  virtual bool right_to_left(std::u32string_view text) const;
  // The metrics of the same font in another face. By default the font has one face: itself.
  virtual const TextMetrics& in_face(TextFace face) const;
};

// Distances of the box, in the units of its metrics. The defaults are the box's pixels.
struct Spacing {
  float margin = 12;               // left and top edge, right of the text, below the text
  float icon_size = 32;            // the icon stands at (margin, margin)
  float text_left_with_icon = 56;  // margin + icon + margin
  float icon_band = 56;            // least top of the button row
  float button_allowance_w = 12;   // added to the measured button sample
  float button_allowance_h = 9;
  float button_gap = 8;   // between neighbouring buttons
  float button_edge = 4;  // least distance of the button row from the left edge
  // The scroll bar beside a message too tall for its screen, as wide as the platform's.
  float scroll_bar_width = 17;
};

// How far the message may reach to the right.
struct Limits {
  // The client width the screen leaves: the screen's width less the window frame.
  float screen_client_width = 0;
  // An own limit of the client width (a user's wish for narrower boxes); 0 for none. The
  // narrower of the two counts; either way a character that starts beyond it less the right
  // margin wraps.
  float wrap_width = 0;
  // The least client width (a caller's wish, such as room for the title in the window
  // manager's title bar); 0 for none. The buttons stay centred in the wider box.
  float least_client_width = 0;
  // The tallest client area the screen's work area (less the window frame) or the terminal
  // leaves; 0 for no limit. A box that would be taller keeps its buttons at the foot of this
  // height and shows its message through a view that scrolls.
  float client_height = 0;
};

// One element of the message as the layout sees it: its size, or nothing when no element is
// made for its tag (a tag of no known kind, one past the limit of tags, a field refused as too
// large). Such a tag takes no room.
using ElementBox = std::optional<std::pair<float, float>>;  // width, height

struct PlanRect {
  float left = 0, top = 0, width = 0, height = 0;
  float right() const { return left + width; }
  float bottom() const { return top + height; }
  bool operator==(const PlanRect&) const = default;
};

// Everything the plan is made from.
struct LayoutRequest {
  const MarkupText* text = nullptr;      // the scanned message
  std::vector<ElementBox> elements;      // one per element tag, in tag order
  std::vector<std::u32string> counters;  // the shown text of each counter tag, in tag order
  bool icon = false;                     // an icon or own picture stands at the top left
  int buttons = 1;                       // shown buttons, 1 to 3
  // Every button is as wide as this sample plus the allowance, whatever its caption, so that
  // the buttons of all sets look alike.
  std::u32string button_sample = U"Wiederholen";
  // Own captions of the shown buttons, as drawn (without their "&"): one wider than the sample
  // widens every button alike. Empty: the sample alone sizes them.
  std::vector<std::u32string> button_captions;
  // Text as it is: every character is drawn, no tag is read; CR LF still breaks the line.
  bool plain = false;
  // Lines break between words, as a terminal's reader expects: the word that would cross the
  // wrap limit starts the next line (a word longer than a line still breaks where it must),
  // and the spaces at the break show on neither line. Off: the box's own rule above.
  bool word_wrap = false;
  // Stretches drawn bold or italic, in ascending order, not overlapping.
  std::vector<FaceSpan> faces;
  // A dialog of a language written from right to left: the box is mirrored as such desktops
  // show dialogs (the icon at the top right, the message beside it on its left, the first
  // button rightmost); the message's lines keep the direction their own text gives them.
  bool mirrored = false;
  Spacing spacing;
  Limits limits;
};

// A piece of the message drawn in one go: characters of one line, or a counter's text.
struct TextRun {
  std::u32string text;
  float x = 0, y = 0;  // top left
  float width = 0;
  int counter = -1;  // the counter's index in tag order, or -1 for message characters
  TextFace face = TextFace::Regular;
};

struct BoxPlan {
  bool right_to_left = false;  // lines aligned right, their pieces from the right leftwards
  float text_left = 0;         // left end of the message's lines
  float icon_left = 0;         // the icon's left (it stands at the top, at the margin)
  float wrap_limit = 0;        // a character starting beyond this x starts a new line
  float widest = 0;            // right end of the widest line
  std::vector<TextRun> runs;   // in text order
  std::vector<std::optional<PlanRect>> elements;  // per element tag; none when it takes no room
  std::vector<PlanRect> counters;                 // per counter tag: its text's box
  std::vector<PlanRect> buttons;                  // the shown buttons, CB1 first
  float button_top = 0;
  // The client area, in whole units (the window's client area is whole pixels).
  int client_width = 0, client_height = 0;
  // The message shows through a view from the client area's top to view_height (the button
  // row's top). When the box fits, that is the whole message and scroll_range is 0; else the
  // view moves down by 0 to scroll_range over the message, whose whole height (as tall as the
  // box would be without the limit) is whole_height, and the scroll bar stands at the view's
  // right.
  float view_height = 0;
  float whole_height = 0;
  float scroll_range = 0;
  std::optional<PlanRect> scroll_bar;
  int whole_client_height = 0;  // the client height the box would have without the limit
};

BoxPlan plan_box(const LayoutRequest& request, const TextMetrics& metrics);

// The button row alone, as plan_box places it below the message: all buttons equally large, in
// the middle of the client area (one button), either side of its middle (two), or starting at
// a third of its width (three). A row that would come closer to the left edge than
// Spacing::button_edge widens the client area to hold it; a row above the icon band moves down
// to it and the client area grows with it.
struct ButtonRowRequest {
  int shown = 1;  // 1 to 3
  float button_width = 0, button_height = 0;
  float client_width = 0, client_height = 0;  // before the row is placed
  float top = 0;                              // where the message asks the row to stand
};
struct ButtonRow {
  std::vector<PlanRect> buttons;  // CB1 first
  float top = 0;
  int client_width = 0, client_height = 0;
};
ButtonRow place_button_row(const ButtonRowRequest& request, const Spacing& spacing);

// The top left of a window of the given outer size centred on the screen, never left of or
// above the screen's edge (a window wider or taller than the screen shows its title bar and
// left edge).
struct ScreenPoint {
  int x = 0, y = 0;
};
ScreenPoint centred_on_screen(int screen_width, int screen_height, int window_width,
                              int window_height);

}  // namespace vl
