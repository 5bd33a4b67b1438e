/* A GTK 3 program in C with a box of the library: a counter label ticks every 50 ms, keys and
 * clicks in the window are reported. "m" shows a modal box: the program's main loop keeps
 * running from the idle handler, and the box belongs to the program's window (parent), which
 * gets no clicks meanwhile. "n" shows a box that does not wait: the library's descriptor is a
 * GLib source of the program's loop, and the result comes through the box-finished callback.
 *
 * Build: cc gtk_counter.c $(pkg-config --cflags --libs gtk+-3.0 vorlane) -o gtk_counter
 *
 * Every line on standard output is one report, for people and for the library's tests:
 *   window ID | key K | click | modal-shown | modal result=R ticks=N expected=M | finished result=R
 */
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <vorlane/vorlane_c.h>

#define TICK_MS 50

typedef struct {
  GtkWidget* window;
  GtkWidget* label;
  long ticks;
  vl_msg_input* modal;
  vl_msg_input* modeless;
} App;

static void report(const char* line) {
  printf("%s\n", line);
  fflush(stdout);
}

static gboolean on_tick(gpointer data) {
  App* app = data;
  char text[64];
  ++app->ticks;
  snprintf(text, sizeof text, "%ld", app->ticks);
  gtk_label_set_text(GTK_LABEL(app->label), text);
  return G_SOURCE_CONTINUE;
}

/* While a modal box waits, the program's own loop runs from here. */
static void run_gtk_loop(void* user) {
  (void)user;
  while (g_main_context_iteration(NULL, FALSE)) {}
}

static gboolean on_library_work(gint fd, GIOCondition condition, gpointer user) {
  (void)fd, (void)condition, (void)user;
  vl_dispatch();
  return G_SOURCE_CONTINUE;
}

static void on_finished(void* user, int32_t result) {
  char line[64];
  (void)user;
  snprintf(line, sizeof line, "finished result=%d", result);
  report(line);
}

static uint64_t parent_of(App* app) { return GDK_WINDOW_XID(gtk_widget_get_window(app->window)); }

static void show_modal(App* app) {
  vl_show_args args = {0};
  char line[96];
  long before = app->ticks;
  gint64 start = g_get_monotonic_time();
  args.text = "Weiter zählen?";
  args.title = "Frage (GTK)";
  args.buttons = VL_YES_NO;
  args.button_esc = VL_ESC_SECOND; /* Esc answers Nein, as a careful program sets it */
  args.icons = VL_ICON_QUESTION;
  args.parent = parent_of(app);
  report("modal-shown");
  int32_t result = vl_msg_input_show(app->modal, &args);
  long expected = (long)((g_get_monotonic_time() - start) / 1000 / TICK_MS);
  snprintf(line, sizeof line, "modal result=%d ticks=%ld expected=%ld", result, app->ticks - before,
           expected);
  report(line);
}

static void show_modeless(App* app) {
  vl_show_args args = {0};
  args.text = "Diese Meldung wartet nicht.";
  args.title = "Nachricht (GTK)";
  args.buttons = VL_OK_CANCEL;
  args.button_esc = VL_ESC_SECOND; /* Esc answers Abbrechen */
  args.parent = parent_of(app);
  vl_msg_input_show(app->modeless, &args); /* returns 0 at once */
}

static gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  App* app = data;
  char line[64];
  (void)widget;
  snprintf(line, sizeof line, "key %s", gdk_keyval_name(event->keyval));
  report(line);
  if (event->keyval == GDK_KEY_m) show_modal(app);
  if (event->keyval == GDK_KEY_n) show_modeless(app);
  if (event->keyval == GDK_KEY_q) gtk_main_quit();
  return TRUE;
}

static gboolean on_click(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  (void)widget, (void)event, (void)data;
  report("click");
  return TRUE;
}

int main(int argc, char** argv) {
  App app = {0};
  char line[64];
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(app.window), "Zähler (GTK)");
  gtk_window_set_default_size(GTK_WINDOW(app.window), 420, 300);
  gtk_window_set_position(GTK_WINDOW(app.window), GTK_WIN_POS_CENTER);
  app.label = gtk_label_new("0");
  gtk_container_add(GTK_CONTAINER(app.window), app.label);
  gtk_widget_add_events(app.window, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(app.window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(app.window, "key-press-event", G_CALLBACK(on_key), &app);
  g_signal_connect(app.window, "button-press-event", G_CALLBACK(on_click), &app);
  gtk_widget_show_all(app.window);

  app.modal = vl_msg_input_new();
  app.modeless = vl_msg_input_new();
  vl_msg_input_set_play_sound(app.modal, 0);
  vl_msg_input_set_play_sound(app.modeless, 0);
  vl_msg_input_set_show_modal(app.modeless, 0);
  vl_msg_input_on_box_finished(app.modeless, on_finished, &app);
  vl_set_idle_handler(run_gtk_loop, &app);
  int fd = vl_event_fd();
  if (fd >= 0) g_unix_fd_add(fd, G_IO_IN, on_library_work, &app);
  g_timeout_add(TICK_MS, on_tick, &app);

  snprintf(line, sizeof line, "window %lu", (unsigned long)parent_of(&app));
  report(line);
  gtk_main();
  vl_set_idle_handler(NULL, NULL);
  vl_msg_input_free(app.modal);
  vl_msg_input_free(app.modeless);
  return 0;
}
