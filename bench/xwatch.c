/* xwatch: starts a program and measures, from the outside, what its user waits for and what
 * it costs while it sits on the screen.
 *
 *   xwatch [--settle MS] [--idle MS] [--hover RRGGBB[+DX,DY]] [--timeout MS] -- PROGRAM ARGS...
 *
 * It watches the root window's structure events and the damage of each new top-level window:
 *   mapped  the first top-level window larger than 8 × 8 pixels is mapped
 *   drawn   the first damage of that window after which it shows at least two colours
 *           (a window system that only paints a window's background does not count)
 * then lets the program settle, counts its CPU time and its frames for --idle milliseconds
 * untouched and, with --hover, again with the pointer resting on the first pixel of the given
 * colour (moved DX, DY into it, 8,8 by default). A frame is one damage report; an empty frame
 * is one after which the window's pixels are the same as before. At the end the program is
 * terminated, and its peak resident memory is read from its resource usage.
 *
 * Output, one line of key=value pairs (times in milliseconds, memory in KiB):
 *   mapped=12.3 drawn=14.1 width=412 height=163 rss=9120 idle_cpu=0.00 idle_ticks=0
 *   idle_frames=0 idle_empty=0 hover_cpu=... hover_ticks=... hover_frames=... hover_empty=...
 *   libs=7
 * libs is the number of shared objects (the loader included) the process had mapped when its
 * window was drawn, from /proc/PID/maps.
 * CPU time is the sum of the threads' run time from /proc/PID/task/TID/schedstat (clock ticks
 * of /proc/PID/stat where that is missing); *_ticks are the clock ticks of /proc/PID/stat.
 * Exit status: 0 measured, 1 the window never appeared or was never drawn, 2 bad usage. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_WINDOWS 64
#define MIN_SIDE 8

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0; /* windows come and go while we look at them */
}

typedef struct {
  Window win;
  Damage damage;
} Tracked;

typedef struct {
  Display* dpy;
  int damage_event;
  Tracked tracked[MAX_WINDOWS];
  int n_tracked;
  Window main; /* the program's window, once mapped */
  int width, height;
  XImage* last;       /* the window's pixels at the latest damage */
  long frames, empty; /* damage reports and reports without a change, since reset */
} Watch;

static void track(Watch* w, Window win) {
  if (w->n_tracked == MAX_WINDOWS) return;
  Damage dmg = XDamageCreate(w->dpy, win, XDamageReportRawRectangles);
  w->tracked[w->n_tracked].win = win;
  w->tracked[w->n_tracked].damage = dmg;
  ++w->n_tracked;
}

static XImage* grab(Watch* w) {
  return XGetImage(w->dpy, w->main, 0, 0, (unsigned)w->width, (unsigned)w->height, AllPlanes,
                   ZPixmap);
}

static int two_colours(XImage* img) {
  unsigned long first = XGetPixel(img, 0, 0);
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (XGetPixel(img, x, y) != first) return 1;
  return 0;
}

static int same_image(XImage* a, XImage* b) {
  if (!a || !b || a->width != b->width || a->height != b->height) return 0;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x)
      if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) return 0;
  return 1;
}

/* Handles one event; returns 1 when it is a damage report of the main window. */
static int handle(Watch* w, XEvent* ev) {
  if (ev->type == CreateNotify) {
    if (ev->xcreatewindow.parent == DefaultRootWindow(w->dpy)) track(w, ev->xcreatewindow.window);
  } else if (ev->type == MapNotify) {
    if (!w->main) {
      XWindowAttributes a;
      if (XGetWindowAttributes(w->dpy, ev->xmap.window, &a) && a.class == InputOutput &&
          a.width > MIN_SIDE && a.height > MIN_SIDE) {
        w->main = ev->xmap.window;
        w->width = a.width;
        w->height = a.height;
      }
    }
  } else if (ev->type == ConfigureNotify) {
    if (ev->xconfigure.window == w->main) {
      w->width = ev->xconfigure.width;
      w->height = ev->xconfigure.height;
    }
  } else if (ev->type == w->damage_event + XDamageNotify) {
    XDamageNotifyEvent* d = (XDamageNotifyEvent*)ev;
    return w->main && d->drawable == w->main;
  }
  return 0;
}

