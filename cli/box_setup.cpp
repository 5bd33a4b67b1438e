// vlmsg show, the box's set-up: the files a request names read and checked, the control's
// properties applied and the buttons planned, before anything is shown.
#include "box_setup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "host/system/environment.h"
#include "msgbox/button_words.h"
#include "vorlane/msg_input.h"

namespace vlcli {

namespace fs = std::filesystem;

// A path that names something else than a regular file (a device, a FIFO, a folder,
// /dev/stdin) is said to be so, not to be missing.
void require_regular_file(const std::string& path, const char* option) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) throw UsageError(std::string(option) + ": no such file '" + path + "'");
  if (!fs::is_regular_file(status))
    throw UsageError(std::string(option) + ": not a regular file '" + path + "'");
}

std::string read_input(const std::string& path, const char* option) {
  if (path == "-")
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  require_regular_file(path, option);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError(std::string(option) + ": cannot read '" + path + "'");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void require_file(const std::optional<std::string>& path, const char* option) {
  if (path) require_regular_file(*path, option);
}

void require_folder_of(const std::optional<std::string>& path, const char* option) {
  if (!path) return;
  const fs::path parent = fs::path(*path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw UsageError(std::string(option) + ": no folder '" + parent.string() + "' to write '" +
                     *path + "' into");
}

std::string drop_last_line_end(std::string s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

void apply_properties(const Request& req, vorlane::vlMsgInput& box) {
  box.SetShowModal(true);
  if (req.scheme) box.SetColorStyle(*req.scheme);
  if (req.font) {
    auto f = std::make_shared<vorlane::Font>();
    f->Name = req.font->name;
    f->Size = req.font->size;
    f->Weight = req.font->bold ? 700 : 400;
    f->Italic = req.font->italic;
    box.SetFont(f);
  }
  if (req.fore_color) box.SetForeColor(*req.fore_color);
  if (req.back_color) box.SetBackColor(*req.back_color);
  if (req.no_sound) box.SetPlaySound(false);
  if (req.no_close) box.SetAllowClose(false);
}

namespace {

// The button (1 to 3, 0 for none) that a default value picks in a set, as the box does.
int default_position(std::int32_t set, std::int32_t value) {
  const int shown = shown_buttons(set);
  if (shown == 1 || value == 0) return 1;
  if (value == 256) return 2;
  if (value == 512) return shown == 3 ? 3 : 1;
  return shown == 3 ? 0 : 1;
}

int timeout_position(const Request& req, const std::vector<std::string>& captions) {
  const std::string& which = req.timeout->button;
  const int shown = int(captions.size());
  if (which.empty()) {
    // Without a default button the countdown presses the escape button, else the first.
    if (int d = default_position(req.buttons, req.default_button)) return d;
    int e =
        default_position(req.buttons, req.escape_button.value_or(cancelling_escape(req.buttons)));
    return e ? e : 1;
  }
  const std::string l = lower(which);
  const int named = l == "first" ? 1 : l == "second" ? 2 : l == "third" ? 3 : 0;
  if (named) {
    if (named > shown)
      throw UsageError("--timeout: the box shows " + std::to_string(shown) + " button" +
                       (shown == 1 ? "" : "s") + ", so there is no " + which + " one");
    return named;
  }
  // The set's German and English captions name their buttons too, whatever the box shows.
  const std::vector<std::string> de = german_captions(req.buttons),
                                 en = english_captions(req.buttons);
  static constexpr const char* kPositions[] = {"first", "second", "third"};
  std::string positions, known;
  for (int i = 0; i < shown; ++i) {
    const std::size_t k = std::size_t(i);
    if (lower(caption_text(captions[k])) == l || lower(de[k]) == l || lower(en[k]) == l)
      return i + 1;
    positions += std::string(kPositions[k]) + "|";
    known += (i ? "|" : "") + caption_text(captions[k]);
  }
  throw UsageError("--timeout: the box has no button " + vlcli::quoted(which) + " (" + positions +
                   known + ")");
}

}  // namespace

// The captions the box shows and the button the countdown presses.
ButtonPlan plan_buttons(const Request& req) {
  ButtonPlan plan;
  if (req.caption_mode == CaptionMode::English) plan.captions = english_captions(req.buttons);
  else if (req.caption_mode == CaptionMode::German) plan.captions = german_captions(req.buttons);
  else {
    // The user's language, from the library's catalogues: English where none answers (the C
    // locale included), German under a German locale. Own captions take its direction too.
    vl::SetWords words = vl::set_words(req.buttons, "auto");
    plan.captions = req.caption_mode == CaptionMode::List ? req.caption_list : words.captions;
    plan.right_to_left = words.right_to_left;
  }
  if (req.timeout) plan.timeout_button = timeout_position(req, plan.captions);
  return plan;
}

// The captions handed to the box: none when they are the set's own German ones in a box of the
// library's own language, so that the box is exactly the library's; the countdown's button shows
// the seconds from the start.
std::vector<std::string> shown_captions(const Request& req, const ButtonPlan& plan) {
  std::vector<std::string> shown = plan.captions;
  if (plan.timeout_button > 0)
    shown[std::size_t(plan.timeout_button - 1)] +=
        " (" + std::to_string(req.timeout->seconds) + ")";
  // (A right-to-left box is shown in the user's language, where the library would put its own
  // words in place of none: the captions are kept then, "OK" of zenity's Arabic dialog too.)
  if (!plan.right_to_left && shown == german_captions(req.buttons)) shown.clear();
  return shown;
}

}  // namespace vlcli
