// The XCB back end: every shown form is a top-level window on the X server, talked to through
// XCB directly. It starts in a fraction of SDL's time: no Xlib input method (no Compose file
// parsed at start), all atoms in one round trip, a handful of small libraries.
//
// Supports:
//  [x] one X window per shown form: made unmapped when the form is shown, mapped once at its
//      final size and place when its first activation has composed it (form_revealed)
//  [x] a dialog for the window manager: window type dialog, class name (the program's name
//      and "Vorlane"), title as UTF-8, fixed size, the position asked for (static gravity: the
//      client area lies where the form says, the manager's frame around it), transient for
//      the owner or the program's parent window, modal state, no close button when the form's
//      close command was removed (Motif hints), the close request of the title bar
//  [x] the window manager's frame (_NET_FRAME_EXTENTS) as frame(); a window moved by the user
//      moves the form
//  [x] presenting by PutImage of the bounding box of changed pixels, split to fit the
//      server's request size; nothing sent when no pixel changed. Shared memory does not pay
//      for a box: its few hundred kilobytes go over the socket faster than a segment is made
//  [x] keys through XKB and xkbcommon: the platform's virtual key codes from the first level
//      of the layout, typed text from the key's symbols, auto-repeat detected (modifiers' repeat
//      dropped); typed text dropped while Ctrl or Alt is held. Dead keys and compose
//      sequences through xkbcommon's compose table of the user's locale, loaded the first time
//      a text field takes the focus (most boxes have none)
//  [x] input methods (XIM, over the spot) through libxcb-imdkit, loaded the first time a text
//      field takes the focus while an input method server is registered (xcb_im.h)
//  [x] mouse moves and buttons (left, right, middle) in screen coordinates
//  [x] the clipboard through the CLIPBOARD selection (UTF8_STRING, STRING, TARGETS); the text
//      is gone when the program ends (no clipboard manager is asked to keep it). Text selected
//      in a field is the PRIMARY selection, which a middle click pastes. STRING is Latin-1:
//      text with other characters is refused in that form
//  [x] real clock; the loop sleeps in poll on the connection until input or the next due
//      timer (timers on the platform's 16 ms tick); the connection is the event descriptor's
//  [x] a display scale of 1 to 4 in quarters (VL_SCALE, GDK_SCALE, Xft.dpi): the form draws at
//      the device scale (drawing_surface.h), its device raster goes to the window, the pointer
//      maps back to the box pixel under it
//  [x] sound through SDL's audio, loaded on a thread of its own with the first sound
//  [x] mouse wheel (buttons 4 and 5)
//  [ ] double clicks as such, cursor shapes, minimising, INCR transfers of
//      clipboard text larger than the server's request size
#include "host/xcb/xcb_host.h"
#include "host/system/environment.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
// xcb/xkb.h names a field `explicit`, a keyword in C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

#include "host/audio/lazy_audio.h"
#include "host/intrinsics.h"
#include "host/scale.h"
#include "host/window_backend.h"
#include "host/x11/x11_hints.h"
#include "host/xcb/xcb_atoms.h"
#include "host/xcb/xcb_im.h"
#include "host/xcb/xcb_keys.h"

namespace vl::host {

namespace {
constexpr int kClipboardWaitMs = 1000;

// Motif window manager hints: which functions and decorations the window wants.
constexpr std::uint32_t kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr std::uint32_t kMwmFuncMove = 4, kMwmFuncClose = 32;
constexpr std::uint32_t kMwmDecorBorder = 2, kMwmDecorTitle = 8, kMwmDecorMenu = 16;
// WM_NORMAL_HINTS flags (ICCCM): user position, program size, minimum and maximum, gravity.
constexpr std::uint32_t kHintUSPosition = 1, kHintPPosition = 4, kHintPSize = 8, kHintPMinSize = 16,
                        kHintPMaxSize = 32;
// The class of every box's window (WM_CLASS: the program's name, then this).
constexpr const char* kWindowClass = "Vorlane";

template <class T>
struct Reply {
  T* p = nullptr;
  explicit Reply(T* r) : p(r) {}
  ~Reply() { std::free(p); }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

int mouse_button_of(xcb_button_t b) {
  switch (b) {
    case 1: return mouse::Left;
    case 2: return mouse::Middle;
    case 3: return mouse::Right;
    default: return mouse::None;
  }
}

// The shift that brings an 8-bit channel to its place in a mask of the visual.
int shift_of(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s - (8 - std::min(8, __builtin_popcount(mask)));
}

std::string program_name() {
  char buf[256];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "vorlane";
  buf[n] = '\0';
  const char* slash = std::strrchr(buf, '/');
  return slash ? slash + 1 : buf;
}
}  // namespace

class XcbHost final : public WindowBackend {
 public:
  XcbHost(xcb_connection_t* c, xcb_screen_t* screen);
  ~XcbHost() override;

  const char* name() const override { return "xcb"; }
  void attach(Host& host) override;
  std::uint64_t now_ms() const override;
  int screen_width() const override { return to_box(m_screen->width_in_pixels); }
  int screen_height() const override { return to_box(m_screen->height_in_pixels); }
  Rect centring_area(const Form& f) const override;
  Rect work_area() const override;
  void clipboard_clear() override { clipboard_set_text(""); }
  void clipboard_set_text(const std::string& text) override;
  std::string clipboard_get_text() override;
  void primary_set_text(const std::string& text) override;
  std::string primary_get_text() override;

  void text_focus(bool on) override;
  void pump() override;
  void play(SoundRecord& sound) override;
  int native_fd() override { return xcb_get_file_descriptor(m_c); }

  xcb_window_t window_of(Handle form) const;
  bool usable() const { return m_visual_ok; }

 private:
  struct XcbWindow : Window {
    xcb_window_t id = 0;  // made when the form is revealed
    bool mapped = false;
    // The request that began sending the first whole frame: an expose the server reported
    // before it had read that request is already painted by it.
    std::optional<std::uint32_t> first_frame_request;
    xcb_window_t cover = 0;    // laid over the program's parent window while this box is modal
    xcb_window_t covered = 0;  // that parent window
  };
  static XcbWindow& of(Window& w) { return static_cast<XcbWindow&>(w); }
  static const XcbWindow& of(const Window& w) { return static_cast<const XcbWindow&>(w); }

  // The window system's calls of the window policy.
  std::unique_ptr<Window> new_window() override { return std::make_unique<XcbWindow>(); }
  bool make(Window& w, Form& f) override;
  void map(Window& w, Form& f) override;
  void configure(Window& w, Form& f, bool move, bool resize) override;
  void set_title(Window& w) override;
  void put_pixels(Window& w, const Picture& pic, const Rect& box) override;
  void unmake(Window& w) override;
  void raise(Window& w) override { activate_window(of(w).id); }
  std::vector<Point> other_boxes(Window& w) override;
  void revealed(Window& w, Form& f) override;
  bool events_waiting() override { return !m_stash.empty(); }
  bool events_ready() override;
  void sleep(int ms) override;
  void after_present() override {
    if (m_im) follow_caret();  // the caret moves with what changed on the screen
    xcb_flush(m_c);
  }