/* Waits up to `ms` for the next event; returns 0 on timeout. */
static int next_event(Watch* w, XEvent* ev, double until) {
  while (!XPending(w->dpy)) {
    double left = until - now_ms();
    if (left <= 0) return 0;
    struct pollfd p = {ConnectionNumber(w->dpy), POLLIN, 0};
    poll(&p, 1, (int)(left + 1));
  }
  XNextEvent(w->dpy, ev);
  return 1;
}

/* Counts frames for `ms` milliseconds. Several reports queued together are one frame. */
static void count_frames(Watch* w, double ms) {
  double until = now_ms() + ms;
  XEvent ev;
  w->frames = w->empty = 0;
  while (next_event(w, &ev, until)) {
    if (!handle(w, &ev)) continue;
    while (XPending(w->dpy)) { /* the rest of the same frame */
      XEvent more;
      XPeekEvent(w->dpy, &more);
      if (more.type != w->damage_event + XDamageNotify) break;
      XNextEvent(w->dpy, &more);
    }
    ++w->frames;
    XImage* img = grab(w);
    if (img && same_image(img, w->last)) ++w->empty;
    if (img) {
      if (w->last) XDestroyImage(w->last);
      w->last = img;
    }
  }
}

/* CPU time of every thread of the process, in ms; clock ticks of the whole process in *ticks. */
static double cpu_ms(pid_t pid, long* ticks) {
  char path[64], buf[1024];
  double total = 0;
  int precise = 0;
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR* dir = opendir(path);
  if (dir) {
    struct dirent* e;
    while ((e = readdir(dir))) {
      if (e->d_name[0] == '.') continue;
      char p[300];
      snprintf(p, sizeof p, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
      FILE* f = fopen(p, "r");
      unsigned long long ns = 0;
      if (f && fscanf(f, "%llu", &ns) == 1) {
        total += (double)ns / 1e6;
        precise = 1;
      }
      if (f) fclose(f);
    }
    closedir(dir);
  }
  *ticks = 0;
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE* f = fopen(path, "r");
  if (f) {
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    buf[n] = 0;
    fclose(f);
    char* p = strrchr(buf, ')'); /* the command name may hold blanks */
    unsigned long ut = 0, st = 0;
    if (p && sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st) == 2)
      *ticks = (long)(ut + st);
  }
  if (!precise) total = (double)*ticks * 1000.0 / (double)sysconf(_SC_CLK_TCK);
  return total;
}

/* The shared objects the process maps: the distinct files in /proc/PID/maps whose name holds
 * ".so" (libraries, the loader, modules opened with dlopen). */
static int count_libraries(pid_t pid) {
  char path[64], line[4096];
  static char seen[256][512];
  int n = 0;
  snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  while (fgets(line, sizeof line, f)) {
    char* name = strchr(line, '/');
    if (!name || !strstr(name, ".so")) continue;
    name[strcspn(name, "\n")] = 0;
    int known = 0;
    for (int k = 0; k < n && !known; ++k) known = strcmp(seen[k], name) == 0;
    if (!known && n < 256) snprintf(seen[n++], sizeof seen[0], "%s", name);
  }
  fclose(f);
  return n;
}

/* The first pixel of the colour, scanning rows from the top. */
static int find_colour(XImage* img, unsigned long rgb, int* fx, int* fy) {
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      unsigned long r = (p & img->red_mask) >> __builtin_ctzl(img->red_mask);
      unsigned long g = (p & img->green_mask) >> __builtin_ctzl(img->green_mask);
      unsigned long b = (p & img->blue_mask) >> __builtin_ctzl(img->blue_mask);
      if (((r << 16) | (g << 8) | b) == rgb) {
        *fx = x;
        *fy = y;
        return 1;
      }
    }
  return 0;
}

static void usage(void) {
  fprintf(stderr,
          "usage: xwatch [--settle MS] [--idle MS] [--hover RRGGBB[+DX,DY]] [--timeout MS] -- "
          "PROGRAM ARGS...\n");
  exit(2);
}

