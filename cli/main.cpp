// vlmsg: shows a message box from a shell script and prints what happened (JSON by default).
// The first argument picks a command; without one (or with an option first) the command is `show`.
#include <cstdio>
#include <exception>
#include <string_view>

#include "commands.h"

namespace {

struct Command {
  std::string_view name;
  int (*run)(const vlcli::Args&);
  std::string_view summary;
};

int cmd_completion(const vlcli::Args& args);

constexpr Command kCommands[] = {
    {"show", vlcli::cmd_show, "show one box and print its outcome (the default)"},
    {"sample", vlcli::cmd_sample, "show the sample box (rendered to sample.png without a display)"},
    {"tag", vlcli::cmd_tag, "print a markup tag as the tag builder writes it"},
    {"code", vlcli::cmd_code, "print the source code of a multi-line text"},
    {"gallery", vlcli::cmd_gallery, "render every control in every scheme and look on one sheet"},
    {"render", vlcli::cmd_render, "render one control alone to a PNG file"},
    {"design", vlcli::cmd_design, "edit the text of a stored control in the designer window"},
    {"completion", cmd_completion, "print a shell completion script ('vlmsg completion bash')"},
};

// `vlmsg completion bash`: a completion script for bash, printed for the user to source
// (eval "$(vlmsg completion bash)") or to copy into their completion folder.
constexpr const char* kBashCompletion = R"(# bash completion for vlmsg
_vlmsg() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur="${COMP_WORDS[COMP_CWORD]}"; prev="${COMP_WORDS[COMP_CWORD-1]}"
    words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD
  }
  local commands="show sample tag code gallery render design completion"
  local show_opts="--help --text --text-file --title --buttons --default --escape --icon --scheme --font
    --fore-color --back-color --sound --no-sound --no-close --properties --control --close-on --headless
    --screen --input --input-file --render --layout --exit-result --captions --timeout --output --exit-codes
    --no-markup --width --events --listen"
  case "$prev" in
    --buttons) COMPREPLY=($(compgen -W "ok okcancel cancelretryignore yesnocancel yesno retrycancel" -- "$cur")); return ;;
    --default|--escape) COMPREPLY=($(compgen -W "first second third" -- "$cur")); return ;;
    --scheme) COMPREPLY=($(compgen -W "blue silver olive" -- "$cur")); return ;;
    --captions) COMPREPLY=($(compgen -W "auto de en" -- "$cur")); return ;;
    --output) COMPREPLY=($(compgen -W "json text none" -- "$cur")); return ;;
    --exit-codes) COMPREPLY=($(compgen -W "zenity" -- "$cur")); return ;;
    --events) COMPREPLY=($(compgen -W "jsonl" -- "$cur")); return ;;
    --icon) COMPREPLY=($(compgen -W "none critical question exclamation information" -- "$cur") $(compgen -f -- "$cur")); return ;;
    --text-file|--sound|--properties|--input-file|--render) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    completion) COMPREPLY=($(compgen -W "bash" -- "$cur")); return ;;
  esac
  local cmd="${words[1]}"
  if [[ $cword -eq 1 && "$cur" != -* ]]; then
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
  elif [[ "$cmd" == "show" || "$cmd" == "sample" || "$cmd" == -* ]]; then
    COMPREPLY=($(compgen -W "$show_opts" -- "$cur"))
  elif [[ "$cur" == -* ]]; then
    COMPREPLY=($(compgen -W "--help" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _vlmsg vlmsg
)";

int cmd_completion(const vlcli::Args& args) {
  if (args.size() == 1 && args[0] == "bash") {
    std::fputs(kBashCompletion, stdout);
    return vlcli::kExitOk;
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("Usage: vlmsg completion bash\n\nPrints a bash completion script; load it with\n"
                "  eval \"$(vlmsg completion bash)\"\n");
    return vlcli::kExitOk;
  }
  std::fprintf(stderr, "vlmsg: completion: the one shell supported is bash ('vlmsg completion bash')\n");
  return vlcli::kExitUsage;
}

void print_usage() {
  std::printf("Examples:\n"
              "  vlmsg --buttons yesno --text \"Alle Dateien löschen?\" --output text\n"
              "  vlmsg --buttons okcancel --timeout 10:cancel --text \"Weiter in 10 s\" --exit-codes zenity\n"
              "  vlmsg --headless --text \"Name: <Obj Text Name='n' Value='' Width='100' Height='0' Align='0'>\" \\\n"
              "        --input \"click text:n; type Anna; key Enter\"\n\n");
  std::printf("Usage: vlmsg [COMMAND] [OPTIONS]\n\nCommands:\n");
  for (const auto& c : kCommands)
    std::printf("  %-9.*s %.*s\n", int(c.name.size()), c.name.data(), int(c.summary.size()), c.summary.data());
  std::printf("\nRun 'vlmsg COMMAND --help' for the options of a command.\n"
              "  --version      print the version\n");
}

}  // namespace

int main(int argc, char** argv) {
  vlcli::Args args(argv + 1, argv + argc);
  const std::string_view first = args.empty() ? std::string_view{} : std::string_view{args.front()};
  if (first == "--version") {
    std::printf("vlmsg 2.8.0\n");
    return vlcli::kExitOk;
  }
  if (first == "--help" || first == "-h" || first == "help") {
    print_usage();
    return vlcli::kExitOk;
  }
  try {
    for (const auto& c : kCommands)
      if (first == c.name) return c.run(vlcli::Args(args.begin() + 1, args.end()));
    if (first.empty() || first.front() == '-') return vlcli::cmd_show(args);
    std::fprintf(stderr, "vlmsg: unknown command '%s'; run 'vlmsg --help'\n", args.front().c_str());
    return vlcli::kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vlmsg: %s\n", e.what());
    return vlcli::kExitNotShown;
  }
}
