/* The C interface of the Vorlane message box, for C programs and other languages (Python's
 * ctypes, for one). Every function is safe to call with the object it creates; strings are
 * UTF-8. Failures inside the library go to its error handler (and to the program's handler,
 * vl_set_error_handler), never to the caller as a crash; the call returns 0, NULL or nothing.
 *
 *   vl_msg_input* box = vl_msg_input_new();
 *   vl_show_args args = {0};
 *   args.text = "Weiter? <Obj Check Name='nie' Value='0'> nicht mehr fragen";
 *   args.buttons = VL_YES_NO;
 *   args.button_def = VL_DEF_SECOND;
 *   args.icons = VL_ICON_QUESTION;
 *   if (vl_msg_input_show(box, &args) == VL_YES) ...
 *   int never = vl_msg_input_get_check_value(box, "nie");
 *   vl_msg_input_free(box);
 *
 * A program with a loop of its own keeps it running while a box waits (vl_set_idle_handler),
 * or runs boxes that do not wait from it (vl_event_fd, vl_dispatch, vl_msg_input_set_show_modal
 * with 0 and vl_msg_input_on_box_finished).
 *
 * Threads: every call belongs to the thread that used the library first (the program's
 * user-interface thread). A call from another thread changes nothing, reports error 5
 * ("Unzulässiger Prozeduraufruf oder ungültiges Argument") through the error handler and
 * returns 0 or NULL.
 */
#ifndef VORLANE_VORLANE_C_H
#define VORLANE_VORLANE_C_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results of a box. */
#define VL_OK 1
#define VL_CANCEL 2
#define VL_ABORT 3
#define VL_RETRY 4
#define VL_IGNORE 5
#define VL_YES 6
#define VL_NO 7

/* Button sets. */
#define VL_OK_ONLY 0
#define VL_OK_CANCEL 1
#define VL_CANCEL_RETRY_IGNORE 2
#define VL_YES_NO_CANCEL 3
#define VL_YES_NO 4
#define VL_RETRY_CANCEL 5

/* The default button (Enter) and the escape button (Esc). */
#define VL_DEF_FIRST 0
#define VL_DEF_SECOND 256
#define VL_DEF_THIRD 512
#define VL_ESC_FIRST 0
#define VL_ESC_SECOND 256
#define VL_ESC_THIRD 512

/* Icons; VL_ICON_OWN draws the picture file of icon_file. */
#define VL_ICON_NONE 0
#define VL_ICON_CRITICAL 16
#define VL_ICON_QUESTION 32
#define VL_ICON_EXCLAMATION 48
#define VL_ICON_INFORMATION 64
#define VL_ICON_OWN 128

/* Colour schemes of the push buttons and text fields. */
#define VL_STYLE_BLUE 0
#define VL_STYLE_SILVER 1
#define VL_STYLE_OLIVE 2

typedef struct vl_msg_input vl_msg_input;

/* The optional arguments of a box; NULL strings and zero numbers fall back as in Show. Zero
 * the whole struct before filling it (= {0} or memset): members left zero keep the box as it
 * was before they existed. Bindings that copy the struct (ctypes) must list every member. */
typedef struct vl_show_args {
  const char* text;      /* NULL: the control's Text */
  const char* title;     /* NULL: the control's Title */
  int32_t buttons;       /* VL_OK_ONLY, VL_OK_CANCEL, ... */
  int32_t button_def;    /* VL_DEF_FIRST, VL_DEF_SECOND, VL_DEF_THIRD */
  int32_t button_esc;    /* VL_ESC_FIRST, VL_ESC_SECOND, VL_ESC_THIRD */
  int32_t icons;         /* VL_ICON_NONE, VL_ICON_QUESTION, ... */
  const char* icon_file; /* a picture file, used with VL_ICON_OWN */
  const char* sound;     /* a sound file instead of the built-in sound */
  uint64_t parent;       /* the program's window (an X11 window id, or vl_parent_from_sdl);
                            the box stays above it, centred over it. 0: none */
  /* Own captions of CB1 to CB3 ("&" marks the access key); NULL keeps the set's caption. At
     most 1000 characters each: a longer one is error 5 and no box shows. */
  const char* captions[3];
  int32_t plain; /* non-zero: the text is shown as it is, no tag is read */
  /* The control with the focus when the box opens: NULL or "default" the default button,
     "first-field" the first text field, or an element's name (see ShowArgs::focus). */
  const char* focus;
  /* The language of the set's captions: NULL or "" the German ones, "auto" the user's (as
     gettext picks it), or a locale name such as "fr_FR.UTF-8" (see ShowArgs::language). A
     right-to-left language mirrors the box. */
  const char* language;
} vl_show_args;