  XcbWindow* window_by_id(xcb_window_t id);
  void set_hints(XcbWindow& w, Form& f);
  void activate_window(xcb_window_t id);
  // Where the window's frame goes: the form's outer corner in physical pixels.
  Point physical_outer(const Window& w) const {
    return {to_device(w.outer.x), to_device(w.outer.y)};
  }

  xcb_generic_event_t* next_event();
  void handle(xcb_generic_event_t* e);
  void handle_key(const xcb_key_press_event_t& e, bool down);
  void start_input_method();
  Form* text_form() const;
  void follow_caret();
  std::pair<xkb_keysym_t, xkb_keysym_t> core_keysyms(xkb_keycode_t code);
  void remember_core_keysyms(xcb_keycode_t first, std::uint8_t count);
  void handle_client_message(const xcb_client_message_event_t& e);
  void handle_configure(const xcb_configure_notify_event_t& e);
  void adopt_client_position(xcb_window_t id);
  void handle_property(const xcb_property_notify_event_t& e);
  void handle_focus(xcb_window_t id);
  bool screen_reader_claims(const xcb_key_press_event_t& e, xkb_keysym_t sym, bool down);
  void handle_expose(const xcb_expose_event_t& e);
  void cover_parent(XcbWindow& w, xcb_window_t parent);
  bool covered_input(xcb_window_t id);
  void set_icon(XcbWindow& w, Form& f);
  void play_held_sound();
  std::optional<Rect> outer_rect(xcb_window_t id) const;
  void answer_selection(const xcb_selection_request_event_t& e);
  std::string selection_text(xcb_atom_t selection);
  void update_keymap();
  Point to_logical(int x, int y) const { return {to_box(x), to_box(y)}; }

  xcb_connection_t* m_c;
  xcb_screen_t* m_screen;
  Atoms m_atoms;
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  bool m_visual_ok = false;
  int m_red_shift = 16, m_green_shift = 8, m_blue_shift = 0;
  xcb_gcontext_t m_gc = 0;
  xcb_window_t m_helper = 0;                 // owns the selection, receives pasted text
  std::deque<xcb_generic_event_t*> m_stash;  // events read while waiting for an answer
  std::string m_class;
  // The first box's questions, asked all at once as soon as the atoms are known and answered
  // when first needed: one round trip for all of them instead of one each.
  std::optional<xcb_query_pointer_cookie_t> m_first_pointer;
  mutable std::optional<xcb_get_property_cookie_t> m_first_work_area;
  std::optional<xcb_get_property_cookie_t> m_first_client_list;
  std::optional<xcb_query_tree_cookie_t> m_first_tree;

  // Keyboard.
  xkb_context* m_xkb = nullptr;
  xkb_keymap* m_keymap = nullptr;
  xkb_state* m_state = nullptr;
  std::int32_t m_kbd_device = -1;
  std::uint8_t m_xkb_event = 0;
  xkb_compose_table* m_compose_table = nullptr;
  xkb_compose_state* m_compose = nullptr;
  bool m_compose_tried = false;
  std::unique_ptr<XcbInputMethod> m_im;  // an input method, once a text field took the focus
  bool m_im_tried = false;
  bool m_im_replay = false;  // a key the input method passed back
  bool m_keys_down[256] = {};
  bool m_claimed[256] = {};  // keys whose press a screen reader claimed
  std::pair<xkb_keysym_t, xkb_keysym_t> m_core_syms[256] =
      {};  // from the latest core mapping changes
  bool m_keymap_stale = false;

  // Clipboard.
  std::string m_clip;
  bool m_own_clip = false;
  std::string m_primary;  // the text selected last in a field, while the box owns PRIMARY
  bool m_own_primary = false;

  LazyAudio m_audio;
  std::vector<std::uint8_t> m_held_sound;  // asked for while a form composes itself
};

// ---------------------------------------------------------------- set-up

XcbHost::XcbHost(xcb_connection_t* c, xcb_screen_t* screen) : m_c(c), m_screen(screen) {
  // The resources (Xft.dpi) and the atoms in one go: their answers come back together.
  auto res_cookie =
      xcb_get_property(c, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 16384);
  xcb_prefetch_extension_data(c, &xcb_xkb_id);
  m_atoms.intern(c);
  std::string resources;
  if (Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(c, res_cookie, nullptr)})
    resources.assign(static_cast<const char*>(xcb_get_property_value(r.p)),
                     std::size_t(xcb_get_property_value_length(r.p)));
  const double scale = scale_from_environment();
  set_scale(scale >= 1 ? scale : x11::scale_for_dpi(x11::xft_dpi(resources).value_or(96)));
  m_desktop = {0, 0, screen_width(), screen_height()};

  // The screen's own visual: true colour of 24 or 32 bits a pixel.
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual &&
          v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
          (d.data->depth == 24 || d.data->depth == 32)) {
        m_visual_ok = true;
        m_red_shift = shift_of(v.data->red_mask);
        m_green_shift = shift_of(v.data->green_mask);
        m_blue_shift = shift_of(v.data->blue_mask);
      }
  bool bpp32 = false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == screen->root_depth && f.data->bits_per_pixel == 32) bpp32 = true;
  m_visual_ok = m_visual_ok && bpp32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  m_gc = xcb_generate_id(c);
  xcb_create_gc(c, m_gc, screen->root, 0, nullptr);
  m_helper = xcb_generate_id(c);
  const std::uint32_t helper_mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, m_helper, screen->root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                    &helper_mask);
  const std::string name = program_name();
  m_class = name + '\0' + kWindowClass + '\0';
  // The keyboard (XKB, the keymap compiled by xkbcommon) is set up at the first key: a box
  // that is only clicked, or closes by itself, never needs it.
  m_keymap_stale = true;
  m_first_pointer = xcb_query_pointer(c, screen->root);
  m_first_work_area =
      xcb_get_property(c, 0, screen->root, m_atoms[Atom::NET_WORKAREA], XCB_ATOM_CARDINAL, 0, 4);
  m_first_client_list = xcb_get_property(c, 0, screen->root, m_atoms[Atom::NET_CLIENT_LIST],
                                         XCB_ATOM_WINDOW, 0, 4096);
  m_first_tree = xcb_query_tree(c, screen->root);
}

XcbHost::~XcbHost() {
  if (m_first_pointer) xcb_discard_reply(m_c, m_first_pointer->sequence);
  if (m_first_work_area) xcb_discard_reply(m_c, m_first_work_area->sequence);
  if (m_first_client_list) xcb_discard_reply(m_c, m_first_client_list->sequence);
  if (m_first_tree) xcb_discard_reply(m_c, m_first_tree->sequence);
  m_im.reset();  // it says goodbye to the input method over the connection
  while (!m_windows.empty()) destroy(m_windows.size() - 1);
  for (auto* e : m_stash) std::free(e);
  if (m_compose) xkb_compose_state_unref(m_compose);
  if (m_compose_table) xkb_compose_table_unref(m_compose_table);
  if (m_state) xkb_state_unref(m_state);
  if (m_keymap) xkb_keymap_unref(m_keymap);
  if (m_xkb) xkb_context_unref(m_xkb);
  xcb_disconnect(m_c);
}

