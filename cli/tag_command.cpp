// vlmsg tag: one markup tag as the tag builder dialog writes it.
// vlmsg code: the source code that the markup page makes of a multi-line text.
// Both print the very bytes that the dialog and the page produce: they call the same code.
#include <CLI/CLI.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "cli11_parse.h"
#include "commands.h"
#include "designtime/tag_text.h"

namespace vlcli {

namespace {

// The kinds by the names the command takes, with the option of each entry field in order.
struct KindOptions {
  int kind;
  std::array<const char*, 5> fields;  // option names without "--"; null beyond the kind's fields
};
const std::map<std::string, KindOptions> kKinds = {
    {"check", {vl::tag_kind::Check, {"name", "value"}}},
    {"option", {vl::tag_kind::Option, {"name", "value"}}},
    {"text", {vl::tag_kind::Text, {"name", "value", "width", "height", "align"}}},
    {"timer", {vl::tag_kind::Timer, {"name", "start", "interval", "event"}}},
};
constexpr const char* kAllFields[] = {"name",  "value", "width",    "height",
                                      "align", "start", "interval", "event"};

bool belongs_to(const KindOptions& k, std::string_view field) {
  for (const char* f : k.fields)
    if (f && field == f) return true;
  return false;
}

// A text file's line ends as the editor writes them: LF alone becomes CR LF (CR LF stays);
// the file's last line end closes its last line and adds no empty line.
std::string editor_text_of(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
    text += bytes[i];
  }
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
    text.resize(text.size() - 2);
  return text;
}

}  // namespace

int cmd_tag(const Args& args) {
  CLI::App app{
      "Prints one markup tag exactly as the tag builder dialog writes it: the fields as given,\n"
      "nothing trimmed, checked or escaped; a field left out gives an empty value.\n"
      "  check, option: --name --value\n"
      "  text:          --name --value --width --height --align\n"
      "  timer:         --name --start --interval --event",
      "tag"};
  std::string kind_name;
  app.add_option("kind", kind_name, "check, option, text or timer")
      ->required()
      ->check(CLI::IsMember({"check", "option", "text", "timer"}));
  std::map<std::string, std::string> given;
  for (const char* f : kAllFields)
    app.add_option(std::string("--") + f, given[f], std::string("the ") + f + " attribute");
  if (auto done = parse_options(app, args)) return *done;

  const KindOptions& k = kKinds.at(kind_name);
  for (const char* f : kAllFields) {
    if (app.count(std::string("--") + f) && !belongs_to(k, f)) {
      std::fprintf(stderr, "vlmsg tag: a %s tag has no attribute --%s\n", kind_name.c_str(), f);
      return kExitUsage;
    }
  }
  std::array<std::string, 5> fields;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (k.fields[i]) fields[i] = given[k.fields[i]];
  std::cout << vl::build_tag(k.kind, fields) << '\n';
  return kExitOk;
}

int cmd_code(const Args& args) {
  CLI::App app{
      "Prints the source code of a text expression that yields the text of FILE (standard input\n"
      "when FILE is '-' or left out), one quoted line per line of the text, as the markup page\n"
      "puts it on the clipboard. Line ends of the file may be LF or CR LF; the file's last\n"
      "line end is not part of the text. Each output line ends with CR LF.",
      "code"};
  std::string file = "-";
  app.add_option("file", file, "the text file, or '-' for standard input");
  if (auto done = parse_options(app, args)) return *done;

  std::string bytes;
  if (file == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "vlmsg code: cannot read '%s'\n", file.c_str());
      return kExitUsage;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::cout << vl::generate_code(editor_text_of(bytes)) << "\r\n";
  return kExitOk;
}

}  // namespace vlcli
