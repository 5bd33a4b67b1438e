// The table of `vlmsg show`'s options and what is made from it: the help text and the shell
// completion scripts.
#include "show_options.h"

#include <vector>

namespace vlcli {

namespace {

using G = OptionGroup;

// The words are separated by blanks because bash's compgen -W, fish's -a and zsh's parenthesised
// list can take such a string as it stands. The raw number that the help also allows cannot be
// listed, so completion offers the names alone.
constexpr std::string_view kButtonSets =
    "ok okcancel cancelretryignore yesnocancel yesno retrycancel";
// Shared by --default and --escape, so both complete to the same three words.
constexpr std::string_view kPositions = "first second third";

// In the order of the help; the completion scripts list them in the same order.
constexpr ShowOption kOptions[] = {
    {.opt = Opt::Help, .name = "--help", .group = G::General, .summary = "print the options"},
    // The box.
    {.opt = Opt::Text,
     .name = "--text",
     .value = "TEXT",
     .group = G::Box,
     .help = "message with markup; a lone LF becomes CR LF",
     .summary = "the message, with markup"},
    {.opt = Opt::TextFile,
     .name = "--text-file",
     .value = "FILE",
     .group = G::Box,
     .help = "the message from a file ('-' standard input); the file's last line\n"
             "end is not part of the text",
     .summary = "the message from a file",
     .files = "*"},
    {.opt = Opt::Title,
     .name = "--title",
     .value = "TEXT",
     .group = G::Box,
     .help = "window caption (default \"Vorlane\"); the box is as wide as it needs",
     .summary = "the caption"},
    {.opt = Opt::Buttons,
     .name = "--buttons",
     .value = "SET",
     .group = G::Box,
     .help = "ok|okcancel|cancelretryignore|yesnocancel|yesno|retrycancel|N",
     .summary = "the button set",
     .words = kButtonSets},
    {.opt = Opt::Default,
     .name = "--default",
     .value = "WHICH",
     .group = G::Box,
     .help = "first|second|third|N   (0, 256, 512 or the raw value)",
     .summary = "the button Enter presses",
     .words = kPositions},
    {.opt = Opt::Escape,
     .name = "--escape",
     .value = "WHICH",
     .group = G::Box,
     .help = "first|second|third|N   (default: the cancelling button, OK in an\n"
             "ok box, Abbrechen/Cancel, else Nein/No)",
     .summary = "the button Esc presses",
     .words = kPositions},
    {.opt = Opt::Captions,
     .name = "--captions",
     .value = "WHICH",
     .group = G::Box,
     .help = "auto|de|en|\"A|B|C\": the locale's language (the default), German,\n"
             "English, or own captions in order ('&' marks the access key)",
     .summary = "the captions of the buttons (or \"A|B|C\")",
     .words = "auto de en"},
    {.opt = Opt::Timeout,
     .name = "--timeout",
     .value = "SECONDS[:BUTTON]",
     .group = G::Box,
     .help = "after SECONDS press BUTTON (first|second|third or a caption;\n"
             "default the default button); the seconds left show on it",
     .summary = "press a button after some seconds"},
    {.opt = Opt::NoMarkup,
     .name = "--no-markup",
     .group = G::Box,
     .help = "show the text as it is: no tag is read",
     .summary = "show the text as it is"},
    {.opt = Opt::Strict,
     .name = "--strict",
     .group = G::Box,
     .help = "a markup mistake (printed on standard error as always) is bad\n"
             "usage: no box is shown, exit 2 ('vlmsg check' lists them alone)",
     .summary = "markup mistakes are bad usage, no box"},
    {.opt = Opt::Focus,
     .name = "--focus",
     .value = "WHAT",
     .group = G::Box,
     .help = "default|first-field|NAME: what has the keyboard focus when the\n"
             "box opens (default: the first text field, else the default button)",
     .summary = "what has the focus when the box opens",
     .words = "default first-field"},
    {.opt = Opt::Width,
     .name = "--width",
     .value = "PIXELS",
     .group = G::Box,
     .help = "wrap lines at this client width instead of the screen's",
     .summary = "wrap lines at this client width"},
    {.opt = Opt::Icon,
     .name = "--icon",
     .value = "ICON",
     .group = G::Box,
     .help = "none|critical|question|exclamation|information|FILE (an own picture)",
     .summary = "a built-in icon or a picture file",
     .words = "none critical question exclamation information",
     .files = "*"},
    {.opt = Opt::Scheme,
     .name = "--scheme",
     .value = "SCHEME",
     .group = G::Box,
     .help = "blue|silver|olive|N",
     .summary = "the colour scheme",
     .words = "blue silver olive"},
    {.opt = Opt::Font,
     .name = "--font",
     .value = "\"NAME SIZE\"",
     .group = G::Box,
     .help = "e.g. \"Tahoma 8.25\", \"Verdana 9.75 bold\"",
     .summary = "font name and size"},
    {.opt = Opt::Fore,
     .name = "--fore-color",
     .value = "COLOUR",
     .group = G::Box,
     .help = "#RRGGBB or a raw &HBBGGRR number",
     .summary = "text colour"},
    {.opt = Opt::Back,
     .name = "--back-color",
     .value = "COLOUR",
     .group = G::Box,
     .help = "#RRGGBB or a raw &HBBGGRR number",
     .summary = "background colour"},
    {.opt = Opt::Sound,
     .name = "--sound",
     .value = "FILE",
     .group = G::Box,
     .help = "play this wave file instead of the built-in sound",
     .summary = "a wave file instead of the built-in sound",
     .files = "*"},
    {.opt = Opt::NoSound,
     .name = "--no-sound",
     .group = G::Box,
     .help = "play no sound",
     .summary = "no sound at all"},
    {.opt = Opt::NoClose,
     .name = "--no-close",
     .group = G::Box,
     .help = "the title bar's close button does not close the box",
     .summary = "the close button does not close the box"},
    {.opt = Opt::Attach,
     .name = "--attach",
     .value = "WINDOWID",
     .group = G::Box,
     .help = "the box belongs to this window (an X11 id, decimal or 0x hex):\n"
             "it stays above it, centred over it",
     .summary = "the window the box belongs to (X11 id)"},
    {.opt = Opt::Properties,
     .name = "--properties",
     .value = "FILE.json",
     .group = G::Box,
     .help = "start from a stored control",
     .summary = "start from a stored control",
     .files = "*.json"},
    {.opt = Opt::Control,
     .name = "--control",
     .value = "NAME",
     .group = G::Box,
     .help = "which control of that file (default: the first)",
     .summary = "the control of the property file"},
    {.opt = Opt::CloseOn,
     .name = "--close-on",
     .value = "NAME=VALUE:RESULT",
     .group = G::Box,
     .help = "when counter NAME reports VALUE, close the box with RESULT\n"
             "(a number or ok|cancel|abort|retry|ignore|yes|no); repeatable",
     .summary = "close when a counter reports a value",
     .repeatable = true},
    // Where the box is shown.
    {.opt = Opt::Tty,
     .name = "--tty",
     .group = G::Where,
     .help = "in the terminal even when a display is there",
     .summary = "the box in the terminal"},
    // Driving.
    {.opt = Opt::Headless,
     .name = "--headless",
     .group = G::Driving,
     .help = "no window even when a display is there",
     .summary = "the virtual screen"},
    {.opt = Opt::Screen,
     .name = "--screen",
     .value = "WxH",
     .group = G::Driving,
     .help = "size of the virtual screen (default 1024x768)",
     .summary = "size of the virtual screen (WxH)"},
    {.opt = Opt::Input,
     .name = "--input",
     .value = "SCRIPT",
     .group = G::Driving,
     .help = "input commands separated by newlines or ';'",
     .summary = "input commands"},
    {.opt = Opt::InputFile,
     .name = "--input-file",
     .value = "FILE",
     .group = G::Driving,
     .help = "the input script from a file ('-' standard input)\n"
             "commands: wait MS | move X Y | press [left|right|middle] [X Y]\n"
             "| release [left|right|middle] | click TARGET | key KEY | type TEXT\n"
             "| wheel up|down [N] | close | render FILE.png\n"
             "TARGET: CB1 CB2 CB3 check:NAME option:NAME text:NAME (#k: k-th) | X Y\n",
     .summary = "input commands from a file",
     .files = "*"},
    {.opt = Opt::Listen,
     .name = "--listen",
     .group = G::Driving,
     .help = "read commands from standard input while the box is open:\n"
             "close RESULT | set NAME VALUE | counter NAME VALUE",
     .summary = "read commands from standard input while the box is open"},
    // Output.
    {.opt = Opt::Output,
     .name = "--output",
     .value = "FORMAT",
     .group = G::Output,
     .help = "json (the default) | text: the closing button's caption, then one\n"
             "name=value line per element (booleans 1/0) | none",
     .summary = "what is printed",
     .words = "json text none"},
    {.opt = Opt::Events,
     .name = "--events",
     .value = "jsonl",
     .group = G::Output,
     .help = "print every event as one JSON line the moment it happens",
     .summary = "print every event as it happens",
     .words = "jsonl"},
    {.opt = Opt::Render,
     .name = "--render",
     .value = "FILE.png",
     .group = G::Output,
     .help = "write the composed box (frame and client area)",
     .summary = "write the composed box to a PNG file",
     .files = "*.png"},
    {.opt = Opt::Layout,
     .name = "--layout",
     .group = G::Output,
     .help = "add the layout of the box to the JSON",
     .summary = "add the layout object"},
    {.opt = Opt::ExitResult,
     .name = "--exit-result",
     .group = G::Output,
     .help = "exit with the number Show returned",
     .summary = "exit with the result of the box"},
    {.opt = Opt::ExitCodes,
     .name = "--exit-codes",
     .value = "zenity",
     .group = G::Output,
     .help = "exit 0 for OK/Yes, 1 for Cancel/No/the title bar, 5 for a timeout",
     .summary = "exit statuses of another tool",
     .words = "zenity"},
};

// The help around the options: its head and what stands before each group.
constexpr std::string_view kHelpHead = R"(Usage: vlmsg [show] [OPTIONS]

Shows one message box and prints what happened (one JSON object, or see --output).

Examples:
  vlmsg --buttons yesno --text "Alle Dateien löschen?" --output text
  vlmsg --buttons okcancel --timeout 10:cancel --text "Weiter?" --exit-codes zenity
  vlmsg --headless --text "Name: <Obj Text Name='n' Value='' Width='100' Height='0' Align='0'>" \
        --input "click text:n; type Anna; key Enter"
)";
// A group and the text printed above its options. The text brings its own line breaks: the leading
// one makes the blank line between groups, the last one ends the heading.
struct GroupHead {
  OptionGroup group;
  std::string_view text;
};
// The order of these rows is the order of the groups in the help, whatever the order in kOptions.
// An option whose group has no row here is not printed by show_help. That holds for --help, the
// one entry of G::General, which still takes part in lookup and completion. A new OptionGroup
// needs a row here for its options to appear.
constexpr GroupHead kGroupHeads[] = {
    {G::Box, "\nThe box:\n"},
    {G::Where,
     "\nWhere the box is shown: a window when a display is there, else the terminal (the box "
     "is\ndrawn on /dev/tty, so answer=$(vlmsg ...) captures the JSON), else nowhere (exit "
     "3).\n"},
    {G::Driving, "\nDriving (headless back end):\n"},
    {G::Output, "\nOutput:\n"},
};
constexpr std::string_view kHelpTail =
    "\nExit status: 0 shown and closed, 1 the box could not be shown, 2 bad usage,\n"
    "3 the input script ended with the box still open.\n";

// Counted from 0, so 26 characters stand before a description, the two leading blanks of the
// option's head included.
constexpr std::size_t kHelpColumn = 26;  // where the descriptions start

// Cuts s at each `at` and keeps empty pieces, so n separators give n + 1 pieces: "a\n" becomes "a"
// and "", and an empty s becomes one empty piece. The pieces are views into s, whose characters
// must outlive the result.
std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> out;
  // The loop has no condition of its own; it ends by the return after the last piece, which is the
  // one with no separator behind it.
  for (std::size_t start = 0;;) {
    const std::size_t end = s.find(at, start);
    // Without a further separator, npos goes to substr as the length, which means the rest of s.
    // Subtracting start from it would be meaningless, hence the case distinction.
    out.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return out;
    // When the separator is the last character, start now equals s.size(). substr accepts that
    // position and gives the empty last piece instead of throwing.
    start = end + 1;
  }
}