void XcbHost::attach(Host& host) {
  Backend::attach(host);
  // Until the first mouse event: the pointer where the server has it now.
  const xcb_query_pointer_cookie_t asked =
      m_first_pointer ? *m_first_pointer : xcb_query_pointer(m_c, m_screen->root);
  m_first_pointer.reset();
  if (Reply<xcb_query_pointer_reply_t> p{xcb_query_pointer_reply(m_c, asked, nullptr)})
    owner().input_mouse_move(to_logical(p->root_x, p->root_y));
}

std::uint64_t XcbHost::now_ms() const {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now() - m_start).count());
}

// The keymap and state of the core keyboard, and XKB's events that keep the state current;
// auto-repeat made detectable (a held key sends presses only, no release between them).
void XcbHost::update_keymap() {
  if (!m_xkb) {
    if (!xkb_x11_setup_xkb_extension(
            m_c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &m_xkb_event, nullptr))
      return;
    m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!m_xkb) return;
    m_kbd_device = xkb_x11_get_core_keyboard_device_id(m_c);
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                 XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const std::uint16_t maps = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                               XCB_XKB_MAP_PART_MODIFIER_MAP |
                               XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                               XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events(m_c, std::uint16_t(m_kbd_device), events, 0, events, maps, maps, nullptr);
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_discard_reply(
        m_c,
        xcb_xkb_per_client_flags(m_c, std::uint16_t(m_kbd_device), flag, flag, 0, 0, 0).sequence);
  }
  xkb_keymap* map =
      xkb_x11_keymap_new_from_device(m_xkb, m_c, m_kbd_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!map) return;
  xkb_state* state = xkb_x11_state_new_from_device(map, m_c, m_kbd_device);
  if (!state) {
    xkb_keymap_unref(map);
    return;
  }
  if (m_state) xkb_state_unref(m_state);
  if (m_keymap) xkb_keymap_unref(m_keymap);
  m_keymap = map;
  m_state = state;
}

// Compose sequences need the locale's table (Debian's en_US one is half a megabyte): it is
// read the first time a text field takes the focus, not for boxes without one.
void XcbHost::text_focus(bool on) {
  if (on && !m_im_tried) start_input_method();
  if (m_im) {
    Form* f = text_form();
    Window* w = on && f ? window_for(f->hWnd()) : nullptr;
    m_im->focus(w ? of(*w).id : 0);
    follow_caret();
  }
  if (!on || m_compose_tried) return;
  if (!m_xkb) {
    update_keymap();
    m_keymap_stale = false;
  }
  if (!m_xkb) return;
  m_compose_tried = true;
  const char* locale = vl::host::caller_env("LC_ALL");
  if (!locale || !*locale) locale = vl::host::caller_env("LC_CTYPE");
  if (!locale || !*locale) locale = vl::host::caller_env("LANG");
  if (!locale || !*locale) locale = "C";
  m_compose_table = xkb_compose_table_new_from_locale(m_xkb, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (m_compose_table)
    m_compose = xkb_compose_state_new(m_compose_table, XKB_COMPOSE_STATE_NO_FLAGS);
}

// The form whose keys the user types: the modal one, else the active one.
Form* XcbHost::text_form() const {
  Form* f = owner().modal_form();
  return f ? f : owner().active_form();
}

// The input method library is loaded only when a server is there to speak to. XMODIFIERS
// "@im=none" asks for none, as Xlib reads it: the server list is not even looked at then.
void XcbHost::start_input_method() {
  m_im_tried = true;
  const char* modifiers = vl::host::caller_env("XMODIFIERS");
  if (modifiers && std::strstr(modifiers, "@im=none")) return;
  if (!XcbInputMethod::server_registered(m_c, m_screen->root)) return;
  int screen_no = 0;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_c)); it.rem; xcb_screen_next(&it))
    if (it.data->root == m_screen->root) break;
    else ++screen_no;
  XcbInputMethod::Events events;
  events.commit = [this](const std::string& text) { owner().input_text(text); };
  events.key = [this](const xcb_key_press_event_t& e) {
    m_im_replay = true;
    handle_key(e, (e.response_type & 0x7f) == XCB_KEY_PRESS);
    m_im_replay = false;
  };
  m_im = XcbInputMethod::open(m_c, screen_no, std::move(events));
}

// The input method places its composing text and candidates at the caret of the focused field.
void XcbHost::follow_caret() {
  Form* f = text_form();
  auto* box = f ? dynamic_cast<TextBox*>(f->focused()) : nullptr;
  if (!box || !window_for(f->hWnd())) return;
  const Point field = owner().client_origin(*box), client = owner().client_origin(*f);
  const Point caret = box->caret_point();
  m_im->spot(to_device(field.x - client.x + caret.x), to_device(field.y - client.y + caret.y));
}

// ---------------------------------------------------------------- windows

xcb_window_t XcbHost::window_of(Handle form) const {
  const Window* w = window_for(form);
  return w ? of(*w).id : 0;
}

XcbHost::XcbWindow* XcbHost::window_by_id(xcb_window_t id) {
  if (!id) return nullptr;
  for (auto& w : m_windows)
    if (of(*w).id == id) return &of(*w);
  return nullptr;
}

void XcbHost::unmake(Window& window) {
  const XcbWindow& w = of(window);
  if (w.cover) {  // the parent may be gone: errors are events here
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_c, w.covered, XCB_CW_EVENT_MASK, &none);
    xcb_destroy_window(m_c, w.cover);
  }
  if (w.id) {
    xcb_destroy_window(m_c, w.id);
    xcb_flush(m_c);
  }
}

bool XcbHost::make(Window& window, Form& f) {
  XcbWindow& w = of(window);
  w.id = xcb_generate_id(m_c);
  const Point at = physical_outer(w);
  const std::uint32_t values[] = {
      m_screen->black_pixel, 1,  // never cleared by the server: no flash before the first frame
      XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
          XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
          XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_FOCUS_CHANGE |
          XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w.id, m_screen->root, std::int16_t(at.x),
                    std::int16_t(at.y), std::uint16_t(to_device(w.width)),
                    std::uint16_t(to_device(w.height)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    m_screen->root_visual,
                    XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK, values);
  set_title(w);
  set_hints(w, f);
  return true;
}

void XcbHost::set_title(Window& window) {
  const XcbWindow& w = of(window);
  const std::string& title = w.title;
  xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w.id, m_atoms[Atom::NET_WM_NAME],
                      m_atoms[Atom::UTF8_STRING], 8, std::uint32_t(title.size()), title.data());
  const x11::WmName name = x11::wm_name(title);
  xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_NAME,
                      name.utf8 ? m_atoms[Atom::UTF8_STRING] : xcb_atom_t(XCB_ATOM_STRING), 8,
                      std::uint32_t(name.bytes.size()), name.bytes.data());
}

