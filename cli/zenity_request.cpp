// Reading zenity's command line into a ZenityRequest. Pure: no files, no windows.
//
// zenity checks, in this order: the values (a number that is none: its general message), the
// dialog kind (none, or two), then every option given against the kind ("--X is not supported
// for this dialog"). General options go with every kind.
#include "zenity_request.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vlcli {

namespace {

using K = ZenityKind;

// Each kind owns the bit at its enumerator's position: Calendar is 1, so its bit is 2; List is 6,
// so its bit is 64. Forms, the last, is 15, which fits an unsigned. The enum may be reordered
// freely, as the masks are built from it, but a kind numbered past the width of unsigned could not
// be shifted.
constexpr unsigned bit(K k) { return 1u << unsigned(k); }
// Zero, not a mask with every bit set: no kind matches it, so the check at the end of parse_zenity
// has to compare with kAll before it tests a bit.
constexpr unsigned kAll = 0;  // a general option
constexpr unsigned kMessages = bit(K::Error) | bit(K::Info) | bit(K::Question) | bit(K::Warning);
// File selection, text info, colour selection and password are left out, so --text with one of
// them is refused as not supported for this dialog.
constexpr unsigned kWithText = kMessages | bit(K::Calendar) | bit(K::Entry) | bit(K::List) |
                               bit(K::Notification) | bit(K::Progress) | bit(K::Scale) |
                               bit(K::Forms);

// Decides how parse_zenity finds the value: a Flag refuses one, Text and Int need one, inline or
// as the next argument, and an Int must also pass glib_int.
enum class Arg { Flag, Text, Int };

// One row of the option table. Parsing, the check against the kind and the help text all read the
// same rows, so a new option needs one line in kOptions and no other change here, unless it needs
// a new field in the request.
struct ZenityOption {
  std::string_view name;  // without the leading "--"
  Arg arg;
  unsigned kinds;  // the dialogs that take it; kAll: every dialog
  // Called as soon as the option is read, when r.kind is still None, so it must not look at the
  // kind. A Flag gets an empty text, and `number` is 0 unless the option is an Int. The lambdas
  // capture nothing, which is what lets them become plain function pointers.
  void (*set)(ZenityRequest&, std::string_view text, int number);
};

// Makes the owned copy a request keeps, since the views point into the caller's arguments. The
// braces that build a ZenityField need it, as a string_view does not turn into a string
// implicitly.
std::string s(std::string_view v) { return std::string(v); }

// The dialog options themselves: each names its kind.
struct KindOption {
  std::string_view name;
  ZenityKind kind;
};
// Holds each kind except None once. Its order is the order of the kinds in zenity_help.
constexpr KindOption kKindOptions[] = {
    {"calendar", K::Calendar},
    {"entry", K::Entry},
    {"error", K::Error},
    {"info", K::Info},
    {"file-selection", K::FileSelection},
    {"list", K::List},
    {"notification", K::Notification},
    {"progress", K::Progress},
    {"question", K::Question},
    {"warning", K::Warning},
    {"scale", K::Scale},
    {"text-info", K::TextInfo},
    {"color-selection", K::ColorSelection},
    {"password", K::Password},
    {"forms", K::Forms},
};

using R = ZenityRequest;
using F = ZenityField::Kind;
// Notes the name and drops the value. The value has still been checked by then: --day=x throws
// before this is reached. An option given twice is noted twice.
void ignore(R& r, std::string_view name) { r.ignored.emplace_back(name); }

// Every option of zenity 3.44's --help-all beside the dialog kinds, one line each.
const ZenityOption kOptions[] = {
    // General.
    {"title", Arg::Text, kAll, [](R& r, std::string_view v, int) { r.title = s(v); }},
    {"window-icon", Arg::Text, kAll, [](R& r, std::string_view v, int) { r.window_icon = s(v); }},
    {"width", Arg::Int, kAll, [](R& r, std::string_view, int n) { r.width = n; }},
    {"height", Arg::Int, kAll, [](R& r, std::string_view, int n) { r.height = n; }},
    {"timeout", Arg::Int, kAll, [](R& r, std::string_view, int n) { r.timeout = n; }},
    {"ok-label", Arg::Text, kAll, [](R& r, std::string_view v, int) { r.ok_label = s(v); }},
    {"cancel-label", Arg::Text, kAll, [](R& r, std::string_view v, int) { r.cancel_label = s(v); }},
    {"extra-button", Arg::Text, kAll,
     [](R& r, std::string_view v, int) { r.extra_buttons.emplace_back(v); }},
    {"modal", Arg::Flag, kAll, [](R& r, std::string_view, int) { r.modal = true; }},
    {"attach", Arg::Text, kAll, [](R& r, std::string_view v, int) { r.attach = s(v); }},
    // The texts and messages.
    {"text", Arg::Text, kWithText, [](R& r, std::string_view v, int) { r.text = s(v); }},
    {"icon-name", Arg::Text, kMessages, [](R& r, std::string_view v, int) { r.icon_name = s(v); }},
    // zenity 4 calls it --icon; scripts written for it read the same.
    {"icon", Arg::Text, kMessages, [](R& r, std::string_view v, int) { r.icon_name = s(v); }},
    {"no-wrap", Arg::Flag, kMessages, [](R& r, std::string_view, int) { r.no_wrap = true; }},
    {"no-markup", Arg::Flag, kMessages, [](R& r, std::string_view, int) { r.no_markup = true; }},
    {"ellipsize", Arg::Flag, kMessages, [](R& r, std::string_view, int) { r.ellipsize = true; }},
    {"default-cancel", Arg::Flag, bit(K::Question),
     [](R& r, std::string_view, int) { r.default_cancel = true; }},
    {"switch", Arg::Flag, bit(K::Question),
     [](R& r, std::string_view, int) { r.switch_buttons = true; }},
    // Calendar.
    {"day", Arg::Int, bit(K::Calendar), [](R& r, std::string_view, int) { ignore(r, "day"); }},
    {"month", Arg::Int, bit(K::Calendar), [](R& r, std::string_view, int) { ignore(r, "month"); }},
    {"year", Arg::Int, bit(K::Calendar), [](R& r, std::string_view, int) { ignore(r, "year"); }},
    {"date-format", Arg::Text, bit(K::Calendar),
     [](R& r, std::string_view, int) { ignore(r, "date-format"); }},
    // Entry and password.
    {"entry-text", Arg::Text, bit(K::Entry),
     [](R& r, std::string_view v, int) { r.entry_text = s(v); }},
    {"hide-text", Arg::Flag, bit(K::Entry),
     [](R& r, std::string_view, int) { r.hide_text = true; }},
    {"username", Arg::Flag, bit(K::Password),
     [](R& r, std::string_view, int) { r.username = true; }},
    // File selection (and the text info's file).
    {"filename", Arg::Text, bit(K::FileSelection) | bit(K::TextInfo),
     [](R& r, std::string_view v, int) { r.filename = s(v); }},
    {"multiple", Arg::Flag, bit(K::FileSelection) | bit(K::List),
     [](R& r, std::string_view, int) { r.multiple = true; }},
    {"directory", Arg::Flag, bit(K::FileSelection),
     [](R& r, std::string_view, int) { ignore(r, "directory"); }},
    {"save", Arg::Flag, bit(K::FileSelection),
     [](R& r, std::string_view, int) { ignore(r, "save"); }},
    {"separator", Arg::Text, bit(K::FileSelection) | bit(K::List) | bit(K::Forms),
     [](R& r, std::string_view v, int) { r.separator = s(v); }},
    {"confirm-overwrite", Arg::Flag, bit(K::FileSelection),
     [](R& r, std::string_view, int) { ignore(r, "confirm-overwrite"); }},
    {"file-filter", Arg::Text, bit(K::FileSelection),
     [](R& r, std::string_view, int) { ignore(r, "file-filter"); }},
    // List.
    {"column", Arg::Text, bit(K::List),
     [](R& r, std::string_view v, int) { r.columns.emplace_back(v); }},
    {"checklist", Arg::Flag, bit(K::List), [](R& r, std::string_view, int) { r.checklist = true; }},
    {"radiolist", Arg::Flag, bit(K::List), [](R& r, std::string_view, int) { r.radiolist = true; }},
    {"imagelist", Arg::Flag, bit(K::List), [](R& r, std::string_view, int) { r.imagelist = true; }},
    {"editable", Arg::Flag, bit(K::List) | bit(K::TextInfo),
     [](R& r, std::string_view, int) { r.editable = true; }},
    {"print-column", Arg::Text, bit(K::List),
     [](R& r, std::string_view v, int) { r.print_column = s(v); }},
    {"hide-column", Arg::Text, bit(K::List),
     [](R& r, std::string_view v, int) { r.hide_column = s(v); }},
    {"hide-header", Arg::Flag, bit(K::List),
     [](R& r, std::string_view, int) { r.hide_header = true; }},
    {"mid-search", Arg::Flag, bit(K::List),
     [](R& r, std::string_view, int) { r.mid_search = true; }},
    // Notification.
    {"listen", Arg::Flag, bit(K::Notification),
     [](R& r, std::string_view, int) { ignore(r, "listen"); }},
    {"hint", Arg::Text, bit(K::Notification),
     [](R& r, std::string_view, int) { ignore(r, "hint"); }},
    // Progress.
    {"percentage", Arg::Int, bit(K::Progress),
     [](R& r, std::string_view, int n) { r.percentage = n; }},
    {"pulsate", Arg::Flag, bit(K::Progress), [](R& r, std::string_view, int) { r.pulsate = true; }},
    {"auto-close", Arg::Flag, bit(K::Progress),
     [](R& r, std::string_view, int) { r.auto_close = true; }},
    {"auto-kill", Arg::Flag, bit(K::Progress),
     [](R& r, std::string_view, int) { r.auto_kill = true; }},
    {"no-cancel", Arg::Flag, bit(K::Progress),
     [](R& r, std::string_view, int) { r.no_cancel = true; }},
    {"time-remaining", Arg::Flag, bit(K::Progress),
     [](R& r, std::string_view, int) { r.time_remaining = true; }},
    // Scale.
    {"value", Arg::Int, bit(K::Scale), [](R& r, std::string_view, int n) { r.value = n; }},
    {"min-value", Arg::Int, bit(K::Scale), [](R& r, std::string_view, int n) { r.min_value = n; }},
    {"max-value", Arg::Int, bit(K::Scale), [](R& r, std::string_view, int n) { r.max_value = n; }},
    {"step", Arg::Int, bit(K::Scale), [](R& r, std::string_view, int n) { r.step = n; }},
    {"print-partial", Arg::Flag, bit(K::Scale),
     [](R& r, std::string_view, int) { r.print_partial = true; }},
    {"hide-value", Arg::Flag, bit(K::Scale),
     [](R& r, std::string_view, int) { r.hide_value = true; }},
    // Text info.
    {"font", Arg::Text, bit(K::TextInfo), [](R& r, std::string_view v, int) { r.font = s(v); }},
    {"checkbox", Arg::Text, bit(K::TextInfo),
     [](R& r, std::string_view v, int) { r.checkbox = s(v); }},
    {"html", Arg::Flag, bit(K::TextInfo), [](R& r, std::string_view, int) { r.html = true; }},
    {"no-interaction", Arg::Flag, bit(K::TextInfo),
     [](R& r, std::string_view, int) { r.no_interaction = true; }},
    {"url", Arg::Text, bit(K::TextInfo), [](R& r, std::string_view v, int) { r.url = s(v); }},
    {"auto-scroll", Arg::Flag, bit(K::TextInfo),
     [](R& r, std::string_view, int) { r.auto_scroll = true; }},
    // Colour selection.
    {"color", Arg::Text, bit(K::ColorSelection),
     [](R& r, std::string_view, int) { ignore(r, "color"); }},
    {"show-palette", Arg::Flag, bit(K::ColorSelection),
     [](R& r, std::string_view, int) { ignore(r, "show-palette"); }},
    // Forms.
    {"add-entry", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view v, int) { r.fields.push_back({F::Entry, s(v)}); }},
    {"add-password", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view v, int) { r.fields.push_back({F::Password, s(v)}); }},
    {"add-calendar", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view v, int) { r.fields.push_back({F::Calendar, s(v)}); }},
    {"add-list", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view v, int) { r.fields.push_back({F::List, s(v)}); }},
    {"list-values", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view v, int) { r.list_values.emplace_back(v); }},
    {"column-values", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view v, int) { r.column_values.emplace_back(v); }},
    {"add-combo", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view v, int) { r.fields.push_back({F::Combo, s(v)}); }},
    {"combo-values", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view v, int) { r.combo_values.emplace_back(v); }},
    {"show-header", Arg::Flag, bit(K::Forms),
     [](R& r, std::string_view, int) { r.show_header = true; }},
    {"forms-date-format", Arg::Text, bit(K::Forms),
     [](R& r, std::string_view, int) { ignore(r, "forms-date-format"); }},
    // Miscellaneous.
    {"about", Arg::Flag, kAll, [](R& r, std::string_view, int) { r.about = true; }},
    {"version", Arg::Flag, kAll, [](R& r, std::string_view, int) { r.version = true; }},
    // GTK's and GDK's own options: they change nothing in this tool's box.
    {"class", Arg::Text, kAll, [](R& r, std::string_view, int) { ignore(r, "class"); }},
    {"name", Arg::Text, kAll, [](R& r, std::string_view, int) { ignore(r, "name"); }},
    {"gtk-module", Arg::Text, kAll, [](R& r, std::string_view, int) { ignore(r, "gtk-module"); }},
    {"g-fatal-warnings", Arg::Flag, kAll,
     [](R& r, std::string_view, int) { ignore(r, "g-fatal-warnings"); }},
    {"display", Arg::Text, kAll, [](R& r, std::string_view, int) { ignore(r, "display"); }},
};

