// Fuzz target for the C interface on the headless back end: any bytes as a sequence of calls on
// up to three box objects (texts, captions, timeouts, showing with and without waiting, the
// clock running, closing, freeing, freeing inside the object's own callbacks) and value
// queries into buffers of 0 to 8 bytes, each of exactly its size, so that the sanitizer sees
// every byte written past one. Checks that a buffer given room is terminated, that a value read
// is the length a query of the same name reports, and that no box is left open at the end.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "msgbox/frm_box.h"
#include "vorlane/vorlane_c.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

struct Slot {
  vl_msg_input* box = nullptr;
  bool free_in_callback = false;
};

std::array<Slot, 3> g_slots;

void on_timer(void* user, const char*, double) {
  auto* slot = static_cast<Slot*>(user);
  if (slot->free_in_callback && slot->box) {
    vl_msg_input_free(slot->box);
    slot->box = nullptr;
  }
}

void on_finished(void* user, int32_t) { on_timer(user, nullptr, 0); }

void query(FuzzedDataProvider& in, vl_msg_input* box) {
  const std::string name = in.ConsumeRandomLengthString(8);
  const bool null_name = in.ConsumeBool();
  const char* n = null_name ? nullptr : name.c_str();
  const auto size = in.ConsumeIntegralInRange<std::size_t>(0, 8);
  auto buffer = std::make_unique<char[]>(size ? size : 1);
  const std::size_t length =
      vl_msg_input_get_text_value(box, n, size ? buffer.get() : nullptr, size);
  if (size > 0) {
    require(std::memchr(buffer.get(), '\0', size) != nullptr);
    require(std::strlen(buffer.get()) == std::min(length, size - 1));
  }
  require(vl_msg_input_get_text_value(box, n, nullptr, 0) == length);
  (void)vl_msg_input_get_check_value(box, n);
  (void)vl_msg_input_get_option_value(box, n);
}

void show(FuzzedDataProvider& in, Slot& slot) {
  const std::string text = in.ConsumeRandomLengthString(200);
  const std::string caption = in.ConsumeRandomLengthString(12);
  vl_show_args args = {};
  args.text = text.c_str();
  args.buttons = in.ConsumeIntegralInRange<int32_t>(-1, 6);
  args.captions[in.ConsumeIntegralInRange<int>(0, 2)] = caption.c_str();
  args.plain = in.ConsumeBool() ? 1 : 0;
  vl_msg_input_set_show_modal(slot.box, in.ConsumeBool() ? 1 : 0);
  // A waiting box runs the clock in steps until the time or the script runs out.
  auto* h = vl::host::headless();
  const auto wait = in.ConsumeIntegralInRange<std::uint64_t>(0, 3000);
  if (in.ConsumeBool()) h->script([h, wait] { h->advance(wait); });
  if (in.ConsumeBool()) h->script([h] { h->key(vl::host::vk::Return); });
  (void)vl_msg_input_show(slot.box, &args);
}

void step(FuzzedDataProvider& in) {
  Slot& slot = g_slots[in.ConsumeIntegralInRange<std::size_t>(0, g_slots.size() - 1)];
  if (!slot.box) {
    slot.box = vl_msg_input_new();
    vl_msg_input_set_play_sound(slot.box, 0);
    vl_msg_input_on_timer_event(slot.box, on_timer, &slot);
    vl_msg_input_on_box_finished(slot.box, on_finished, &slot);
    return;
  }
  switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: vl_msg_input_set_text(slot.box, in.ConsumeRandomLengthString(64).c_str()); break;
    case 1: vl_msg_input_set_title(slot.box, in.ConsumeRandomLengthString(16).c_str()); break;
    case 2:
      vl_msg_input_set_timeout(slot.box, in.ConsumeIntegralInRange<int32_t>(-10, 5000),
                               in.ConsumeIntegralInRange<int32_t>(-1, 4));
      break;
    case 3: show(in, slot); break;
    case 4: vl::host::headless()->advance(in.ConsumeIntegralInRange<std::uint64_t>(0, 2000)); break;
    case 5: vl_dispatch(); break;
    case 6: vl_msg_input_close_box(slot.box, in.ConsumeIntegral<int32_t>()); break;
    case 7: query(in, slot.box); break;
    case 8: slot.free_in_callback = in.ConsumeBool(); break;
    default:
      vl_msg_input_free(slot.box);
      slot.box = nullptr;
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VL_BACKEND", "headless", 1);
  setenv("VL_SETTINGS_FILE", "/nonexistent/vorlane-fuzz/settings.ini", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::host::set_host(std::make_unique<vl::host::HeadlessHost>());
  vl_set_silent_error(0);
  FuzzedDataProvider in(data, size);
  for (int i = 0; i < 64 && in.remaining_bytes() > 0; ++i) step(in);
  for (Slot& slot : g_slots) {
    if (slot.box) vl_msg_input_free(slot.box);
    slot = Slot{};
  }
  vl_dispatch();  // frees asked for inside a callback happen once the loop is back
  require(vl::open_box() == nullptr);
  vl::host::set_host(nullptr);
  return 0;
}
