/* The C interface of the Vorlane message box, for C programs and other languages (Python's
 * ctypes, for one). Every function is safe to call with the object it creates; strings are
 * UTF-8. Failures inside the library go to its error handler, never to the caller.
 *
 *   vl_msg_input* box = vl_msg_input_new();
 *   vl_show_args args = {0};
 *   args.text = "Weiter? <Obj Check Name='nie' Value='0'> nicht mehr fragen";
 *   args.buttons = 4;  // cMIYesNo
 *   int32_t result = vl_msg_input_show(box, &args);
 *   int never = vl_msg_input_get_check_value(box, "nie");
 *   vl_msg_input_free(box);
 */
#ifndef VORLANE_VORLANE_C_H
#define VORLANE_VORLANE_C_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vl_msg_input vl_msg_input;

/* The optional arguments of a box; NULL strings and zero numbers fall back as in Show. */
typedef struct vl_show_args {
  const char* text;      /* NULL: the control's Text */
  const char* title;     /* NULL: the control's Title */
  int32_t buttons;       /* cMIButtons */
  int32_t button_def;    /* cMIButtonDef: 0, 256, 512 */
  int32_t button_esc;    /* cMIButtonEsc: 0, 256, 512 */
  int32_t icons;         /* cMIIcons: 0, 16, 32, 48, 64, 128 */
  const char* icon_file; /* a picture file, used with icons = 128 */
  const char* sound;     /* a sound file instead of the built-in sound */
} vl_show_args;

typedef void (*vl_timer_event_fn)(void* user, const char* name, double value);

/* Chooses the back end before the first box: "headless", "sdl" or "auto" (the default). */
void vl_choose_backend(const char* name);

vl_msg_input* vl_msg_input_new(void);
void vl_msg_input_free(vl_msg_input* box);

void vl_msg_input_set_text(vl_msg_input* box, const char* text);
void vl_msg_input_set_title(vl_msg_input* box, const char* title);
void vl_msg_input_set_play_sound(vl_msg_input* box, int on);
void vl_msg_input_set_allow_close(vl_msg_input* box, int on);
void vl_msg_input_set_color_style(vl_msg_input* box, int16_t style);
void vl_msg_input_set_back_color(vl_msg_input* box, uint32_t color);
void vl_msg_input_set_fore_color(vl_msg_input* box, uint32_t color);
void vl_msg_input_set_font(vl_msg_input* box, const char* name, double size_pt);

/* Shows a box and waits until it is closed; returns its result (cMIResults, 0 for none). */
int32_t vl_msg_input_show(vl_msg_input* box, const vl_show_args* args);
/* Ends the open box with this result (from a timer event, say). */
void vl_msg_input_close_box(vl_msg_input* box, int32_t result);
/* Called each time a counter of the open box changes. */
void vl_msg_input_on_timer_event(vl_msg_input* box, vl_timer_event_fn fn, void* user);

/* Values of the last finished box by name. */
int vl_msg_input_get_check_value(const vl_msg_input* box, const char* name);
int vl_msg_input_get_option_value(const vl_msg_input* box, const char* name);
/* Copies the text (with a terminating NUL, cut to fit) and returns its full length in bytes. */
size_t vl_msg_input_get_text_value(const vl_msg_input* box, const char* name, char* buffer, size_t size);

/* The library's version, "MAJOR.MINOR.PATCH" (a static string). */
const char* vl_version(void);

/* The global switch of the library's error messages. */
void vl_set_silent_error(int on);

/* Headless screens only: steps a waiting box runs, in order, one per loop round.
 * wait advances the virtual clock; key presses a key ("Enter", "Escape", "Space", "Tab"). */
void vl_headless_queue_wait(int32_t milliseconds);
void vl_headless_queue_key(const char* key);

#ifdef __cplusplus
}
#endif

#endif