// Matches the whole name only, so an abbreviation such as --tit is unknown. The pointer leads into
// the static table and stays good for as long as the parser keeps it.
const ZenityOption* find_option(std::string_view name) {
  for (const ZenityOption& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// GLib's reading of an integer option: strtol with base 0 (so 0x10 and 010 are numbers), the
// whole text, within an int.
bool glib_int(std::string_view text, int& out) {
  // strtoll needs a terminating zero, which a string_view does not promise.
  const std::string t(text);
  // Without this an empty text would pass as 0: strtoll would read nothing and leave `end` on the
  // terminator, which looks like a text read to its end.
  if (t.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an older error would otherwise refuse a
  // good number.
  errno = 0;
  const long long v = std::strtoll(t.c_str(), &end, 0);
  // "12px" stops at the p and "08" at the 8, which is no octal digit, so both are refused.
  // 2147483648 is one above INT_MAX and fails the range check. `out` is left untouched on failure.
  if (errno != 0 || !end || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
  out = int(v);
  return true;
}

// Takes anything that begins with "help-", whether or not a dialog of that name exists. substr
// cuts at the end of a shorter name, so it cannot throw here.
bool is_help(std::string_view name) {
  return name == "help" || name == "help-all" || name.substr(0, 5) == "help-";
}

}  // namespace

// The name comes back as the table holds it, without dashes, and views a literal, so it stays
// valid. None is not in the table and gives an empty view.
std::string_view zenity_kind_option(ZenityKind kind) {
  for (const KindOption& k : kKindOptions)
    if (k.kind == kind) return k.name;
  return {};
}

// One pass over the arguments fills the request and collects the kinds and options seen; the
// checks that need the kind follow the loop. That gives the order of messages: "--info --error
// --width=abc" fails for the number, not for the two dialogs.
ZenityRequest parse_zenity(const std::vector<std::string>& args) {
  ZenityRequest r;
  // Kept until the kind is known, because an option may stand before it, as in "--text=Hi --info".
  std::vector<const ZenityOption*> given;
  std::vector<ZenityKind> kinds;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // An empty argument and a lone "-" count as plain arguments too. The size test comes before
    // a[0], which keeps the index in range.
    if (options_end || a.size() < 2 || a[0] != '-') {
      r.rest.emplace_back(a);
      continue;
    }
    // Only the first "--" is dropped. After it the test above catches everything, so a second "--"
    // lands in `rest`.
    if (a == "--") {
      options_end = true;
      continue;
    }
    // Stored in the long form because zenity_help compares with "--help" to choose the short text.
    if (a == "-h" || a == "-?") {
      r.help = "--help";
      continue;
    }
    // No other short option is known, so "-5" is refused here; as a list row it has to follow
    // "--".
    if (a.substr(0, 2) != "--") throw ZenityUsageError(kZenityNotAvailable);
    std::string_view name = a.substr(2), value;
    const std::size_t eq = name.find('=');
    // Kept apart from `value` because "--text=" gives an empty value, while "--text" takes the
    // next argument.
    const bool inline_value = eq != std::string_view::npos;
    if (inline_value) {
      // The first "=" splits, so "--text=a=b" gives "a=b". The value must be cut out before `name`
      // is shortened, or it would be lost.
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // Help does not end the loop: a bad option after it still throws, and of several help options
    // the last is kept. "--help=x" falls through and is refused as unknown.
    if (is_help(name) && !inline_value) {
      r.help = std::string(a);
      continue;
    }
    bool kind_found = false;
    for (const KindOption& k : kKindOptions)
      if (k.name == name) {
        if (inline_value) throw ZenityUsageError(kZenityNotAvailable);
        kinds.push_back(k.kind);
        kind_found = true;
      }
    if (kind_found) continue;
    const ZenityOption* o = find_option(name);
    if (!o) throw ZenityUsageError(kZenityNotAvailable);
    if (o->arg == Arg::Flag && inline_value) throw ZenityUsageError(kZenityNotAvailable);
    if (o->arg != Arg::Flag && !inline_value) {
      if (i + 1 >= args.size()) throw ZenityUsageError(kZenityNotAvailable);
      // The next argument is taken unseen: "--text --info" sets the text to "--info" and names no
      // dialog. Moving `i` on keeps it from being read again as an option.
      value = args[++i];
    }
    int number = 0;
    // Tested before `set`, so an unreadable number never reaches the request.
    if (o->arg == Arg::Int && !glib_int(value, number)) throw ZenityUsageError(kZenityNotAvailable);
    // For an option given twice the last single value wins, while lists such as `columns` and
    // `fields` grow in the order given.
    o->set(r, value, number);
    given.push_back(o);
  }
  // These need no dialog, so they skip the checks below. `kind` is still None here even if one was
  // given, so a caller has to look at these three first.
  if (r.help || r.version || r.about) return r;
  for (ZenityKind k : kinds) {
    // The same kind twice is accepted; only a different one is refused.
    if (r.kind != K::None && r.kind != k)
      throw ZenityUsageError("Two or more dialog options specified");
    r.kind = k;
  }
  if (r.kind == K::None)
    throw ZenityUsageError("You must specify a dialog type. See 'zenity --help' for details");
  // The first misfit in command line order is the one named. With --calendar and --column=A the
  // option's bit is 64 and the kind's is 2, they share none, and "--column is not supported for
  // this dialog" is thrown.
  for (const ZenityOption* o : given)
    if (o->kinds != kAll && !(o->kinds & bit(r.kind)))
      throw ZenityUsageError("--" + std::string(o->name) + " is not supported for this dialog");
  return r;
}

// `which` is the argument with its dashes, as parse_zenity stores it in `help`.
std::string zenity_help(std::string_view which) {
  std::string out =
      "Usage:\n  vlmsg zenity [OPTION…]\n\n"
      "Shows zenity's dialogs as boxes of this tool, with zenity's options, output and exit\n"
      "statuses (0 OK, 1 Cancel, 5 timeout, 255 error). docs/zenity.md lists every option.\n\n"
      "Application Options:\n";
  for (const KindOption& k : kKindOptions) out += "  --" + std::string(k.name) + "\n";
  // Anything but plain --help adds the whole option table; --help-KIND is not narrowed to its
  // dialog.
  if (which != "--help") {
    out += "\nOptions:\n";
    for (const ZenityOption& o : kOptions)
      out += "  --" + std::string(o.name) + (o.arg == Arg::Flag ? "" : "=VALUE") + "\n";
  }
  return out;
}

}  // namespace vlcli
