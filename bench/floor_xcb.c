/* floor_xcb: the least an X program does to show a box: connect, make one window, map it and
 * put one image into it (a grey face with a darker frame, so that it shows two colours), then
 * wait for events until it is ended. The floor that the process start-up of vlmsg is held
 * against: it loads only libxcb and what libxcb needs.
 *
 *   floor_xcb WIDTH HEIGHT */
#include <stdint.h>
#include <stdlib.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
  int w = argc > 2 ? atoi(argv[1]) : 302, h = argc > 2 ? atoi(argv[2]) : 90;
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_window_t win = xcb_generate_id(c);
  uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, s->root, 0, 0, (uint16_t)w, (uint16_t)h, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_EVENT_MASK, values);
  xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, win, 0, NULL);
  xcb_map_window(c, win);
  uint32_t* px = malloc((size_t)w * (size_t)h * 4);
  if (!px) return 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[y * w + x] = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 0x003c74 : 0xece9d8;
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, (uint16_t)w, (uint16_t)h, 0, 0, 0, 24,
                (uint32_t)w * (uint32_t)h * 4, (const uint8_t*)px);
  xcb_flush(c);
  xcb_generic_event_t* ev;
  while ((ev = xcb_wait_for_event(c))) free(ev);
  xcb_disconnect(c);
  return 0;
}
