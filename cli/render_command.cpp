// vlmsg gallery and vlmsg render: the library's controls drawn to PNG files without a display.
// Both always use the headless host: nothing is shown, and the pictures are the controls' own
// pixels.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "host/headless/headless_host.h"
#include "host/scale.h"
#include "render_args.h"
#include "render_controls.h"
#include "render_gallery.h"
#include "tool_words.h"

namespace vlcli {

namespace {

// Plain text, not built from kRenderOptions: a new option needs an entry in the table, a reader in
// sample_from and a paragraph here. The default sizes are written out too, while
// render_controls.cpp computes the button's size and the text field's height from the font.
constexpr std::string_view kRenderHelp =
    "Usage: vlmsg render button|check|option|text [OPTIONS] --out FILE.png\n"
    "\n"
    "Renders one control alone at its own size: a check box or an option button 13 x 13\n"
    "pixels, a push button or a text field at --size.\n"
    "\n"
    "Options:\n"
    "  --out FILE.png       the picture to write (required)\n"
    "  --size WxH           size in pixels of a button (default: the size a box gives its\n"
    "                       buttons, 72x22) or a text field (default 100x17); a check box\n"
    "                       and an option button keep 13x13 whatever it says\n"
    "  --scheme S           blue, silver, olive or a ColorStyle number (default blue);\n"
    "                       the check box and the option button have one look in all schemes\n"
    "  --look L             normal, hot, pressed, pressed-away, space or disabled (default\n"
    "                       normal); a text field knows normal and disabled only\n"
    "  --focus              the control has the keyboard focus (the button's focus frame; a\n"
    "                       text field selects its text; the glyphs show no focus mark)\n"
    "  --default            the button is the box's default button\n"
    "  --value V            check box 0, 1 or 2; option button 0 or 1; text field its text\n"
    "                       (default: unchecked, not set, \"Text\")\n"
    "  --caption TEXT       the button's caption, \"&\" before the access key (default OK)\n"
    "  --fore-color C       caption or text colour (default black)\n"
    "  --back-color C       the background where the control shows it: around a glyph, the\n"
    "                       text field's, the box's behind a button's corners (default the\n"
    "                       button face &H8000000F; white for a text field)\n"
    "  --corner-color C     the button's corner pixels (default: --back-color)\n"
    "  --scale N            each pixel as an N x N square, 1 to 4 (default: VL_SCALE or\n"
    "                       GDK_SCALE when set, else 1), as on a HiDPI screen\n"
    "  -h, --help           print this help\n"
    "\n"
    "Colours are #RRGGBB or a &HBBGGRR number (&H743C00, &H8000000F for a system colour).\n"
    "Exit status: 0 written, 1 the file could not be written, 2 bad usage.\n";

constexpr std::string_view kGalleryHelp =
    "Usage: vlmsg gallery --out FILE.png\n"
    "\n"
    "Renders every control in every scheme and look on one labelled sheet: a row per\n"
    "control and look (push button, check box with the values 0, 1 and 2, option button\n"
    "not set and set, text field), a column per scheme (blue, silver, olive).\n"
    "\n"
    "Options:\n"
    "  --out FILE.png       the picture to write (required)\n"
    "  --scale N            each pixel as an N x N square, 1 to 4 (default: VL_SCALE or\n"
    "                       GDK_SCALE when set, else 1)\n"
    "  -h, --help           print this help\n"
    "\n"
    "Exit status: 0 written, 1 the file could not be written, 2 bad usage.\n";

// The options of a command: those that take a value and those that stand alone.
struct OptionSpec {
  // Compared whole and with its dashes, so a shortened option such as "--cap" is unknown.
  std::string_view name;
  bool takes_value;
};
// --help and -h have no entry because parse_args handles them before it looks at the table.
constexpr OptionSpec kRenderOptions[] = {
    {"--out", true},        {"--size", true},       {"--scheme", true},       {"--look", true},
    {"--focus", false},     {"--default", false},   {"--value", true},        {"--caption", true},
    {"--fore-color", true}, {"--back-color", true}, {"--corner-color", true}, {"--scale", true},
};
constexpr OptionSpec kGalleryOptions[] = {{"--out", true}, {"--scale", true}};

struct ParsedArgs {
  // std::less<> lets has() and get() search by string_view without building a string first.
  std::map<std::string, std::string, std::less<>> options;  // the last value of each
  std::vector<std::string> positional;
  bool help = false;
  bool has(std::string_view name) const { return options.find(name) != options.end(); }
  std::optional<std::string> get(std::string_view name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
};

// N is deduced from the table passed in, so both commands share this parser. It checks only names
// and the presence of values; what a value means is left to sample_from, required_out and
// scale_of. A mistake is thrown as UsageError, which the commands turn into a message and
// kExitUsage.
template <std::size_t N>
ParsedArgs parse_args(const Args& args, const OptionSpec (&specs)[N]) {
  ParsedArgs out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Parsing goes on after this, so an unknown option later on the line is still an error and the
    // help is not printed. A --help that follows an option with a value is taken as that value:
    // "--caption --help" captions the button "--help".
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    // An empty argument and a lone "-" are positional; anything longer that begins with a dash
    // must be a known option.
    if (a.size() < 2 || a[0] != '-') {
      out.positional.push_back(a);
      continue;
    }
    const auto eq = a.find('=');
    // Without "=" the position is npos and substr gives the whole argument. Only the first "="
    // splits: "--value=a=b" has the name "--value" and the value "a=b".
    const std::string name = a.substr(0, eq);
    const OptionSpec* option = nullptr;
    for (const OptionSpec& s : specs)
      if (s.name == name) option = &s;
    if (!option) throw UsageError("unknown option '" + name + "'");
    if (!option->takes_value) {
      if (eq != std::string::npos) throw UsageError(name + " takes no value");
      // A flag is stored with an empty value; its presence in the map is what has() reports.
      out.options[name] = "";
    } else if (eq != std::string::npos) {
      // "--out=" is accepted here with an empty value, which required_out then refuses.
      out.options[name] = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it starts with, so a value may begin with a dash. The
      // increment keeps the loop from reading it again as an option.
      out.options[name] = args[++i];
    } else {
      throw UsageError(name + " needs a value");
    }
  }
  return out;
}

// --scale N, else the display scale the environment asks for (VL_SCALE, GDK_SCALE), else 1.
// A scale is a number from 1 to 4 in steps of a quarter (1.5, 1.75).
double scale_of(const ParsedArgs& p) {
  auto v = p.get("--scale");
  // The environment's scale is not refused like a bad --scale; one below 1 is raised to 1.
  if (!v) return std::max(1.0, vl::host::scale_from_environment());
  const std::string text = *v;
  double n = 0;
  const char* const last = text.data() + text.size();
  // from_chars takes a point as the decimal separator whatever number format main.cpp has set with
  // setlocale. It stops at the first character it cannot use, so "2x" reads as 2 and is refused
  // because end is not last.
  const auto [end, ec] = std::from_chars(text.data(), last, n);
  const bool number = !text.empty() && ec == std::errc() && end == last;
  // The range is tested in the negated form so that "nan", which from_chars can read, fails as
  // well: each comparison with it is false. The last condition wants a whole number of quarters,
  // so 1.75 passes as seven quarters and 1.3 is refused.
  if (!number || !(n >= 1 && n <= vl::host::kMaxDisplayScale) ||
      n * vl::kDeviceQuarters != std::floor(n * vl::kDeviceQuarters))
    throw UsageError("--scale: " + quoted(text) +
                     " is no scale; give a number from 1 to 4 in steps of 0.25 (1.5, 2)");
  return n;
}

std::string required_out(const ParsedArgs& p) {
  auto out = p.get("--out");
  if (!out) throw UsageError("--out FILE.png is required");
  if (out->empty()) throw UsageError("--out: the file name is empty");
  return *out;
}

// Options that only one kind of control has.
void refuse_for(const ParsedArgs& p, ControlKind kind, std::string_view option,
                std::string_view whose) {
  if (p.has(option))
    throw UsageError(std::string(option) + " applies to " + std::string(whose) +
                     " only, not to a " + std::string(kind_name(kind)));
}

// Turns the parsed options into a sample. The kind is settled first because the later checks
// depend on it. Options not given leave the defaults of ControlSample, and an empty size or colour
// there lets the renderer choose the kind's own.
ControlSample sample_from(const ParsedArgs& p) {
  if (p.positional.empty()) throw UsageError("which control? give button, check, option or text");
  if (p.positional.size() > 1)
    throw UsageError("one control at a time: '" + p.positional[1] + "' is one too many");
  const auto kind = parse_kind(p.positional[0]);
  if (!kind)
    throw UsageError("'" + p.positional[0] + "' is no control; give button, check, option or text");
  ControlSample s;
  s.kind = *kind;
  if (*kind != ControlKind::Button) {
    refuse_for(p, *kind, "--default", "a button");
    refuse_for(p, *kind, "--caption", "a button");
    refuse_for(p, *kind, "--corner-color", "a button");
  }
  // --back-color is not refused for any kind, since the glyphs show it around themselves.
  if (*kind == ControlKind::Check || *kind == ControlKind::Option)
    refuse_for(p, *kind, "--fore-color", "a button or a text field");
  // Width and height are set together or not at all, which render_glyph relies on when it tests
  // both. A check box or an option button accepts the option too, and keeps its own size.
  if (auto v = p.get("--size")) {
    const PixelSize size = parse_size(*v);
    s.width = size.width;
    s.height = size.height;
  }
  if (auto v = p.get("--scheme")) s.scheme = parse_scheme(*v);
  if (auto v = p.get("--look")) s.look = parse_look(*v);
  // Runs without --look as well; the default look, normal, is one that all kinds have.
  if (!kind_has_look(*kind, s.look))
    throw UsageError("--look: a text field has no look '" + std::string(vl::look_name(s.look)) +
                     "'; give normal or disabled");
  s.focus = p.has("--focus");
  s.is_default = p.has("--default");
  if (auto v = p.get("--value")) {
    switch (*kind) {
      case ControlKind::Button:
        throw UsageError("--value: a button has no value; give its text with --caption");
      case ControlKind::Check: s.check_value = parse_check_value(*v); break;
      case ControlKind::Option: s.option_value = parse_option_value(*v); break;
      case ControlKind::Text: s.text = *v; break;
    }
  }
  if (auto v = p.get("--caption")) s.caption = *v;
  if (auto v = p.get("--fore-color")) s.fore_color = parse_color("--fore-color", *v);
  if (auto v = p.get("--back-color")) s.back_color = parse_color("--back-color", *v);
  if (auto v = p.get("--corner-color")) s.corner_color = parse_color("--corner-color", *v);
  return s;
}

// The controls are drawn by the headless host whatever the environment says: no window opens.
void use_headless_host() {
  vl::host::choose_backend("headless");
  vl::host::host();
  // pass_on_reports reads the records through headless() without testing it, so a headless host
  // must be in place before a command draws. This installs one if the choice above did not lead to
  // it.
  if (!vl::host::headless()) vl::host::set_host(std::make_unique<vl::host::HeadlessHost>());
}

// The error number is a parameter because calls made between the failure and this message, such as
// fclose or remove, may change errno.
void cannot_write(std::string_view command, const std::string& path, int error) {
  std::fprintf(stderr, "vlmsg %.*s: cannot write '%s': %s\n", int(command.size()), command.data(),
               path.c_str(), std::strerror(error));
}

// Writes the picture and tells why when it cannot. A file that this call created is removed
// again when the writing fails; an existing one (or a device) is never removed.
bool write_picture(std::string_view command, const vl::Picture& picture, const std::string& path) {
  // Encoded before the file is opened, so an exception from the encoder leaves the disk as it was.
  const std::vector<std::uint8_t> bytes = vl::encode_png(picture);
  bool created = true;
  // The "x" makes fopen fail with EEXIST when the path exists, which shows in one step whether
  // this call made the file. A separate test beforehand could be out of date by the time of the
  // opening.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (!file && errno == EEXIST) {
    created = false;
    // Opening with "wb" empties an existing regular file at once, before the first byte is
    // written.
    file = std::fopen(path.c_str(), "wb");
  }
  if (!file) {
    cannot_write(command, path, errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved before fclose can overwrite it; it is used only when the write failed.
  int error = errno;
  // fwrite may leave bytes in the stream's buffer, so a full disk can show up only when fclose
  // flushes them. Success therefore needs both results, and the first failure is the one told.
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) error = errno;
  if (written && closed) return true;
  if (created) std::remove(path.c_str());
  cannot_write(command, path, error);
  return false;
}

// A control that fails while it paints reports it through the library's error handler, which
// the headless host records instead of showing; the picture shows what was drawn. A control
// repaints once for each property it is given, so one fault is usually reported several times:
// each report is passed on once.
void pass_on_reports(std::string_view command) {
  // Compared by the text as reported, before the line ends are changed below; the order of first
  // appearance is kept.
  std::vector<std::string> seen;
  for (const vl::host::MsgBoxRecord& r : vl::host::headless()->message_boxes()) {
    if (std::find(seen.begin(), seen.end(), r.text) != seen.end()) continue;
    seen.push_back(r.text);
    std::string text = r.text;
    // Turns "a\r\nb" into "a", a line feed and two spaces before "b", so further lines align with
    // the first one under the warning. Each pass removes one "\r", so the loop ends.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
      text.replace(at, 2, "\n  ");
    std::fprintf(stderr,
                 "vlmsg %.*s: warning: the control reported an error while painting:\n  %s\n",
                 int(command.size()), command.data(), text.c_str());
  }
}

int usage_error(std::string_view command, const UsageError& e) {
  const std::string run =
      tool_line("Run 'vlmsg " + std::string(command) + " --help' for the options.");
  std::fprintf(stderr, "vlmsg %.*s: %s\n%s\n", int(command.size()), command.data(),
               tool_line(e.what()).c_str(), run.c_str());
  return kExitUsage;
}

}  // namespace

// Everything the user can get wrong is checked inside the try, before a host is chosen or a file
// touched. Other exceptions, such as those from drawing, leave this function and are reported by
// run in main.cpp with kExitNotShown.
int cmd_render(const Args& args) {
  constexpr std::string_view kCommand = "render";
  ControlSample sample;
  std::string out;
  double scale = 1;
  try {
    const ParsedArgs p = parse_args(args, kRenderOptions);
    // Tested before sample_from and required_out, so that help needs neither a control nor --out.
    if (p.help) {
      std::fwrite(kRenderHelp.data(), 1, kRenderHelp.size(), stdout);
      return kExitOk;
    }
    sample = sample_from(p);
    out = required_out(p);
    scale = scale_of(p);
  } catch (const UsageError& e) {
    return usage_error(kCommand, e);
  }
  use_headless_host();
  // Must have a name: an unnamed temporary would be destroyed at the end of this statement, before
  // render_control draws.
  const vl::DeviceScaleScope device(scale);
  const vl::Picture picture = render_control(sample);
  // Reports are warnings on standard error and do not change the status, which depends only on
  // whether the picture was written.
  pass_on_reports(kCommand);
  return write_picture(kCommand, picture, out) ? kExitOk : kExitNotShown;
}

// Same course as cmd_render, but with no control to choose: the sheet is fixed, and only the file
// and the scale can be given.
int cmd_gallery(const Args& args) {
  constexpr std::string_view kCommand = "gallery";
  std::string out;
  double scale = 1;
  try {
    const ParsedArgs p = parse_args(args, kGalleryOptions);
    if (p.help) {
      std::fwrite(kGalleryHelp.data(), 1, kGalleryHelp.size(), stdout);
      return kExitOk;
    }
    // The parser collects positional arguments for both commands; this one has no use for them, so
    // "gallery button" is refused instead of ignored.
    if (!p.positional.empty()) throw UsageError("unexpected argument '" + p.positional[0] + "'");
    out = required_out(p);
    scale = scale_of(p);
  } catch (const UsageError& e) {
    return usage_error(kCommand, e);
  }
  use_headless_host();
  const vl::DeviceScaleScope device(scale);
  const vl::Picture picture = render_gallery();
  pass_on_reports(kCommand);
  return write_picture(kCommand, picture, out) ? kExitOk : kExitNotShown;
}

}  // namespace vlcli