// Lays out one entry of the help: name and value placeholder on the left, description from
// kHelpColumn on. "  --properties FILE.json" has 24 characters and just fits with two blanks after
// it; "  --close-on NAME=VALUE:RESULT" has 30, so its description starts on the next line.
std::string option_help(const ShowOption& o) {
  std::string head = "  " + std::string(o.name);
  if (!o.value.empty()) head += " " + std::string(o.value);
  // A head too long for the column puts its description on the next line.
  std::string out = head.size() + 2 <= kHelpColumn ? head : head + "\n";
  // True while the next description line still shares its line with the head. The condition must
  // stay the same as the one above: kHelpColumn - head.size() below is unsigned and would wrap
  // round to a huge count for a head longer than the column.
  bool first = head.size() + 2 <= kHelpColumn;
  for (std::string_view line : split(o.help, '\n')) {
    // An empty piece gets no padding, so no line consists of blanks alone. The help of
    // --input-file ends in a line break on purpose of layout: its empty last piece becomes a blank
    // line after the list of commands.
    if (line.empty()) {
      out += "\n";
    } else {
      // For "  --tty", 7 characters long, the first line gets 19 blanks. Continuation lines, and a
      // description moved below its head, get the full 26.
      out += first ? std::string(kHelpColumn - head.size(), ' ') : std::string(kHelpColumn, ' ');
      out += std::string(line) + "\n";
    }
    first = false;
  }
  return out;
}

