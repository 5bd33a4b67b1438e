// A zenity dialog as a box of this library: which text, elements and buttons stand for it, and
// how the box's outcome becomes zenity's standard output and exit status. Pure: plan_zenity
// and zenity_outcome open no file and touch no window, so both are tested as tables.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "request.h"
#include "zenity_markup.h"
#include "zenity_request.h"

namespace vlcli {

// zenity's exit statuses.
inline constexpr int kZenityOk = 0;
inline constexpr int kZenityCancel = 1;
inline constexpr int kZenityTimeout = 5;
inline constexpr int kZenityFailed = 255;

// What a button of the dialog does.
struct ZenityButton {
  enum class Role { Ok, Cancel, Extra };
  Role role = Role::Ok;
  std::string label;  // as the script wrote it (printed for an extra button)
};

// A field whose value the dialog prints, in order: the element's name in the box.
struct ZenityOutputField {
  enum class Kind { Text, Password, Slider, List, Combo };
  ZenityOutputField(std::string element_name, std::string initial_text, Kind field_kind)
      : element(std::move(element_name)), initial(std::move(initial_text)), kind(field_kind) {}
  std::string element;
  std::string initial;  // its text when the box opens
  Kind kind = Kind::Text;
  // A list or drop-down field: what each row prints when it is chosen (the script's own text;
  // the box may show a character of it as a look-alike).
  std::vector<std::string> rows;
  bool edit = false;  // a drop-down the user may type into: its own text prints then
  // A forms list: its first row is chosen the first time it takes the focus with none chosen.
  bool first_row_on_focus = false;
};

// A row of a list: what is printed when it is chosen.
struct ZenityRow {
  std::string printed;
};

struct ZenityPlan {
  Request box;                        // the box to show (text, buttons, icon, timeout)
  std::vector<ZenityButton> buttons;  // by position, CB1 first
  std::vector<ZenityOutputField> fields;
  std::vector<ZenityRow> rows;
  // A list dialog: the box's list (an element of that name) whose chosen rows are printed.
  std::optional<std::string> list;
  std::string separator = "|";  // between the printed fields
  bool prints_on_timeout = false;
  int timeout_status = 5;  // zenity's password dialog answers a timeout with 1
  // A text info's "I read and agree" check box: OK counts only with it ticked.
  std::optional<std::string> agreement;
  // A progress dialog: the bar (an element of that name) that shows the percentage read from
  // standard input, and its tag, which stands on the line after the text.
  std::optional<std::string> progress;
  std::string progress_tag;
  bool pulsate = false;         // a busy bar: numbers move nothing, yet 100 still finishes
  bool time_remaining = false;  // a line under the bar tells the time left
  bool auto_close = false;      // closes as OK when the percentage reaches 100
  bool auto_kill = false;       // Cancel ends the calling process (SIGHUP to the parent)
};

// A dialog this tool cannot show (yet, or ever): its one line for standard error.
struct ZenityRefusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The box for a dialog. `base` holds the tool's own options (driving, look). Throws
// ZenityRefusal for a dialog the box cannot show.
ZenityPlan plan_zenity(const ZenityRequest& z, const Request& base);

// The box's outcome as zenity reports it.
struct ZenityOutcome {
  std::string out;  // standard output
  int status = kZenityOk;
};
// `result` is what Show returned, `timed_out` and `escape` say how it closed, `values` are the
// texts of the plan's fields (by element name) after the box closed.
struct ZenityClose {
  std::int32_t result = 0;
  bool timed_out = false;
  bool escape = false;
  // One per plan field (its text), or one per list row ("1" chosen, "0" not), in order; then
  // the agreement's check box ("1" ticked).
  std::vector<std::string> values;
  // One per plan field: the row a list or drop-down field has chosen (-1 none); may be left
  // empty for dialogs without such fields.
  std::vector<int> rows;
};
ZenityOutcome zenity_outcome(const ZenityPlan& plan, const ZenityClose& close);

// One line of a progress dialog's standard input, read as zenity reads it: a line starting
// with '#' sets the text (the blanks after the '#' dropped); a line starting with a digit sets
// the percentage, its other characters but '.' and ',' left out ("7-3" is 73, "30 %" is 30)
// and the rest read as a C number up to the first character that is none ("2,5" is 2), held
// to 0 to 100; any other line (a blank, a sign or a letter first) is nothing.
struct ZenityProgressLine {
  std::optional<double> percentage;
  std::optional<std::string> text;
};
ZenityProgressLine read_progress_line(std::string_view line);

// What a progress dialog does with a line of its standard input or with its end. zenity's OK
// stays disabled (Enter presses Cancel) until the percentage reaches 100 or the input ends;
// then OK is enabled and becomes the default. At the end the bar shows 100, a busy bar too.
struct ZenityProgressStep {
  std::optional<double> bar;           // the bar's new value
  std::optional<std::string> message;  // the box's new text (the new line, then the bar)
  bool finished = false;               // OK takes over
  bool close = false;                  // --auto-close: the dialog closes as OK
};
ZenityProgressStep progress_step(const ZenityPlan& plan, std::string_view line);
ZenityProgressStep progress_end(const ZenityPlan& plan);
// The progress dialog's message with `line` (plain text) as its text.
std::string progress_message(const ZenityPlan& plan, const std::string& line);
// --time-remaining's line under the bar: the time the work took so far stretched to what is
// left, "Time remaining: H:MM:SS"; empty before any progress.
std::string time_remaining_line(double seconds_so_far, double percentage);

// The box result that the button at `position` (1 to 3) gives in the plan's button set.
std::int32_t zenity_button_result(const ZenityPlan& plan, int position);

}  // namespace vlcli
