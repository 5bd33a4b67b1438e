// vlmsg check: the markup mistakes of a text, without a box, for scripts and editors.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cli11_parse.h"
#include "commands.h"
#include "tool_words.h"
#include "values.h"
#include "vorlane/msg_input.h"

namespace vlcli {

// Yields one line per diagnostic, in the order CheckMarkup returns them; `source` is only the
// label in front. An empty result means no mistakes, and cmd_check takes its exit status from
// that.
std::vector<std::string> markup_finding_lines(const std::string& source, const std::string& text) {
  std::vector<std::string> lines;
  for (const vorlane::MarkupDiagnostic& d : vorlane::CheckMarkup(text))
    lines.push_back(source + " line " + std::to_string(d.line) + ", column " +
                    std::to_string(d.column) + ": " + d.message);
  return lines;
}

int cmd_check(const Args& args) {
  CLI::App app{
      "Prints the markup mistakes of a message text, one line each, without showing a box:\n"
      "tags of no known kind, attributes out of their order or with a slipped quote, values the\n"
      "box replaces by its default, counters that never step, names used twice, tags without\n"
      "their '>'. Exit status: 0 no mistakes, 1 mistakes printed, 2 bad usage.\n"
      "  vlmsg check --text \"<Obj Check Name='a' Value='1'>\"\n"
      "  vlmsg check message.txt",
      "check"};
  std::optional<std::string> text, file;
  app.add_option("--text", text, "the message text (a lone LF counts as a line end)");
  app.add_option("file,--text-file", file, "a file holding the text ('-' standard input)");
  // With both given, CLI11 raises a parse error that parse_options turns into exit status 2, so at
  // most one of the two is set further down.
  app.get_option("--text")->excludes(app.get_option("--text-file"));
  if (auto done = parse_options(app, args)) return *done;
  // The exclusion does not demand a source, so having neither is caught here; past this point
  // *file holds a value whenever text is unset.
  if (!text && !file) {
    std::fprintf(stderr, "vlmsg check: %s\n",
                 tool_line("give --text TEXT or a FILE ('-' for standard input)").c_str());
    return kExitUsage;
  }
  std::string source = "text", body;
  if (text) {
    body = *text;
  } else if (*file == "-") {
    source = "standard input";
    body.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    // Binary mode keeps the file's bytes as stored, so CR LF reaches the markup check
    // untranslated.
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "vlmsg check: %s\n",
                   tool_line("cannot read " + vlcli::quoted(*file)).c_str());
      return kExitUsage;
    }
    source = *file;
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::vector<std::string> lines = markup_finding_lines(source, body);
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
  // Mistakes found share the value 1 with kExitNotShown, which lets scripts tell them from status
  // 2, a wrong call or an unreadable file.
  return lines.empty() ? kExitOk : kExitNotShown;
}

}  // namespace vlcli
