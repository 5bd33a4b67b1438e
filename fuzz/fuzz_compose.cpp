// Fuzz target for a whole box life on the headless screen: any bytes as the message of a box
// with fuzzed buttons, default, escape and icon; the box composes itself (layout, elements,
// counters), the clock runs so that the counters tick, every element is clicked and the text
// fields typed into, the box is closed with Enter, and the values of every tag name are read.
// Checks what a caller relies on: Show returns one of the results or 0, no box is left open,
// and the values can be read afterwards. Counters that step ten times end the box.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/ctl_check.h"
#include "controls/ctl_option.h"
#include "controls/ctl_text.h"
#include "host/headless/headless_host.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"
#include "vorlane/msg_input.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::int32_t kButtonChoices[] = {0, 256, 512, 1, -1};
constexpr std::int32_t kIconChoices[] = {0, 16, 32, 48, 64, 128, 99, -16};

struct Seen {
  bool composed = false;
  std::vector<std::string> names;
};

void use_the_box(vl::host::HeadlessHost& h, vl::frmBox& box, std::uint32_t advance_ms, bool render,
                 Seen& seen) {
  seen.composed = true;
  for (const vl::BoxElement& e : box.markup().Objs) seen.names.push_back(e.Name);
  for (const vl::BoxTimer& t : box.markup().Timers) seen.names.push_back(t.Name);
  if (render) (void)box.render(false);
  h.advance(advance_ms);
}

void click_everything(vl::host::HeadlessHost& h) {
  vl::frmBox* box = vl::open_box();
  if (box == nullptr) return;  // a counter's event closed it
  std::vector<vl::host::Widget*> targets;
  for (vl::host::Widget* w : box->Controls()) {
    if (!w->Visible()) continue;
    if (dynamic_cast<vl::ctlCheck*>(w) || dynamic_cast<vl::ctlOption*>(w) ||
        dynamic_cast<vl::ctlText*>(w))
      targets.push_back(w);
  }
  for (vl::host::Widget* w : targets) {
    if (vl::open_box() != box) return;
    h.click_on(*w);
    if (dynamic_cast<vl::ctlText*>(w)) h.type("x\xc3\xa4");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VL_BACKEND", "headless", 1);
  // No error log: the settings file named here does not exist.
  setenv("VL_SETTINGS_FILE", "/nonexistent/vorlane-fuzz/settings.ini", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  vorlane::ShowArgs args;
  args.eButtons = in.ConsumeIntegralInRange<std::int32_t>(-1, 7);
  args.eButtonDef = in.PickValueInArray(kButtonChoices);
  args.eButtonEsc = in.PickValueInArray(kButtonChoices);
  args.eIcons = in.PickValueInArray(kIconChoices);
  const std::uint32_t advance_ms = in.ConsumeIntegralInRange<std::uint32_t>(0, 3000);
  const bool render = in.ConsumeBool();
  const bool silent = in.ConsumeBool();
  const bool modal = !in.ConsumeBool();
  args.sText = in.ConsumeRemainingBytesAsString();
  args.sTitle = "Fuzz";

  // A small screen keeps the surfaces small; long texts still wrap at its edge.
  vl::host::set_host(std::make_unique<vl::host::HeadlessHost>(640, 480));
  vl::host::HeadlessHost& h = *vl::host::headless();
  vl::box_state() = vl::BoxLibraryState{};
  vl::SetSilentError(silent);

  Seen seen;
  std::int32_t result = 0;
  {
    vorlane::vlMsgInput box;
    box.SetPlaySound(false);
    box.SetShowModal(modal);
    std::map<std::string, int> steps;
    box.TimerEvent = [&](const std::string& name, double) {
      // A counter that reaches its tenth step ends the box, as a countdown would; until then
      // all the box's counters run (through DoEvents, as in a window).
      if (++steps[name] == 10) box.CloseBox(vorlane::cMIRetry);
    };
    if (modal) {
      h.script([&] {
        if (vl::frmBox* b = vl::open_box()) use_the_box(h, *b, advance_ms, render, seen);
      });
      h.script([&] { click_everything(h); });
      h.script([&] {
        if (vl::open_box() != nullptr) h.key(vl::host::vk::Return);
      });
      h.script([&] {
        if (vl::frmBox* b = vl::open_box()) b->FinishBox();
      });
      result = box.Show(args);
    } else {
      result = box.Show(args);
      if (vl::frmBox* b = vl::open_box()) {
        use_the_box(h, *b, advance_ms, render, seen);
        click_everything(h);
        if (vl::frmBox* still = vl::open_box()) still->FinishBox();
      }
    }
    require(result >= 0 && result <= vorlane::cMINo);
    for (const std::string& name : seen.names) {
      (void)box.GetCheckValue(name);
      (void)box.GetOptionValue(name);
      (void)box.GetTextValue(name);
    }
  }
  require(vl::open_box() == nullptr);
  vl::host::set_host(nullptr);
  return 0;
}