typedef void (*vl_timer_event_fn)(void* user, const char* name, double value);
typedef void (*vl_box_finished_fn)(void* user, int32_t result);
typedef void (*vl_idle_fn)(void* user);

/* One failure as the error handler reports it; the strings live until the next failure on
 * the same thread. */
typedef struct vl_error_info {
  int32_t number; /* the run time's error number (5: invalid call, 53: file not found) */
  const char* description;
  const char* object;    /* "vlMsgInput", "frmBox", "SpEv", ... */
  const char* kind;      /* "Benutzersteuerelement", "Formular", ... */
  const char* procedure; /* "Show", "Form_Activate", ... */
  int32_t line;
  const char* report; /* the six-line report a report window shows */
} vl_error_info;
/* Returns non-zero when it took the error: then no report window is shown. */
typedef int (*vl_error_fn)(void* user, const vl_error_info* error);

/* Chooses the back end before the first box: "headless", "xcb" (X11 straight), "sdl" (SDL 2,
   X11 or Wayland), "tty" (the terminal) or "auto" (the default: XCB when DISPLAY is set, else
   SDL on Wayland, else the terminal when there is one, else headless). A name not in
   vl_backend_names() makes the first box fail with an error that lists them. */
void vl_choose_backend(const char* name);
/* The names vl_choose_backend takes, "auto" first; the array ends with a null pointer and
   lives as long as the library. */
const char* const* vl_backend_names(void);

vl_msg_input* vl_msg_input_new(void);
/* Releases the box object. Called inside one of its own callbacks (a timer event, the end of a
   box shown without waiting) or while its vl_msg_input_show runs further down, it closes the
   open box with 0 and releases the object once those calls have returned; the object calls
   back no more. */
void vl_msg_input_free(vl_msg_input* box);

void vl_msg_input_set_text(vl_msg_input* box, const char* text);
void vl_msg_input_set_title(vl_msg_input* box, const char* title);
void vl_msg_input_set_play_sound(vl_msg_input* box, int on);
void vl_msg_input_set_allow_close(vl_msg_input* box, int on);
void vl_msg_input_set_color_style(vl_msg_input* box, int16_t style);
void vl_msg_input_set_back_color(vl_msg_input* box, uint32_t color);
void vl_msg_input_set_fore_color(vl_msg_input* box, uint32_t color);
void vl_msg_input_set_font(vl_msg_input* box, const char* name, double size_pt);

/* 1 (the default): vl_msg_input_show waits until the box is closed. 0: it returns 0 at once,
 * the box stays open and its result comes through vl_msg_input_on_box_finished. */
void vl_msg_input_set_show_modal(vl_msg_input* box, int on);

/* Shows a box and waits until it is closed; returns its result (VL_OK ... VL_NO, 0 for none). */
int32_t vl_msg_input_show(vl_msg_input* box, const vl_show_args* args);
/* Ends the open box with this result (from a timer event, say). */
void vl_msg_input_close_box(vl_msg_input* box, int32_t result);
/* Called each time a counter of the open box changes. */
void vl_msg_input_on_timer_event(vl_msg_input* box, vl_timer_event_fn fn, void* user);
/* Called when a box shown with show_modal 0 finishes, with its result. */
void vl_msg_input_on_box_finished(vl_msg_input* box, vl_box_finished_fn fn, void* user);
/* A timeout for the boxes this control shows from now on: button (1 to 3) shows the whole
 * seconds left after its caption ("OK (9)") and is pressed when the time has run out, with its
 * result and the values as they stand. A caption that already ends in such a count ("OK (10)"
 * in captions, so that the layout makes room for it) has that count replaced. 0 milliseconds
 * or a button the set does not show: none (the default). On the headless back end a waiting
 * box with a timeout whose queued steps have run out lets the virtual clock run on until the
 * timeout presses its button, as with nobody at the screen. */
void vl_msg_input_set_timeout(vl_msg_input* box, int32_t milliseconds, int32_t button);
/* Non-zero when the last box this control showed was closed by its timeout. */
int vl_msg_input_timed_out(const vl_msg_input* box);

/* The captions a box of the button set `buttons` shows in `language` (as vl_show_args.language
 * takes it: NULL or "" the German ones), CB1 first, each followed by a line feed ("&" marks an
 * access key), copied as vl_msg_input_get_text_value copies. */
