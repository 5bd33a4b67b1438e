/* Asks a window to close the way a window manager's close button does: a WM_DELETE_WINDOW
 * client message. For the end-to-end tests on a bare X server, where no window manager
 * (and no wmctrl) is there to do it.
 *   x_close WINDOW_ID      (decimal or 0x hex); exits 1 when the window does not take part
 *                          in WM_DELETE_WINDOW or the display cannot be opened. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

static int supports_delete(Display* dpy, Window win, Atom wm_delete) {
  Atom* protocols = NULL;
  int count = 0, found = 0;
  if (!XGetWMProtocols(dpy, win, &protocols, &count)) return 0;
  for (int i = 0; i < count; ++i)
    if (protocols[i] == wm_delete) found = 1;
  XFree(protocols);
  return found;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s WINDOW_ID\n", argv[0]);
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  Window win = (Window)strtoul(argv[1], NULL, 0);
  Atom wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  if (!supports_delete(dpy, win, wm_delete)) {
    XCloseDisplay(dpy);
    return 1;
  }
  XEvent ev = {0};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = win;
  ev.xclient.message_type = wm_protocols;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)wm_delete;
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, win, False, NoEventMask, &ev);
  XSync(dpy, False);
  XCloseDisplay(dpy);
  return 0;
}
