// The command line of `vlmsg zenity`: zenity's options read into a plain request, the way
// zenity 3.44 reads them (GLib's rules: --name=VALUE or --name VALUE, the next argument taken
// as the value whatever it looks like; arguments that are no option kept in order). Pure: no
// files, no windows, so it can be tested as a table and fuzzed.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vlcli {

// The dialogs zenity knows, in the order of its --help.
enum class ZenityKind {
  None,
  Calendar,
  Entry,
  Error,
  Info,
  FileSelection,
  List,
  Notification,
  Progress,
  Question,
  Warning,
  Scale,
  TextInfo,
  ColorSelection,
  Password,
  Forms,
};

// The option that names a dialog kind, as written: "--info".
std::string_view zenity_kind_option(ZenityKind kind);

// A command line zenity refuses. `message` is zenity's own line for it; the status is 255.
struct ZenityUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// zenity's message for an option it does not know or a value it cannot read.
inline constexpr const char* kZenityNotAvailable =
    "This option is not available. Please see --help for all possible usages.";

// One field of a forms dialog, in the order of its --add-… options.
struct ZenityField {
  enum class Kind { Entry, Password, Calendar, List, Combo };
  Kind kind = Kind::Entry;
  std::string label;
};

struct ZenityRequest {
  ZenityKind kind = ZenityKind::None;
  // --help, --help-all, --help-KIND: print zenity's help (the argument as written).
  std::optional<std::string> help;
  bool version = false;
  bool about = false;

  // General options, for every dialog.
  std::optional<std::string> title;
  std::optional<std::string> window_icon;
  std::optional<int> width, height;
  std::optional<int> timeout;  // seconds; 0 or less: none
  std::optional<std::string> ok_label, cancel_label;
  std::vector<std::string> extra_buttons;
  bool modal = false;
  std::optional<std::string> attach;  // a window id as written

  // Messages (info, warning, error, question) and the --text of the others.
  std::optional<std::string> text;
  std::optional<std::string> icon_name;
  bool no_wrap = false;
  bool no_markup = false;
  bool ellipsize = false;
  bool default_cancel = false;
  bool switch_buttons = false;  // --switch: no OK and Cancel buttons

  // Entry and password.
  std::optional<std::string> entry_text;
  bool hide_text = false;
  bool username = false;

  // List.
  std::vector<std::string> columns;
  bool checklist = false, radiolist = false, imagelist = false;
  bool multiple = false, editable = false, hide_header = false, mid_search = false;
  std::optional<std::string> separator;
  std::optional<std::string> print_column;  // a number or ALL
  std::optional<std::string> hide_column;

  // Progress.
  std::optional<int> percentage;
  bool pulsate = false, auto_close = false, auto_kill = false, no_cancel = false;
  bool time_remaining = false;

  // Scale.
  std::optional<int> value, min_value, max_value, step;
  bool print_partial = false, hide_value = false;

  // Text info (and the file selection's --filename).
  std::optional<std::string> filename;
  std::optional<std::string> font;
  std::optional<std::string> checkbox;
  bool html = false, no_interaction = false, auto_scroll = false;
  std::optional<std::string> url;

  // Forms.
  std::vector<ZenityField> fields;
  std::vector<std::string> list_values, column_values, combo_values;  // one per list/combo field
  bool show_header = false;

  // Options of the dialogs this tool does not show, kept only so that they are accepted.
  std::vector<std::string> ignored;

  // Arguments that are no option, in order: list rows, the entry's drop-down values.
  std::vector<std::string> rest;
};

// Reads zenity's command line (the arguments after the word `zenity`). Throws
// ZenityUsageError with zenity's message for what zenity refuses.
ZenityRequest parse_zenity(const std::vector<std::string>& args);

// zenity's help text for --help, --help-all or --help-KIND.
std::string zenity_help(std::string_view which);

}  // namespace vlcli