// What the window manager needs to know before the window is mapped.
void XcbHost::set_hints(XcbWindow& w, Form& f) {
  auto prop32 = [&](xcb_atom_t name, xcb_atom_t type, const void* data, std::size_t n) {
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w.id, name, type, 32, std::uint32_t(n), data);
  };
  const xcb_atom_t protocols[] = {m_atoms[Atom::WM_DELETE_WINDOW]};
  prop32(m_atoms[Atom::WM_PROTOCOLS], XCB_ATOM_ATOM, protocols, 1);
  const xcb_atom_t type[] = {m_atoms[Atom::NET_WM_WINDOW_TYPE_DIALOG]};
  prop32(m_atoms[Atom::NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, type, 1);
  const std::uint32_t pid[] = {std::uint32_t(::getpid())};
  prop32(m_atoms[Atom::NET_WM_PID], XCB_ATOM_CARDINAL, pid, 1);
  xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      std::uint32_t(m_class.size()), m_class.data());
  // WM_NORMAL_HINTS: flags, 4 obsolete fields, min, max, increments, aspects, base, gravity.
  const auto pw = std::uint32_t(to_device(w.width)), ph = std::uint32_t(to_device(w.height));
  const std::uint32_t size[18] = {
      kHintUSPosition | kHintPPosition | kHintPSize | kHintPMinSize | kHintPMaxSize,
      std::uint32_t(physical_outer(w).x),
      std::uint32_t(physical_outer(w).y),
      pw,
      ph,
      pw,
      ph,
      pw,
      ph};
  prop32(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, size, 18);
  const std::uint32_t wm_hints[] = {1, 1, 0, 0, 0, 0, 0, 0, 0};  // InputHint: takes the keyboard
  prop32(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, wm_hints, 9);
  // A fixed dialog: it moves and (when allowed) closes; no minimise, maximise or resize.
  const std::uint32_t mwm[] = {kMwmHintsFunctions | kMwmHintsDecorations,
                               kMwmFuncMove | (f.has_close_command() ? kMwmFuncClose : 0),
                               kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu, 0, 0};
  prop32(m_atoms[Atom::MOTIF_WM_HINTS], m_atoms[Atom::MOTIF_WM_HINTS], mwm, 5);
  xcb_window_t owner_window = 0;
  if (f.native_parent) owner_window = xcb_window_t(f.native_parent);
  else if (w.owner) owner_window = window_of(w.owner);
  if (owner_window) {
    prop32(XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &owner_window, 1);
    const xcb_atom_t state[] = {m_atoms[Atom::NET_WM_STATE_MODAL]};
    if (f.modal()) prop32(m_atoms[Atom::NET_WM_STATE], XCB_ATOM_ATOM, state, 1);
  }
}

void XcbHost::map(Window& window, Form& /*f*/) {
  XcbWindow& w = of(window);
  xcb_map_window(m_c, w.id);
  w.mapped = true;
}

void XcbHost::revealed(Window& window, Form& f) {
  if (f.modal() && f.native_parent) cover_parent(of(window), xcb_window_t(f.native_parent));
  // A field that took the focus while the form composed (the tool focuses the first field)
  // had no window to name to the input method yet: it gets it now, before the first key.
  if (m_im && text_form() == &f && dynamic_cast<TextBox*>(f.focused())) text_focus(true);
  xcb_flush(m_c);
}

// While the box is modal the program's window gets no clicks: its toolkit would deliver them
// at once from the idle handler's loop, or all together once the box has closed. An input-only
// window over the whole of it takes the presses (a press brings the box to the front), and the
// program's window getting the keyboard hands it back to the box.
void XcbHost::cover_parent(XcbWindow& w, xcb_window_t parent) {
  const std::uint32_t values[] = {XCB_EVENT_MASK_BUTTON_PRESS,
                                  XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                      XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_MOTION};
  // Far larger than any window: the server cuts it to the parent's size, whatever that becomes.
  constexpr std::uint16_t kAll = 32767;
  w.cover = xcb_generate_id(m_c);
  xcb_create_window(m_c, 0, w.cover, parent, 0, 0, kAll, kAll, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK | XCB_CW_DONT_PROPAGATE, values);
  const std::uint32_t focus = XCB_EVENT_MASK_FOCUS_CHANGE;
  xcb_change_window_attributes(m_c, parent, XCB_CW_EVENT_MASK, &focus);
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(m_c, w.cover, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_map_window(m_c, w.cover);
  w.covered = parent;
}

// A press on a cover, or the covered window got the keyboard: the modal box comes forward (at
// most every kRefocusMs, so a manager that insists on the parent is not fought).
bool XcbHost::covered_input(xcb_window_t id) {
  const bool ours = std::any_of(m_windows.begin(), m_windows.end(), [id](const auto& w) {
    const XcbWindow& x = of(*w);
    return x.cover && (x.cover == id || x.covered == id);
  });
  if (!ours) return false;
  bring_modal_forward();
  return true;
}

// The window's outer rectangle on the screen (the manager's frame included), physical pixels.
std::optional<Rect> XcbHost::outer_rect(xcb_window_t id) const {
  auto geo = xcb_get_geometry(m_c, id);
  auto at = xcb_translate_coordinates(m_c, id, m_screen->root, 0, 0);
  auto frame =
      xcb_get_property(m_c, 0, id, m_atoms[Atom::NET_FRAME_EXTENTS], XCB_ATOM_CARDINAL, 0, 4);
  Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(m_c, geo, nullptr)};
  Reply<xcb_translate_coordinates_reply_t> t{xcb_translate_coordinates_reply(m_c, at, nullptr)};
  Reply<xcb_get_property_reply_t> f{xcb_get_property_reply(m_c, frame, nullptr)};
  if (!g || !t) return std::nullopt;
  Rect r{t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
  if (f && xcb_get_property_value_length(f.p) == 16) {  // left, right, top, bottom
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(f.p));
    r = {r.left - int(v[0]), r.top - int(v[2]), r.right + int(v[1]), r.bottom + int(v[3])};
  }
  return r;
}

Rect XcbHost::centring_area(const Form& f) const {
  if (f.native_parent)
    if (auto r = outer_rect(xcb_window_t(f.native_parent)))
      return {to_box(r->left), to_box(r->top), to_box(r->right), to_box(r->bottom)};
  return {0, 0, screen_width(), screen_height()};
}

// The window manager's work area of the first desktop (_NET_WORKAREA), else the screen.
Rect XcbHost::work_area() const {
  const Rect screen{0, 0, screen_width(), screen_height()};
  const xcb_get_property_cookie_t cookie =
      m_first_work_area ? *m_first_work_area
                        : xcb_get_property(m_c, 0, m_screen->root, m_atoms[Atom::NET_WORKAREA],
                                           XCB_ATOM_CARDINAL, 0, 4);
  m_first_work_area.reset();
  Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(m_c, cookie, nullptr)};
  if (!r || r->format != 32 || xcb_get_property_value_length(r.p) < 16) return screen;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.p));
  const Rect area{to_box(v[0]), to_box(v[1]), to_box(v[0] + v[2]), to_box(v[1] + v[3])};
  if (area.width() <= 0 || area.height() <= 0) return screen;
  return {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, screen.right),
          std::min(area.bottom, screen.bottom)};
}