int main(int argc, char** argv) {
  double settle = 500, idle = 3000, timeout = 10000;
  const char* hover = NULL;
  int i = 1;
  for (; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (i + 1 >= argc) usage();
    if (strcmp(argv[i], "--settle") == 0) settle = atof(argv[++i]);
    else if (strcmp(argv[i], "--idle") == 0) idle = atof(argv[++i]);
    else if (strcmp(argv[i], "--timeout") == 0) timeout = atof(argv[++i]);
    else if (strcmp(argv[i], "--hover") == 0) hover = argv[++i];
    else usage();
  }
  if (i >= argc) usage();

  Watch w;
  memset(&w, 0, sizeof w);
  w.dpy = XOpenDisplay(NULL);
  if (!w.dpy) {
    fprintf(stderr, "xwatch: cannot open the display\n");
    return 1;
  }
  int damage_error = 0;
  if (!XDamageQueryExtension(w.dpy, &w.damage_event, &damage_error)) {
    fprintf(stderr, "xwatch: the display has no DAMAGE extension\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(w.dpy);
  XSelectInput(w.dpy, root, SubstructureNotifyMask);
  XWarpPointer(w.dpy, None, root, 0, 0, 0, 0, 0,
               0); /* the pointer away from where the window opens */
  XSync(w.dpy, False);

  double t0 = now_ms();
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execvp(argv[i], argv + i);
    fprintf(stderr, "xwatch: cannot start %s: %s\n", argv[i], strerror(errno));
    _exit(127);
  }

  double mapped = -1, drawn = -1, until = t0 + timeout;
  int libs = -1;
  XEvent ev;
  while (drawn < 0 && next_event(&w, &ev, until)) {
    int damaged = handle(&w, &ev);
    if (w.main && mapped < 0) mapped = now_ms() - t0;
    if (!damaged) continue;
    XImage* img = grab(&w);
    if (img && two_colours(img)) {
      drawn = now_ms() - t0;
      libs = count_libraries(pid);
    }
    if (img) XDestroyImage(img);
  }

  int status = 0;
  if (drawn >= 0) {
    XEvent dummy;
    (void)dummy;
    count_frames(&w, settle);
    long t_idle0, t_idle1;
    double c0 = cpu_ms(pid, &t_idle0);
    count_frames(&w, idle);
    double c1 = cpu_ms(pid, &t_idle1);
    printf(
        "mapped=%.1f drawn=%.1f width=%d height=%d idle_cpu=%.2f idle_ticks=%ld idle_frames=%ld "
        "idle_empty=%ld",
        mapped, drawn, w.width, w.height, c1 - c0, t_idle1 - t_idle0, w.frames, w.empty);
    if (hover) {
      unsigned long rgb = strtoul(hover, NULL, 16);
      int dx = 8, dy = 8, x = 0, y = 0;
      const char* off = strchr(hover, '+');
      if (off) sscanf(off + 1, "%d,%d", &dx, &dy);
      XImage* img = grab(&w);
      if (img && find_colour(img, rgb, &x, &y)) {
        XWarpPointer(w.dpy, None, w.main, 0, 0, 0, 0, x + dx, y + dy);
        XSync(w.dpy, False);
        count_frames(&w, settle);
        long h0, h1;
        double c2 = cpu_ms(pid, &h0);
        count_frames(&w, idle);
        double c3 = cpu_ms(pid, &h1);
        printf(" hover_cpu=%.2f hover_ticks=%ld hover_frames=%ld hover_empty=%ld", c3 - c2, h1 - h0,
               w.frames, w.empty);
      } else {
        printf(" hover=none");
      }
      if (img) XDestroyImage(img);
    }
  } else {
    fprintf(stderr, "xwatch: %s: no window %s within %.0f ms\n", argv[i],
            mapped < 0 ? "mapped" : "drawn", timeout);
    status = 1;
  }

  kill(pid, SIGTERM);
  struct rusage ru;
  int wstatus = 0;
  double kill_at = now_ms() + 2000;
  pid_t got = 0;
  while ((got = wait4(pid, &wstatus, WNOHANG, &ru)) == 0 && now_ms() < kill_at) usleep(5000);
  if (got == 0) {
    kill(pid, SIGKILL);
    got = wait4(pid, &wstatus, 0, &ru);
  }
  if (status == 0) printf(" rss=%ld libs=%d\n", got > 0 ? ru.ru_maxrss : -1L, libs);
  XCloseDisplay(w.dpy);
  return status;
}
