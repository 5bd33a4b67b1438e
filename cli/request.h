// The options of `vlmsg show` as a plain request. parse_request only reads the arguments: it
// opens no file and touches no window, so it can be called on any input (the fuzz targets do).
// Whether named files exist is checked later, when the request is carried out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "msgbox/layout.h"
#include "values.h"

namespace vl {
class BoxView;
}

namespace vlcli {

struct Report;

// --font "NAME SIZE [bold] [italic]".
struct FontSpec {
  std::string name = "Tahoma";
  double size = 8.25;
  bool bold = false;
  bool italic = false;
};

// --close-on NAME=VALUE:RESULT: when counter NAME reports VALUE, the box is closed with RESULT.
struct CloseRule {
  std::string name;
  double value = 0;
  std::int32_t result = 0;
};

// --captions: the locale's language (auto), German, English, or the captions given in order.
enum class CaptionMode { Auto, German, English, List };
// --output: what is printed when the box has closed.
enum class OutputMode { Json, Text, None };

// --timeout SECONDS[:BUTTON]: BUTTON is first|second|third or a caption; empty: the default button.
struct Timeout {
  int seconds = 0;
  std::string button;
};

struct Request {
  bool help = false;

  // The box.
  std::optional<std::string> text;       // CR LF line ends already
  std::optional<std::string> text_file;  // "-" is standard input
  std::optional<std::string> title;
  std::int32_t buttons = 0;
  std::int32_t default_button = 0;
  std::optional<std::int32_t> escape_button;  // without it: the set's cancelling button
  CaptionMode caption_mode = CaptionMode::Auto;
  std::vector<std::string> caption_list;  // with CaptionMode::List
  std::optional<Timeout> timeout;
  bool no_markup = false;
  // --focus: what has the keyboard focus when the box opens (ShowArgs::focus). The tool's
  // default is the first text field, so that typing lands where the user reads.
  std::string focus = "first-field";
  std::vector<vl::FaceSpan> text_faces;  // stretches of the text drawn bold or italic
  bool strict = false;                   // markup mistakes are bad usage: no box, exit 2
  std::optional<int> width;              // wrap width in client pixels
  std::int32_t icon = 0;                 // a cMIIcons value; 128 with icon_file
  std::optional<std::string> icon_file;  // an own picture
  std::optional<std::int16_t> scheme;
  std::optional<FontSpec> font;
  std::optional<std::uint32_t> fore_color;
  std::optional<std::uint32_t> back_color;
  std::optional<std::string> sound;
  bool no_sound = false;
  bool no_close = false;
  std::uint64_t attach = 0;  // the X11 window the box belongs to; 0: none
  std::optional<std::string> properties;
  std::optional<std::string> control;
  std::vector<CloseRule> close_on;

  // Driving and reporting.
  bool headless = false;
  bool tty = false;  // the terminal even when a display is there
  std::optional<int> screen_width, screen_height;
  std::optional<std::string> input;       // script text
  std::optional<std::string> input_file;  // "-" is standard input
  std::optional<std::string> render;      // PNG after the first composition
  bool layout = false;
  bool exit_result = false;
  OutputMode output = OutputMode::Json;
  bool exit_codes_zenity = false;
  bool events_jsonl = false;
  bool listen = false;  // commands on standard input while the box is open
};

// The number of buttons a button set shows (a set outside the six shows one).
int shown_buttons(std::int32_t set);
// The German captions of a button set, in order.
std::vector<std::string> german_captions(std::int32_t set);
// The English captions of a button set, in order.
std::vector<std::string> english_captions(std::int32_t set);
// The escape value of the set's cancelling answer: OK, Abbrechen or Nein.
std::int32_t cancelling_escape(std::int32_t set);
// A box result: a number or ok|cancel|abort|retry|ignore|yes|no; `option` names the caller.
std::int32_t parse_result_value(std::string_view option, std::string_view value);
// A caption without its access-key marks ("&Ja" is "Ja", "&&" is "&").
std::string caption_text(std::string_view caption);

// All `show` options into a Request. Throws UsageError (and nothing else) on bad usage.
Request parse_request(const Args& args);

// Pieces of the parser, for the sample command and the tests of the parser.
// A whole signed 32-bit number: decimal, &H hex or 0x hex.
std::int32_t parse_int32(std::string_view s);
// A lone LF becomes CR LF; CR LF stays as it is.
std::string lf_to_crlf(std::string_view s);

// How a request is carried out beyond its options (the sample command sets these).
struct RunSettings {
  std::optional<std::string> headless_render;  // PNG written after composition when headless
  // Called once the box has composed itself, before an input script runs.
  std::function<void(vl::BoxView&)> composed;
  // Filled with the box's outcome when given, whatever the output mode.
  Report* outcome = nullptr;
  // With --listen: each line of standard input goes here instead of the listen commands.
  std::function<void(const std::string& line, vl::BoxView&)> stdin_line;
  // With --listen: called once when standard input ends while the box is open.
  std::function<void(vl::BoxView&)> stdin_end;
};
// Shows the box of a request and prints its outcome; returns the exit status. Throws
// UsageError or ScriptError for bad usage found before anything is shown.
int run_request(const Request& req, const RunSettings& settings);
// Runs a command's body; bad usage found on the way (UsageError, ScriptError) becomes its
// message on standard error and the status 2.
int report_usage_errors(const std::function<int()>& body);

}  // namespace vlcli
