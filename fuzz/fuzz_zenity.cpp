// Fuzz target for `vlmsg zenity`: any bytes as zenity's command line, one argument per
// NUL-separated piece. parse_zenity must accept them or throw ZenityUsageError with zenity's
// message; an accepted request becomes a box plan or a refusal, and nothing else. The text's
// markup gives styles that lie inside its plain text, in order; a progress dialog's input lines
// give steps within their bounds; the fields' rows, however chosen, print one line.
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/zenity_dialog.h"
#include "cli/zenity_markup.h"
#include "cli/zenity_request.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

void check_markup(std::string_view text) {
  const vlcli::ZenityText t = vlcli::read_pango_markup(text);
  std::size_t end = 0;
  for (const vlcli::ZenityStyle& s : t.styles) {
    require(s.length > 0 && s.start >= end && s.start + s.length <= t.text.size());
    require(s.bold || s.italic);
    end = s.start + s.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (std::size_t start = 0; start <= bytes.size();) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos) end = bytes.size();
    args.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  check_markup(bytes);
  vlcli::ZenityRequest z;
  try {
    z = vlcli::parse_zenity(args);
  } catch (const vlcli::ZenityUsageError& e) {
    require(std::string_view(e.what()).size() > 0);
    return 0;
  }
  if (z.help || z.version || z.about) return 0;
  try {
    const vlcli::ZenityPlan plan = vlcli::plan_zenity(z, vlcli::Request{});
    require(plan.box.text.has_value());
    require(!plan.buttons.empty() && plan.buttons.size() <= 3);
    require(plan.box.caption_list.size() == plan.buttons.size());
    // Every argument as a line of a progress dialog's input: a bar value within 0 to 100, a
    // new text with the bar's tag after it.
    if (plan.progress)
      for (const std::string& line : args) {
        const vlcli::ZenityProgressStep step = vlcli::progress_step(plan, line);
        require(!step.bar || (*step.bar >= 0 && *step.bar <= 100));
        require(!step.message || step.message->ends_with(plan.progress_tag));
        require(!step.close || step.finished);
      }
    // Whatever row each field reports (none, a row, one past the last), OK prints one line.
    for (const int row : {-1, 0, 1 << 20}) {
      vlcli::ZenityClose close;
      close.result = vlcli::zenity_button_result(plan, 1);
      for (const vlcli::ZenityOutputField& f : plan.fields) {
        close.values.push_back(f.initial);
        close.rows.push_back(row == 0 ? int(f.rows.size()) - 1 : row);
      }
      const vlcli::ZenityOutcome out = vlcli::zenity_outcome(plan, close);
      require(plan.fields.empty() || plan.agreement || out.out.ends_with("\n"));
    }
  } catch (const vlcli::ZenityRefusal&) {
  } catch (const vlcli::ZenityUsageError&) {}
  return 0;
}