// The outer top left corners of the other boxes on the screen: the window manager's client list
// (else the root's children) of the library's window class, asked for all together.
std::vector<Point> XcbHost::other_boxes(Window& /*w*/) {
  std::vector<xcb_window_t> windows;
  const xcb_get_property_cookie_t list =
      m_first_client_list ? *m_first_client_list
                          : xcb_get_property(m_c, 0, m_screen->root, m_atoms[Atom::NET_CLIENT_LIST],
                                             XCB_ATOM_WINDOW, 0, 4096);
  const std::optional<xcb_query_tree_cookie_t> tree = m_first_tree;
  m_first_client_list.reset();
  m_first_tree.reset();
  if (Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(m_c, list, nullptr)};
      r && r->format == 32) {
    const auto* v = static_cast<const xcb_window_t*>(xcb_get_property_value(r.p));
    windows.assign(v, v + xcb_get_property_value_length(r.p) / 4);
    if (tree) xcb_discard_reply(m_c, tree->sequence);
  } else if (Reply<xcb_query_tree_reply_t> t{xcb_query_tree_reply(
                 m_c, tree ? *tree : xcb_query_tree(m_c, m_screen->root), nullptr)}) {
    const xcb_window_t* v = xcb_query_tree_children(t.p);
    windows.assign(v, v + xcb_query_tree_children_length(t.p));
  }
  std::erase_if(windows, [this](xcb_window_t id) { return window_by_id(id) != nullptr; });
  std::vector<xcb_get_property_cookie_t> classes;
  for (xcb_window_t id : windows)
    classes.push_back(xcb_get_property(m_c, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64));
  std::vector<xcb_window_t> boxes;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(m_c, classes[i], nullptr)};
    if (!r) continue;
    const std::string cls(static_cast<const char*>(xcb_get_property_value(r.p)),
                          std::size_t(xcb_get_property_value_length(r.p)));
    if (x11::wm_class_is(cls, kWindowClass)) boxes.push_back(windows[i]);
  }
  std::vector<Point> out;
  for (xcb_window_t id : boxes)
    if (auto r = outer_rect(id)) out.push_back({to_box(r->left), to_box(r->top)});
  return out;
}

void XcbHost::activate_window(xcb_window_t id) {
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(m_c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  // A window manager decides about the focus; without one the window takes it.
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = id;
  ev.type = m_atoms[Atom::NET_ACTIVE_WINDOW];
  ev.data.data32[0] = 1;  // from an application
  xcb_send_event(m_c, 0, m_screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&ev));
  xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
  xcb_flush(m_c);
}

void XcbHost::configure(Window& window, Form& f, bool move, bool resize) {
  XcbWindow& w = of(window);
  std::uint16_t mask = 0;
  std::uint32_t values[4];
  int n = 0;
  if (move) {
    const Point at = physical_outer(w);
    mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    values[n++] = std::uint32_t(at.x);
    values[n++] = std::uint32_t(at.y);
  }
  if (resize) {
    mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    values[n++] = std::uint32_t(to_device(w.width));
    values[n++] = std::uint32_t(to_device(w.height));
  }
  // The fixed size follows, and before the mapping the place asked for too.
  if (resize || !w.mapped) set_hints(w, f);
  xcb_configure_window(m_c, w.id, mask, values);
}

// ---------------------------------------------------------------- presenting

// The rectangle's pixels (&H00BBGGRR, device pixels) in the screen's format, in as few
// PutImage requests as the server's request size allows.
void XcbHost::put_pixels(Window& window, const Picture& pic, const Rect& box) {
  XcbWindow& w = of(window);
  const int left = std::max(0, box.left), top = std::max(0, box.top);
  const int right = std::min(box.right, pic.Width()), bottom = std::min(box.bottom, pic.Height());
  if (right <= left || bottom <= top) return;
  const int width = right - left;
  // A frame that fits into a plain request does without the big-requests extension, whose
  // setting up costs two round trips.
  const std::size_t bytes = std::size_t(width) * std::size_t(bottom - top) * 4;
  const std::size_t plain = std::size_t(xcb_get_setup(m_c)->maximum_request_length) * 4 - 64;
  const std::size_t max_bytes =
      bytes <= plain ? plain : std::size_t(xcb_get_maximum_request_length(m_c)) * 4 - 64;
  const bool whole_first_frame = w.shown.Width() == 0 && left == 0 && top == 0 &&
                                 right == pic.Width() && bottom == pic.Height();
  const int rows_per_request = std::max(1, int(max_bytes / (std::size_t(width) * 4)));
  std::vector<std::uint32_t> row_buf;
  for (int y0 = top; y0 < bottom; y0 += rows_per_request) {
    const int rows = std::min(rows_per_request, bottom - y0);
    row_buf.resize(std::size_t(width) * std::size_t(rows));
    for (int r = 0; r < rows; ++r) {
      std::uint32_t* out = row_buf.data() + std::size_t(r) * std::size_t(width);
      for (int x = 0; x < width; ++x) {
        const Color c = pic.at(left + x, y0 + r);
        out[x] = (std::uint32_t(red_of(c)) << m_red_shift) |
                 (std::uint32_t(green_of(c)) << m_green_shift) |
                 (std::uint32_t(blue_of(c)) << m_blue_shift);
      }
    }
    const xcb_void_cookie_t put = xcb_put_image(
        m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, w.id, m_gc, std::uint16_t(width), std::uint16_t(rows),
        std::int16_t(left), std::int16_t(y0), 0, m_screen->root_depth,
        std::uint32_t(row_buf.size() * 4), reinterpret_cast<const std::uint8_t*>(row_buf.data()));
    if (whole_first_frame && y0 == top && !w.first_frame_request)
      w.first_frame_request = put.sequence;
  }
}

// ---------------------------------------------------------------- loop

bool XcbHost::events_ready() {
  if (!m_stash.empty()) return true;
  if (xcb_generic_event_t* e = xcb_poll_for_queued_event(m_c)) {
    m_stash.push_back(e);
    return true;
  }
  return false;
}

void XcbHost::sleep(int limit) {
  xcb_flush(m_c);
  if (xcb_generic_event_t* e = xcb_poll_for_queued_event(m_c)) {
    m_stash.push_back(e);
    return;
  }
  // The connection, and the accessibility bus when a bridge listens on it.
  std::vector<pollfd> fds{{xcb_get_file_descriptor(m_c), POLLIN, 0}};
  for (int fd : watched_fds()) fds.push_back({fd, POLLIN, 0});
  ::poll(fds.data(), nfds_t(fds.size()), limit);
}

xcb_generic_event_t* XcbHost::next_event() {
  if (!m_stash.empty()) {
    xcb_generic_event_t* e = m_stash.front();
    m_stash.pop_front();
    return e;
  }
  return xcb_poll_for_event(m_c);
}

void XcbHost::pump() {
  while (xcb_generic_event_t* e = next_event()) {
    handle(e);
    std::free(e);
  }
  // The display went away: its boxes can no longer be answered.
  if (xcb_connection_has_error(m_c)) lose_display("X connection broken");
}

