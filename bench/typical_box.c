/* typical_box: the start-up comparison's box shown through the library's C interface, for
 * builds whose vlmsg cannot show a box yet. The same box as `bench/startup` asks vlmsg for:
 * an icon, two lines of text, a check box, a text field, a counter and two buttons. */
#include <vorlane/vorlane_c.h>

int main(void) {
  vl_msg_input* box = vl_msg_input_new();
  vl_msg_input_set_play_sound(box, 0);
  vl_show_args args = {0};
  args.title = "Speichern";
  args.text =
      "Die Datei wurde geändert. <Obj Check Name='sicher' Value='1'> Sicherung anlegen\r\n"
      "Name: <Obj Text Name='name' Value='bericht.txt' Width='120' Height='0' Align='0'> "
      "Schließt in <Timer Name='rest' Start='60' Interval='1000' Event='-1'> s";
  args.buttons = VL_OK_CANCEL;
  args.icons = 64; /* cMIInformation */
  int result = vl_msg_input_show(box, &args);
  vl_msg_input_free(box);
  return result == VL_OK ? 0 : 1;
}
