/* Scripting a box on the headless screen, for tests and examples run without a display; not
 * part of the installed interface (the functions are exported all the same).
 *
 * Steps a waiting box runs, in order, one per loop round: wait advances the virtual clock;
 * key presses a key ("Enter", "Escape", "Space", "Tab"). When none is left the box returns
 * unanswered, unless it has a timeout (vl_msg_input_set_timeout): then its clock runs on, a
 * second per round, until the timeout closes it. */
#ifndef VORLANE_HEADLESS_C_H
#define VORLANE_HEADLESS_C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void vl_headless_queue_wait(int32_t milliseconds);
void vl_headless_queue_key(const char* key);

/* The same steps for a box that does not wait, run from the program's own loop: posted to the
 * library's work, each runs at the next vl_dispatch (or round of a waiting box's loop) and
 * makes vl_event_fd readable. */
void vl_headless_post_wait(int32_t milliseconds);
void vl_headless_post_key(const char* key);

#ifdef __cplusplus
}
#endif

#endif
