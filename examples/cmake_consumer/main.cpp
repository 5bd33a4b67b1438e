// Shows a box with a countdown through the C++ API of the installed library.
#include <vorlane/msg_input.h>
#include <vorlane/vorlane_c.h>
#include <cstdio>
#include <cstdlib>
#ifdef VL_EXAMPLE_SCRIPTED
#include <vorlane/headless_c.h>  // the library's tests only: scripted answers, no display
#endif

int main() {
#ifdef VL_EXAMPLE_SCRIPTED
  if (std::getenv("VL_EXAMPLE_HEADLESS")) {
    vl_choose_backend("headless");
    vl_headless_queue_wait(3000);
  }
#endif
  vorlane::vlMsgInput box;
  box.SetPlaySound(false);
  box.TimerEvent = [&](const std::string& name, double value) {
    if (name == "t" && value == 0) box.CloseBox(vorlane::cMIRetry);
  };
  auto result =
      box.Show({.sText = "<Obj Text Name='n' Value='Hallo' Width='80' Height='0' Align='0'> "
                         "<Timer Name='t' Start='2' Interval='1000' Event='-1'>",
                .eButtons = vorlane::cMIRetryCancel});
  std::printf("result %d text %s\n", int(result), box.GetTextValue("n").c_str());
  return result == vorlane::cMIRetry ? 0 : 1;
}