void XcbHost::handle(xcb_generic_event_t* e) {
  if (m_im && m_im->filter(e)) return;
  const std::uint8_t type = e->response_type & 0x7f;
  switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      handle_key(*reinterpret_cast<xcb_key_press_event_t*>(e), type == XCB_KEY_PRESS);
      break;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
      if (type == XCB_BUTTON_PRESS && covered_input(b->event)) break;
      // The wheel comes as presses of buttons 4 (up) and 5 (down), one a notch.
      if ((b->detail == 4 || b->detail == 5) && window_by_id(b->event)) {
        if (type == XCB_BUTTON_PRESS) {
          owner().input_mouse_move(pointer_point(*window_by_id(b->event), b->event_x, b->event_y));
          owner().input_wheel(b->detail == 4 ? 1 : -1);
        }
        break;
      }
      if (int button = mouse_button_of(b->detail); button && window_by_id(b->event))
        owner().input_mouse_button(button, type == XCB_BUTTON_PRESS,
                                   pointer_point(*window_by_id(b->event), b->event_x, b->event_y));
      break;
    }
    case XCB_MOTION_NOTIFY: {
      auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(e);
      if (XcbWindow* w = window_by_id(m->event))
        owner().input_mouse_move(pointer_point(*w, m->event_x, m->event_y));
      break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {  // the pointer's last place in the window, or its first outside
      auto* c = reinterpret_cast<xcb_enter_notify_event_t*>(e);
      if (XcbWindow* w = window_by_id(c->event))
        owner().input_mouse_move(pointer_point(*w, c->event_x, c->event_y));
      break;
    }
    case XCB_EXPOSE: handle_expose(*reinterpret_cast<xcb_expose_event_t*>(e)); break;
    case XCB_FOCUS_IN: {
      auto* fe = reinterpret_cast<xcb_focus_in_event_t*>(e);
      if (fe->detail == XCB_NOTIFY_DETAIL_POINTER || fe->mode == XCB_NOTIFY_MODE_GRAB) break;
      if (!covered_input(fe->event)) handle_focus(fe->event);
      break;
    }
    case XCB_FOCUS_OUT: {
      auto* fe = reinterpret_cast<xcb_focus_out_event_t*>(e);
      if (fe->detail == XCB_NOTIFY_DETAIL_POINTER || fe->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          fe->mode == XCB_NOTIFY_MODE_GRAB || fe->mode == XCB_NOTIFY_MODE_UNGRAB)
        break;
      if (XcbWindow* w = window_by_id(fe->event))
        if (Form* f = form_of(*w)) owner().input_focus_left(*f);
      break;
    }
    case XCB_MAP_NOTIFY: {
      // Without a window manager nobody gives the new window the keyboard.
      auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
      if (window_by_id(m->window) && !m->override_redirect)
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_PARENT, m->window, XCB_CURRENT_TIME);
      break;
    }
    case XCB_CONFIGURE_NOTIFY:
      handle_configure(*reinterpret_cast<xcb_configure_notify_event_t*>(e));
      break;
    case XCB_PROPERTY_NOTIFY:
      handle_property(*reinterpret_cast<xcb_property_notify_event_t*>(e));
      break;
    case XCB_CLIENT_MESSAGE:
      handle_client_message(*reinterpret_cast<xcb_client_message_event_t*>(e));
      break;
    case XCB_SELECTION_REQUEST:
      answer_selection(*reinterpret_cast<xcb_selection_request_event_t*>(e));
      break;
    case XCB_SELECTION_CLEAR: {
      const auto& c = *reinterpret_cast<xcb_selection_clear_event_t*>(e);
      (c.selection == XCB_ATOM_PRIMARY ? m_own_primary : m_own_clip) = false;
      break;
    }
    case XCB_MAPPING_NOTIFY: {
      auto* m = reinterpret_cast<xcb_mapping_notify_event_t*>(e);
      if (m->request == XCB_MAPPING_KEYBOARD) remember_core_keysyms(m->first_keycode, m->count);
      m_keymap_stale = true;
      break;
    }
    default:
      if (m_xkb_event && type == m_xkb_event) {
        auto* x = reinterpret_cast<xcb_xkb_state_notify_event_t*>(e);
        if (x->xkbType == XCB_XKB_STATE_NOTIFY && m_state) {
          xkb_state_update_mask(
              m_state, x->baseMods, x->latchedMods, x->lockedMods, xkb_layout_index_t(x->baseGroup),
              xkb_layout_index_t(x->latchedGroup), xkb_layout_index_t(x->lockedGroup));
        } else if (x->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || x->xkbType == XCB_XKB_MAP_NOTIFY) {
          m_keymap_stale = true;  // read again once, at the next key
        }
      }
      break;
  }
}

// The server lost pixels of the window (or never had them: the first frame may have gone out
// before the window manager mapped it): the frame on screen is sent again, not composed anew.
// The first exposure is also when the window's icon follows.
void XcbHost::handle_expose(const xcb_expose_event_t& e) {
  XcbWindow* w = window_by_id(e.window);
  if (!w) return;
  // Without a window manager the window is mapped before the first frame's requests are read,
  // so the frame lies on the screen already: the first expose sends it no second time. Under
  // one the frame went to a window not yet shown, was lost, and the expose brings it.
  bool painted = false;
  if (w->first_frame_request) {
    // The last request the server had read when it sent the event (XCB widens it to 32 bits).
    const std::uint32_t read = reinterpret_cast<const xcb_generic_event_t&>(e).full_sequence;
    painted = std::int32_t(*w->first_frame_request - read) > 0;
    if (e.count == 0) w->first_frame_request.reset();
  }
  if (painted) {
    // the frame is there; the icon and a held sound follow as after any first exposure
  } else if (w->shown.Width() > 0) {
    put_pixels(*w, w->shown, {e.x, e.y, e.x + e.width, e.y + e.height});
  } else {
    w->dirty = true;
  }
  if (w->icon_due && e.count == 0) {
    w->icon_due = false;
    if (Form* f = form_of(*w)) set_icon(*w, *f);
  }
  if (e.count == 0 && !m_held_sound.empty()) {
    xcb_flush(m_c);  // the frame first, then the sound's thread
    play_held_sound();
  }
}

namespace {
// The sizes the window manager is offered beside the form's own icon, where the form draws it
// at other sizes: a title bar's 16 pixels, a task list's or a HiDPI screen's larger ones.
constexpr int kMoreIconSizes[] = {16, 48, 64};

// One icon of _NET_WM_ICON: width, height, then ARGB pixels, transparent where the mask is not
// black.
void append_icon(std::vector<std::uint32_t>& data, const Picture& icon, const Picture* mask) {
  const bool masked = mask && mask->Width() == icon.Width() && mask->Height() == icon.Height();
  data.push_back(std::uint32_t(icon.Width()));
  data.push_back(std::uint32_t(icon.Height()));
  for (int y = 0; y < icon.Height(); ++y)
    for (int x = 0; x < icon.Width(); ++x) {
      const Color c = icon.at(x, y);
      const bool opaque = !masked || (mask->at(x, y) & 0xFFFFFF) == 0;
      data.push_back((opaque ? 0xFF000000u : 0u) | std::uint32_t(red_of(c)) << 16 |
                     std::uint32_t(green_of(c)) << 8 | std::uint32_t(blue_of(c)));
    }
}
}  // namespace