size_t vl_button_captions(int32_t buttons, const char* language, char* buffer, size_t size);

/* Values of the last finished box by name. */
int vl_msg_input_get_check_value(const vl_msg_input* box, const char* name);
int vl_msg_input_get_option_value(const vl_msg_input* box, const char* name);
/* Copies the text (with a terminating NUL, cut to fit) and returns its full length in bytes. */
size_t vl_msg_input_get_text_value(const vl_msg_input* box, const char* name, char* buffer,
                                   size_t size);
/* The value of an element of any kind as text (a number in its shortest form, a list's rows as
 * "0,2", a check box's 0, 1 or 2), copied as vl_msg_input_get_text_value copies; and as a
 * number (0 when it is none). */
size_t vl_msg_input_get_value(const vl_msg_input* box, const char* name, char* buffer, size_t size);
double vl_msg_input_get_number_value(const vl_msg_input* box, const char* name);
/* The chosen rows of a list as they read (a row's cells joined by ";"), one per line ("\n"
 * after each; a line break inside a row reads as a blank), copied as
 * vl_msg_input_get_text_value copies. */
size_t vl_msg_input_get_text_values(const vl_msg_input* box, const char* name, char* buffer,
                                    size_t size);
/* Sets an element of the open box by name from text while it is open; 1 when it took the
 * value, 0 with no box open, no such element or a value it cannot take. */
int vl_msg_input_set_value(vl_msg_input* box, const char* name, const char* value);

/* Mistakes in a message's markup that the box lets pass (see CheckMarkup in
 * vorlane/msg_input.h): line and column of the tag's "<" (from 1), the tag as written and one
 * English sentence. The strings live as long as the list.
 *
 *   vl_markup_diagnostics* d = vl_check_markup(text);
 *   for (size_t i = 0; i < vl_markup_diagnostics_count(d); ++i) {
 *     const vl_markup_diagnostic* f = vl_markup_diagnostics_get(d, i);
 *     fprintf(stderr, "line %d, column %d: %s\n", f->line, f->column, f->message);
 *   }
 *   vl_markup_diagnostics_free(d);
 */
typedef struct vl_markup_diagnostic {
  int32_t line;
  int32_t column;
  const char* tag;
  const char* message;
} vl_markup_diagnostic;
typedef struct vl_markup_diagnostics vl_markup_diagnostics;
/* The findings of a text (NULL counts as empty); never NULL but when memory runs out. */
vl_markup_diagnostics* vl_check_markup(const char* text);
size_t vl_markup_diagnostics_count(const vl_markup_diagnostics* list);
/* NULL past the end. */
const vl_markup_diagnostic* vl_markup_diagnostics_get(const vl_markup_diagnostics* list,
                                                      size_t index);
void vl_markup_diagnostics_free(vl_markup_diagnostics* list);

/* The library's version, "MAJOR.MINOR.PATCH" (a static string). */
const char* vl_version(void);

/* The global switch of the library's error messages. */
void vl_set_silent_error(int on);
/* The program's error handler, called for every reported failure before any report window
 * (NULL removes it). */
void vl_set_error_handler(vl_error_fn fn, void* user);
/* The failure reported last on the calling thread (number 0 when none); never NULL. */
const vl_error_info* vl_last_error(void);

/* While a modal box is open, its loop calls fn at least every 16 ms, so that the program's own
 * loop keeps running (g_main_context_iteration(NULL, FALSE), the program's SDL events).
 * The program's windows get no input meanwhile. NULL removes it. */
void vl_set_idle_handler(vl_idle_fn fn, void* user);
/* Called when the window system's connection breaks (the X server went away), with one line
 * that says why. Without it the library ends every open box with the failure value 0 and
 * reports the loss as error 31002 through the error handler. NULL brings that back. */
typedef void (*vl_display_lost_fn)(void* user, const char* why);
void vl_set_display_lost_handler(vl_display_lost_fn fn, void* user);
/* A descriptor that becomes readable when the library has work; -1 when none can be made. */
int vl_event_fd(void);
/* Does the library's pending work without waiting (boxes that do not wait, their counters). */
void vl_dispatch(void);
/* The parent value of a program's SDL window (an SDL_Window*), for vl_show_args.parent. */
uint64_t vl_parent_from_sdl(void* sdl_window);

#ifdef __cplusplus
}
#endif

#endif
