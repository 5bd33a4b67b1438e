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
#include "values.h"

namespace vlcli {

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

struct Request {
  bool help = false;

  // The box.
  std::optional<std::string> text;       // CR LF line ends already
  std::optional<std::string> text_file;  // "-" is standard input
  std::optional<std::string> title;
  std::int32_t buttons = 0;
  std::int32_t default_button = 0;
  std::int32_t escape_button = 0;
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
  std::optional<int> screen_width, screen_height;
  std::optional<std::string> input;       // script text
  std::optional<std::string> input_file;  // "-" is standard input
  std::optional<std::string> render;      // PNG after the first composition
  bool layout = false;
  bool exit_result = false;
};

// All `show` options into a Request. Throws UsageError (and nothing else) on bad usage.
Request parse_request(const Args& args);

// Pieces of the parser, for the sample command and the tests of the parser.
// A whole signed 32-bit number: decimal, &H hex or 0x hex.
std::int32_t parse_int32(std::string_view s);
// A lone LF becomes CR LF; CR LF stays as it is.
std::string lf_to_crlf(std::string_view s);

// The help text of `vlmsg show`.
std::string show_help();

// How a request is carried out beyond its options (the sample command sets these).
struct RunSettings {
  std::optional<std::string> headless_render;  // PNG written after composition when headless
};
// Shows the box of a request and prints its outcome; returns the exit status. Throws
// UsageError or ScriptError for bad usage found before anything is shown.
int run_request(const Request& req, const RunSettings& settings);
// Runs a command's body; bad usage found on the way (UsageError, ScriptError) becomes its
// message on standard error and the status 2.
int report_usage_errors(const std::function<int()>& body);

}  // namespace vlcli