// _NET_WM_ICON: the form's icon first, then the same drawn at the other sizes; the window
// manager takes the one that fits.
void XcbHost::set_icon(XcbWindow& w, Form& f) {
  if (!f.window_icon) return;
  std::vector<std::uint32_t> data;
  append_icon(data, *f.window_icon, f.window_icon_mask.get());
  if (f.window_icon_at)
    for (int size : kMoreIconSizes) {
      if (size == f.window_icon->Width()) continue;
      const auto [picture, mask] = f.window_icon_at(size);
      if (picture) append_icon(data, *picture, mask);
    }
  xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w.id, m_atoms[Atom::NET_WM_ICON],
                      XCB_ATOM_CARDINAL, 32, std::uint32_t(data.size()), data.data());
  xcb_flush(m_c);
}

void XcbHost::handle_focus(xcb_window_t id) {
  XcbWindow* w = window_by_id(id);
  Form* f = w ? form_of(*w) : nullptr;
  if (!f) return;
  Form* modal = owner().modal_form();
  if (modal && modal != f) {
    if (xcb_window_t m = window_of(modal->hWnd())) activate_window(m);
    return;
  }
  owner().activate(f);
  owner().input_focus_arrived(*f);
}

// Programs that type characters the layout lacks (xdotool, on-screen keyboards) map them to a
// spare key code for a moment through the core protocol, and XKB's map of such a key can stay
// empty. The core symbols of the keys a mapping change names are read when the change comes
// in, before the keys typed with it, and the key takes them when XKB has none.
void XcbHost::remember_core_keysyms(xcb_keycode_t first, std::uint8_t count) {
  Reply<xcb_get_keyboard_mapping_reply_t> r{
      xcb_get_keyboard_mapping_reply(m_c, xcb_get_keyboard_mapping(m_c, first, count), nullptr)};
  if (!r || !count) return;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.p);
  const int per_key = r->keysyms_per_keycode;
  for (int k = 0; k < count; ++k) {
    const xkb_keysym_t plain = per_key > 0 ? syms[k * per_key] : XKB_KEY_NoSymbol;
    const xkb_keysym_t shifted =
        per_key > 1 && syms[k * per_key + 1] ? syms[k * per_key + 1] : plain;
    m_core_syms[(first + k) & 0xff] = {plain, shifted};
  }
}

std::pair<xkb_keysym_t, xkb_keysym_t> XcbHost::core_keysyms(xkb_keycode_t code) {
  return m_core_syms[code & 0xff];
}

void XcbHost::handle_key(const xcb_key_press_event_t& e, bool down) {
  if (m_keymap_stale) {
    m_keymap_stale = false;
    update_keymap();
  }
  if (!m_state || !window_by_id(e.event)) return;
  if (m_im && !m_im_replay && m_im->key(e)) return;  // it comes back as text or as the key
  const xkb_keycode_t code = e.detail;
  // The key's code follows the layout's first level; its text the state's (shift, AltGr).
  const xkb_keysym_t* syms = nullptr;
  const xkb_layout_index_t layout = xkb_state_key_get_layout(m_state, code);
  const int n = xkb_keymap_key_get_syms_by_level(
      m_keymap, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &syms);
  xkb_keysym_t base = n > 0 ? syms[0] : XKB_KEY_NoSymbol;
  xkb_keysym_t sym = xkb_state_key_get_one_sym(m_state, code);
  const bool core = base == XKB_KEY_NoSymbol;
  if (core) {
    const auto [plain, shifted] = core_keysyms(code);
    base = plain;
    sym = xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0
              ? shifted
              : plain;
  }
  const bool repeat = down && m_keys_down[code & 0xff];
  m_keys_down[code & 0xff] = down;
  if (repeat && is_modifier_keysym(base)) return;
  if (screen_reader_claims(e, sym, down)) return;
  if (int vkey = virtual_key_of_keysym(base)) owner().input_key(vkey, down);
  if (!down) return;
  const bool command =
      xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0 ||
      xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  if (command) return;  // with Ctrl or Alt held keys are commands, not typing
  char text[64] = {};
  auto plain_text = [&] {
    if (core) xkb_keysym_to_utf8(sym, text, sizeof text);
    else xkb_state_key_get_utf8(m_state, code, text, sizeof text);
  };
  if (!m_compose) {
    plain_text();
  } else {
    xkb_compose_state_feed(m_compose, sym);
    switch (xkb_compose_state_get_status(m_compose)) {
      case XKB_COMPOSE_COMPOSING: return;
      case XKB_COMPOSE_COMPOSED:
        xkb_compose_state_get_utf8(m_compose, text, sizeof text);
        xkb_compose_state_reset(m_compose);
        break;
      case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(m_compose); return;
      case XKB_COMPOSE_NOTHING: plain_text(); break;
    }
  }
  if (!is_typed_text(text)) return;
  owner().input_text(text);
}

// A screen reader hears every key first; the release of a key it claimed is its own too.
bool XcbHost::screen_reader_claims(const xcb_key_press_event_t& e, xkb_keysym_t sym, bool down) {
  if (!owner().accessibility()) return false;
  AccessibleKey key;
  key.press = down;
  key.keysym = sym;
  key.keycode = e.detail;
  key.modifiers = e.state;
  key.time_ms = e.time;
  // What the key types when that is a visible character (or a control character, with Ctrl
  // held); else its name ("Tab", "BackSpace", "space"), as the desktop's toolkit tells keys.
  char text[64] = {};
  xkb_state_key_get_utf8(m_state, e.detail, text, sizeof text);
  const auto first = static_cast<unsigned char>(text[0]);
  if ((first > ' ' && first != 0x7f) || (first && (e.state & XCB_MOD_MASK_CONTROL))) {
    key.text = text;
  } else {
    char name[64] = {};
    xkb_keysym_get_name(sym, name, sizeof name);
    key.text = name;
  }
  bool& claimed = m_claimed[e.detail & 0xff];
  const bool was_claimed = claimed;
  const bool now = owner().screen_reader_key(key);
  claimed = down && now;
  return now || (!down && was_claimed);
}

void XcbHost::handle_client_message(const xcb_client_message_event_t& e) {
  if (e.type != m_atoms[Atom::WM_PROTOCOLS] || e.data.data32[0] != m_atoms[Atom::WM_DELETE_WINDOW])
    return;
  XcbWindow* w = window_by_id(e.window);
  Form* f = w ? form_of(*w) : nullptr;
  if (!f) return;
  Form* modal = owner().modal_form();
  if (modal && modal != f) {
    if (xcb_window_t m = window_of(modal->hWnd())) activate_window(m);
    return;
  }
  f->request_close();  // may destroy the window
}

// A window the user (or the window manager) moved: the form follows, and the window is not
// moved back. The server is asked where the client area now is: a real event of a window in a
// manager's frame gives the place in the frame, and managers differ in what their synthetic
// events say (the reference point of the window's gravity, or the client area).
void XcbHost::handle_configure(const xcb_configure_notify_event_t& e) {
  XcbWindow* w = window_by_id(e.window);
  if (!w || !form_of(*w)) return;
  adopt_client_position(e.window);
}

// The form follows where the server now has the window's client area (physical pixels).
void XcbHost::adopt_client_position(xcb_window_t id) {
  XcbWindow* w = window_by_id(id);
  Form* f = w ? form_of(*w) : nullptr;
  if (!f) return;
  Reply<xcb_translate_coordinates_reply_t> t{xcb_translate_coordinates_reply(
      m_c, xcb_translate_coordinates(m_c, id, m_screen->root, 0, 0), nullptr)};
  if (t) adopt_position(*w, *f, {t->dst_x, t->dst_y});
}

