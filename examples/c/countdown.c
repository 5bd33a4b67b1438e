/* A box with a check box and a countdown that closes it, from C.
 * Build: cc countdown.c $(pkg-config --cflags --libs vorlane) -o countdown */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vorlane/vorlane_c.h>
#ifdef VL_EXAMPLE_SCRIPTED
#include <vorlane/headless_c.h> /* the library's tests only: scripted answers, no display */
#endif

static void on_timer(void* user, const char* name, double value) {
  vl_msg_input* box = (vl_msg_input*)user;
  printf("timer %s = %g\n", name, value);
  if (strcmp(name, "t") == 0 && value <= 0) vl_msg_input_close_box(box, VL_CANCEL);
}

int main(void) {
#ifdef VL_EXAMPLE_SCRIPTED
  const char* headless = getenv("VL_EXAMPLE_HEADLESS");
  if (headless && *headless) {
    vl_choose_backend("headless");
    vl_headless_queue_wait(5000); /* nobody answers: the countdown runs out */
  }
#endif
  vl_msg_input* box = vl_msg_input_new();
  vl_msg_input_set_play_sound(box, 0);
  vl_msg_input_on_timer_event(box, on_timer, box);
  vl_show_args args;
  memset(&args, 0, sizeof args);
  args.text =
      "Speichern? <Obj Check Name='immer' Value='1'> immer\r\n"
      "Abbruch in <Timer Name='t' Start='3' Interval='1000' Event='-1'> s";
  args.title = "Frage";
  args.buttons = VL_OK_CANCEL;
  int32_t result = vl_msg_input_show(box, &args);
  printf("result %d, immer %d\n", result, vl_msg_input_get_check_value(box, "immer"));
  vl_msg_input_free(box);
  return 0;
}