// The names of the options, separated by blanks.
std::string option_names() {
  std::string out;
  // An empty out marks the first name, which gets no blank before it. The short form -h is not in
  // the table, so completion does not offer it.
  for (const ShowOption& o : kOptions) out += (out.empty() ? "" : " ") + std::string(o.name);
  return out;
}

// Joins the command names with blanks. With box_commands false, show and sample are left out, the
// two commands that take the options of a box; fish_script uses that shorter list to tell where
// those options do not belong.
std::string command_names(std::span<const CommandSummary> commands, bool box_commands) {
  std::string out;
  for (const CommandSummary& c : commands) {
    const bool box = c.name == "show" || c.name == "sample";
    if (box_commands || !box) out += (out.empty() ? "" : " ") + std::string(c.name);
  }
  return out;
}

// The quoted text for a shell's single quotes.
std::string single_quoted(std::string_view s) {
  // Nothing can be escaped inside a POSIX shell's single quotes, so a quote in the text closes the
  // string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Writes one bash function. The table supplies two parts of it: the list of option names, and a
// case arm for each option whose value can be completed, chosen by the word before the cursor.
std::string bash_script(std::span<const CommandSummary> commands) {
  std::string values;
  for (const ShowOption& o : kOptions) {
    // Flags and options with a free value, such as --title, get no arm. After them the script goes
    // on to the choice by command further down.
    if (o.words.empty() && o.files.empty()) continue;
    // For --output the finished arm reads: --output) COMPREPLY=($(compgen -W "json text none" --
    // "$cur")); return ;;
    values += "    " + std::string(o.name) + ") COMPREPLY=(";
    // The words land between double quotes in the script without escaping, so the table must not
    // hold a double quote, a dollar sign, a backquote or a backslash in them.
    if (!o.words.empty()) values += "$(compgen -W \"" + std::string(o.words) + "\" -- \"$cur\")";
    // An option with both words and files, such as --icon, puts two compgen calls into the same
    // array, so built-in names and paths are offered together. The pattern in o.files is not used
    // here: bash offers all file names, also for *.json.
    if (!o.files.empty())
      values += std::string(o.words.empty() ? "" : " ") + "$(compgen -f -- \"$cur\")";
    // The return keeps the code after the case from replacing the value's candidates with commands
    // or option names.
    values += "); return ;;\n";
  }
  // The fallback sets the same four variables by hand where the bash-completion package's
  // _init_completion is not available. Word 1 is a command, or an option when it starts with a
  // dash, since show may be left out. For the same reason a first word with a dash counts as show
  // later on: in "vlmsg --tty --w" the second option is completed too.
  return "# bash completion for vlmsg (made by 'vlmsg completion bash' from its option table)\n"
         "_vlmsg() {\n"
         "  local cur prev words cword\n"
         "  _init_completion 2>/dev/null || {\n"
         "    cur=\"${COMP_WORDS[COMP_CWORD]}\"; prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "    words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD\n"
         "  }\n"
         "  local commands=\"" +
         command_names(commands, true) +
         "\"\n"
         "  local show_opts=\"" +
         option_names() +
         "\"\n"
         "  case \"$prev\" in\n" +
         values +
         "    completion) COMPREPLY=($(compgen -W \"bash zsh fish\" -- \"$cur\")); return ;;\n"
         "  esac\n"
         "  local cmd=\"${words[1]}\"\n"
         "  if [[ $cword -eq 1 && \"$cur\" != -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
         "  elif [[ $cword -eq 1 ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$show_opts --version\" -- \"$cur\"))\n"
         "  elif [[ \"$cmd\" == \"show\" || \"$cmd\" == \"sample\" || \"$cmd\" == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$show_opts\" -- \"$cur\"))\n"
         "  elif [[ \"$cur\" == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"--help\" -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "complete -F _vlmsg vlmsg\n";
}

// Unlike the bash and zsh scripts this defines no function: it is a series of complete rules, each
// with the condition under which fish applies it.
std::string fish_script(std::span<const CommandSummary> commands) {
  // The unquoted names make vlmsg_commands a fish list, which the double quotes of the conditions
  // join again with blanks. The bare -f rule turns file names off for vlmsg; options that take a
  // file turn them on again with -F.
  std::string out =
      "# fish completion for vlmsg (made by 'vlmsg completion fish' from its option table)\n"
      "set -l vlmsg_commands " +
      command_names(commands, true) +
      "\n"
      "complete -c vlmsg -f\n"
      "complete -c vlmsg -n \"not __fish_seen_subcommand_from $vlmsg_commands\" -l version -d "
      "'print the version'\n";
  // Commands are offered until one of them is on the line. Their summaries come from the caller
  // and may hold quotes, hence single_quoted.
  for (const CommandSummary& c : commands)
    out += "complete -c vlmsg -n \"not __fish_seen_subcommand_from $vlmsg_commands\" -a " +
           std::string(c.name) + " -d " + single_quoted(c.summary) + "\n";
  // The condition in box names the commands other than show and sample, so it holds after those
  // two and also when no command was given. Fish expands $box while it reads the script, so the
  // local variable need not exist later.
  out +=
      "complete -c vlmsg -n \"__fish_seen_subcommand_from completion\" -a 'bash zsh fish'\n"
      "complete -c vlmsg -l help -d 'print the options'\n"
      "\n"
      "# The options of a box: after show or sample, or first on the line (show is the default "
      "command).\n"
      "set -l box \"not __fish_seen_subcommand_from " +
      command_names(commands, false) + "\"\n";
  for (const ShowOption& o : kOptions) {
    // The rules above already offer --help without a condition, for all commands; a second rule
    // from the table would describe it twice.
    if (o.opt == Opt::Help) continue;
    // fish wants a long option without its dashes: --text-file becomes text-file. This relies on
    // every name in the table starting with two dashes.
    out += "complete -c vlmsg -n $box -l " + std::string(o.name.substr(2));
    // -r says that a value must follow and -F allows file names for it; -x asks for a value but
    // offers no files. Files are tested first so that --icon, which has words as well, keeps its
    // paths. A flag gets neither.
    if (!o.files.empty()) out += " -r -F";
    else if (!o.value.empty()) out += " -x";
    if (!o.words.empty()) out += " -a " + single_quoted(o.words);
    out += " -d " + single_quoted(o.summary) + "\n";
  }
  return out;
}

// A text for zsh's _arguments: ':' separates its fields, so one inside a text is escaped.
std::string zsh_escaped(std::string_view s) {
  // The placeholder SECONDS[:BUTTON] becomes SECONDS[\:BUTTON]; unescaped, zsh would take the rest
  // of it for the action that completes the value.
  std::string out;
  for (char c : s) out += c == ':' ? std::string("\\:") : std::string(1, c);
  return out;
}

// Turns each table row into one specification for zsh's _arguments and each command into a line
// for _describe, then sets both into a fixed frame of two functions.
std::string zsh_script(std::span<const CommandSummary> commands) {
  std::string arguments;
  for (const ShowOption& o : kOptions) {
    // zsh stops offering an option once it is on the line; the leading star lifts that for an
    // option that may be repeated, here --close-on.
    std::string argument = (o.repeatable ? "*" : "") + std::string(o.name);
    // A flag is its name and its summary in brackets: --tty[the box in the terminal]. A closing
    // bracket in a summary would end that field early.
    if (o.value.empty()) {
      argument += "[" + std::string(o.summary) + "]";
    } else {
      // The equals sign lets zsh accept the value in the next word or after "=". Then follow
      // placeholder and action, as in --events=[print every event as it happens]:jsonl:(jsonl).
      // For a free value such as that of --title the action stays empty: zsh shows the placeholder
      // but has nothing to offer.
      argument += "=[" + std::string(o.summary) + "]:" + zsh_escaped(o.value) + ":";
      // "*" means any file, which _files does without a pattern; *.png becomes -g "*.png".
      const std::string glob = o.files == "*" ? "" : " -g \"" + std::string(o.files) + "\"";
      // A specification has room for one action, so words and files together, as --icon has them,
      // are wrapped in _alternative, which offers both groups.
      if (!o.words.empty() && !o.files.empty())
        argument += "{_alternative \"values:value:(" + std::string(o.words) +
                    ")\" \"files:file:_files" + glob + "\"}";
      else if (!o.words.empty()) argument += "(" + std::string(o.words) + ")";
      else if (!o.files.empty()) argument += "_files" + glob;
    }
    // The line continuation stands before each argument, not after it, so the last one has none
    // and the next line break ends the _arguments call.
    arguments += " \\\n    " + single_quoted(argument);
  }
  // _describe splits each entry at its first colon into name and description, so a command name
  // must not contain one.
  std::string described;
  for (const CommandSummary& c : commands)
    described += "    " + single_quoted(std::string(c.name) + ":" + std::string(c.summary)) + "\n";
  // The #compdef line has to stay first, as zsh's compinit looks there to register the file.
  // CURRENT counts the program's name as word 1, so 2 here is the same place as cword 1 in bash.
  return "#compdef vlmsg\n"
         "# zsh completion for vlmsg (made by 'vlmsg completion zsh' from its option table)\n"
         "\n"
         "_vlmsg_show_options() {\n"
         "  _arguments -S" +
         arguments +
         "\n"
         "}\n"
         "\n"
         "_vlmsg() {\n"
         "  local -a commands\n"
         "  commands=(\n" +
         described +
         "  )\n"
         "  if (( CURRENT == 2 )); then\n"
         "    if [[ $words[2] == -* ]]; then\n"
         "      _vlmsg_show_options\n"
         "      compadd -- --version\n"
         "    else\n"
         "      _describe -t commands 'vlmsg command' commands\n"
         "    fi\n"
         "    return\n"
         "  fi\n"
         "  case $words[2] in\n"
         "    show|sample|-*) _vlmsg_show_options ;;\n"
         "    completion) (( CURRENT == 3 )) && compadd -- bash zsh fish ;;\n"
         "    *) _arguments '--help[print the options]' '*:file:_files' ;;\n"
         "  esac\n"
         "}\n"
         "\n"
         "# Autoloaded from the function path it completes at once; sourced (source <(vlmsg "
         "completion zsh))\n"
         "# it registers itself.\n"
         "if [[ ${zsh_eval_context[-1]} == loadautofunc ]]; then\n"
         "  _vlmsg \"$@\"\n"
         "else\n"
         "  compdef _vlmsg vlmsg\n"
         "fi\n";
}

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and keeps the
// order of the help.
std::span<const ShowOption> show_options() { return kOptions; }

// Finds an option by its exact name; neither a shortened name nor one with "=value" attached
// matches. The result points into the constant table and must not be freed; it is null for an
// unknown name.
const ShowOption* find_show_option(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const ShowOption& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

std::string show_help() {
  std::string out(kHelpHead);
  // The table is walked once per group, so options of one group need not be neighbours in
  // kOptions; within a group they keep the table's order.
  for (const GroupHead& g : kGroupHeads) {
    out += g.text;
    for (const ShowOption& o : kOptions)
      if (o.group == g.group) out += option_help(o);
  }
  return out + std::string(kHelpTail);
}

std::string completion_script(std::string_view shell, std::span<const CommandSummary> commands) {
  if (shell == "bash") return bash_script(commands);
  if (shell == "zsh") return zsh_script(commands);
  if (shell == "fish") return fish_script(commands);
  // An empty string tells the caller that the shell is unknown; the three scripts above are never
  // empty.
  return {};
}

}  // namespace vlcli