// The window manager's frame: the form's outer rectangle includes it from now on; the window
// stays where it is and the form's position follows.
void XcbHost::handle_property(const xcb_property_notify_event_t& e) {
  if (e.atom != m_atoms[Atom::NET_FRAME_EXTENTS]) return;
  XcbWindow* w = window_by_id(e.window);
  if (!w) return;
  Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
      m_c, xcb_get_property(m_c, 0, e.window, e.atom, XCB_ATOM_CARDINAL, 0, 4), nullptr)};
  if (!r || xcb_get_property_value_length(r.p) != 16) return;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.p));
  m_frame = {to_box(v[0]), to_box(v[2]), to_box(v[1]), to_box(v[3])};
  adopt_client_position(e.window);
}

// ---------------------------------------------------------------- clipboard

void XcbHost::clipboard_set_text(const std::string& text) {
  m_clip = text;
  m_own_clip = true;
  xcb_set_selection_owner(m_c, m_helper, m_atoms[Atom::CLIPBOARD], XCB_CURRENT_TIME);
  xcb_flush(m_c);
}

void XcbHost::answer_selection(const xcb_selection_request_event_t& e) {
  xcb_selection_notify_event_t ev{};
  ev.response_type = XCB_SELECTION_NOTIFY;
  ev.time = e.time;
  ev.requestor = e.requestor;
  ev.selection = e.selection;
  ev.target = e.target;
  ev.property = XCB_ATOM_NONE;
  const xcb_atom_t property = e.property ? e.property : e.target;
  const bool primary = e.selection == XCB_ATOM_PRIMARY;
  const std::string& text = primary ? m_primary : m_clip;
  if (primary ? m_own_primary : (m_own_clip && e.selection == m_atoms[Atom::CLIPBOARD])) {
    if (e.target == m_atoms[Atom::TARGETS]) {
      const xcb_atom_t targets[] = {m_atoms[Atom::TARGETS], m_atoms[Atom::UTF8_STRING],
                                    XCB_ATOM_STRING, m_atoms[Atom::TEXT]};
      xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, e.requestor, property, XCB_ATOM_ATOM, 32, 4,
                          targets);
      ev.property = property;
    } else if (e.target == XCB_ATOM_STRING) {
      // STRING is Latin-1: text with other characters is refused, as toolkits refuse it (the
      // requestor asks for UTF8_STRING then).
      const x11::WmName latin1 = x11::wm_name(text);
      if (!latin1.utf8) {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, e.requestor, property, XCB_ATOM_STRING, 8,
                            std::uint32_t(latin1.bytes.size()), latin1.bytes.data());
        ev.property = property;
      }
    } else if (e.target == m_atoms[Atom::UTF8_STRING] || e.target == m_atoms[Atom::TEXT]) {
      xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, e.requestor, property,
                          m_atoms[Atom::UTF8_STRING], 8, std::uint32_t(text.size()), text.data());
      ev.property = property;
    }
  }
  xcb_send_event(m_c, 0, e.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  xcb_flush(m_c);
}

void XcbHost::primary_set_text(const std::string& text) {
  m_primary = text;
  if (m_own_primary) return;
  m_own_primary = true;
  xcb_set_selection_owner(m_c, m_helper, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
  xcb_flush(m_c);
}

std::string XcbHost::clipboard_get_text() {
  return m_own_clip ? m_clip : selection_text(m_atoms[Atom::CLIPBOARD]);
}

std::string XcbHost::primary_get_text() {
  return m_own_primary ? m_primary : selection_text(XCB_ATOM_PRIMARY);
}

// Another program's selection: asked for as UTF-8 into a property of the helper window; the
// events that arrive meanwhile wait in the stash for the loop.
std::string XcbHost::selection_text(xcb_atom_t selection) {
  xcb_convert_selection(m_c, m_helper, selection, m_atoms[Atom::UTF8_STRING],
                        m_atoms[Atom::VL_SELECTION], XCB_CURRENT_TIME);
  xcb_flush(m_c);
  const std::uint64_t until = now_ms() + kClipboardWaitMs;
  while (now_ms() < until) {
    xcb_generic_event_t* e = xcb_poll_for_event(m_c);
    if (!e) {
      pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
      ::poll(&p, 1, int(until - now_ms()));
      if (xcb_connection_has_error(m_c)) return {};
      continue;
    }
    if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY ||
        reinterpret_cast<xcb_selection_notify_event_t*>(e)->requestor != m_helper) {
      m_stash.push_back(e);
      continue;
    }
    const bool none = reinterpret_cast<xcb_selection_notify_event_t*>(e)->property == XCB_ATOM_NONE;
    std::free(e);
    if (none) return {};
    Reply<xcb_get_property_reply_t> r{
        xcb_get_property_reply(m_c,
                               xcb_get_property(m_c, 1, m_helper, m_atoms[Atom::VL_SELECTION],
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
                               nullptr)};
    if (!r) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.p)),
                       std::size_t(xcb_get_property_value_length(r.p)));
  }
  return {};
}

// ---------------------------------------------------------------- sound

// A sound asked for while a form composes itself (the box's own sound) starts once its first
// frame is on screen: loading the audio stack then costs the user no time before the box.
void XcbHost::play(SoundRecord& sound) {
  if (!LazyAudio::readable(sound.bytes)) {
    sound.played = false;
    return;
  }
  m_held_sound = sound.bytes;
  const bool composing = std::any_of(m_windows.begin(), m_windows.end(),
                                     [](const auto& w) { return !w->made || w->icon_due; });
  if (!composing) play_held_sound();
}

void XcbHost::play_held_sound() {
  if (m_held_sound.empty()) return;
  m_audio.play(std::move(m_held_sound));
  m_held_sound.clear();
}

// ---------------------------------------------------------------- entry points

std::unique_ptr<Host> make_xcb_host(std::string* why) {
  const char* name = vl::host::caller_env("DISPLAY");
  int screen_no = 0;
  xcb_connection_t* c = xcb_connect(name, &screen_no);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    if (why)
      *why = name && *name ? "cannot open display '" + std::string(name) + "'"
                           : "no X display: DISPLAY is not set";
    return nullptr;
  }
  xcb_screen_t* screen = nullptr;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem;
       xcb_screen_next(&it), --screen_no)
    if (screen_no == 0) screen = it.data;
  if (!screen) {
    xcb_disconnect(c);
    if (why) *why = "display '" + std::string(name ? name : "") + "' has no such screen";
    return nullptr;
  }
  auto backend = std::make_unique<XcbHost>(c, screen);
  if (!backend->usable()) {
    if (why)
      *why =
          "display '" + std::string(name ? name : "") + "' is not a true-colour screen of 24 bits";
    return nullptr;
  }
  return std::make_unique<Host>(std::move(backend));
}

std::uint64_t xcb_native_window_id(const Form& form) {
  auto* h = dynamic_cast<XcbHost*>(&host().backend());
  return h ? h->window_of(form.hWnd()) : 0;
}

}  // namespace vl::host
