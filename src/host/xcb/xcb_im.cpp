// Input methods (XIM) for the XCB back end; see xcb_im.h.
#include "host/xcb/xcb_im.h"

#include <dlfcn.h>
#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

namespace vl::host {

namespace {
// The calls of libxcb-imdkit this side makes, looked up when an input method is there.
struct Imdkit {
// clang-format off
#define VL_IMDKIT_FUNCTIONS(X)     \
  X(xcb_xim_create)                \
  X(xcb_xim_set_im_callback)       \
  X(xcb_xim_set_use_compound_text) \
  X(xcb_xim_set_use_utf8_string)   \
  X(xcb_xim_open)                  \
  X(xcb_xim_filter_event)          \
  X(xcb_xim_create_nested_list)    \
  X(xcb_xim_create_ic)             \
  X(xcb_xim_set_ic_values)         \
  X(xcb_xim_set_ic_focus)          \
  X(xcb_xim_unset_ic_focus)        \
  X(xcb_xim_forward_event)         \
  X(xcb_xim_get_encoding)          \
  X(xcb_compound_text_to_utf8)     \
  X(xcb_xim_close)                 \
  X(xcb_xim_destroy)               \
  X(xcb_compound_text_init)
// clang-format on
// NOLINTNEXTLINE(bugprone-macro-parentheses): a function's name, not an expression
#define VL_IMDKIT_MEMBER(name) decltype(&::name) name = nullptr;
  // Each entry becomes a pointer of the function's own type, for example decltype(&::xcb_xim_open)
  // xcb_xim_open = nullptr. The decltype operand is not evaluated, so the header's declaration
  // gives the type without a link-time need for the library. A new call needs only a line in the
  // list above, as the same list drives the lookup.
  VL_IMDKIT_FUNCTIONS(VL_IMDKIT_MEMBER)
#undef VL_IMDKIT_MEMBER
  bool loaded = false;
};

// The static is filled on the first call and kept, failure included: a library that could not be
// opened then is not looked for again. Callers must test `loaded`, not single pointers, because
// one missing symbol leaves the others set.
const Imdkit& imdkit() {
  static const Imdkit api = [] {
    Imdkit a;
    void* h = dlopen("libxcb-imdkit.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!h) return a;
    bool all = true;
#define VL_IMDKIT_LOAD(name)                                    \
  a.name = reinterpret_cast<decltype(a.name)>(dlsym(h, #name)); \
  all = all && a.name;
    VL_IMDKIT_FUNCTIONS(VL_IMDKIT_LOAD)
#undef VL_IMDKIT_LOAD
    a.loaded = all;
    if (all) a.xcb_compound_text_init();  // the tables of the text conversion
    return a;                             // the library stays loaded for the process's life
  }();
  return api;
}
}  // namespace

// The state of one connection. Its address is the user pointer of the library's callbacks, so it
// must stay in place until `im` is destroyed. A context comes about in steps: opened_cb marks the
// connection ready, create_context asks for a context, and created stores it and lets the held
// keys go.
struct XcbInputMethod::Impl {
  xcb_xim_t* im = nullptr;
  Events events;
  bool opened = false;
  xcb_window_t focused = 0;                    // the window whose field has the keyboard
  std::map<xcb_window_t, xcb_xic_t> contexts;  // one input context per window
  std::map<xcb_window_t, bool> asked;          // an input context asked for, not there yet
  // {-1, -1} stands for "nothing sent". Focus changes and new contexts put it back, so that the
  // next spot goes out even if the caret has the same coordinates as before.
  xcb_point_t sent{-1, -1};                    // the spot the method knows
  // Keys typed while the connection or the input context is still being made: they go to the
  // method once it is there (else the first keys of a fast typist would skip it).
  std::deque<xcb_key_press_event_t> held;
  // Set when a key finds the queue empty, so the waiting time counts from the oldest held key and
  // not from the latest.
  std::chrono::steady_clock::time_point held_since;

  // True while waiting can still bring a context: a window has the focus and either the connection
  // is not open or its request is unanswered. Once a request has failed, `asked` is false and keys
  // are no longer held.
  bool making_context() const {
    auto it = asked.find(focused);
    return focused && (!opened || (it != asked.end() && it->second));
  }
  // The held keys to the method, or back to the window's own handling when there is none.
  void release_held(xcb_xic_t ic) {
    std::deque<xcb_key_press_event_t> keys;
    // The queue is emptied before any key is handed out, so a handler that ends up in key() or
    // focus() cannot change the deque this loop walks.
    keys.swap(held);
    for (xcb_key_press_event_t& e : keys) {
      if (ic) imdkit().xcb_xim_forward_event(im, ic, &e);
      else if (events.key) events.key(e);
    }
  }

  xcb_xic_t context() const {
    auto it = contexts.find(focused);
    return it == contexts.end() ? 0 : it->second;
  }

  void create_context(xcb_window_t w) {
    // Asks at most once per window at a time. A call before the connection is open does nothing;
    // opened_cb calls again for whichever window has the focus by then.
    if (!opened || !w || contexts.count(w) || asked[w]) return;
    asked[w] = true;
    const Imdkit& k = imdkit();
    std::uint32_t style = XCB_IM_PreeditPosition | XCB_IM_StatusNothing;
    xcb_point_t spot{0, 0};
    xcb_xim_nested_list preedit =
        k.xcb_xim_create_nested_list(im, XCB_XIM_XNSpotLocation, &spot, nullptr);
    k.xcb_xim_create_ic(im, &Impl::created, this, XCB_XIM_XNInputStyle, &style,
                        XCB_XIM_XNClientWindow, &w, XCB_XIM_XNFocusWindow, &w,
                        XCB_XIM_XNPreeditAttributes, &preedit, nullptr);
    // The nested list is a heap block owned by the caller; it is needed only until the request has
    // been made.
    std::free(preedit.data);
    pending_window = w;
  }
  // The callback `created` receives the context but not its window; this field tells it which
  // window the request was for.
  xcb_window_t pending_window = 0;

  static void opened_cb(xcb_xim_t*, void* self) {
    auto* m = static_cast<Impl*>(self);
    m->opened = true;
    m->create_context(m->focused);
  }
  // The focus may have moved while the request was under way. The context is kept for its window
  // in any case, but it gets the focus and the held keys only if that window is still the focused
  // one; otherwise the keys go to events.key.
  static void created(xcb_xim_t*, xcb_xic_t ic, void* self) {
    auto* m = static_cast<Impl*>(self);
    const xcb_window_t w = m->pending_window;
    m->asked[w] = false;
    if (!ic) {
      m->release_held(0);
      return;
    }
    m->contexts[w] = ic;
    m->sent = {-1, -1};
    if (w == m->focused) imdkit().xcb_xim_set_ic_focus(m->im, ic);
    m->release_held(w == m->focused ? ic : 0);
  }
  static void forwarded(xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* e, void* self) {
    auto* m = static_cast<Impl*>(self);
    if (m->events.key) m->events.key(*e);
  }
  static void committed(xcb_xim_t* im, xcb_xic_t, std::uint32_t, char* str, std::uint32_t length,
                        std::uint32_t*, std::size_t, void* self) {
    auto* m = static_cast<Impl*>(self);
    const Imdkit& k = imdkit();
    std::string text;
    // The method may commit in either encoding, as open() allows both. Lengths are passed along,
    // so the text need not end in a zero byte. A failed conversion gives null, leaves `text` empty
    // and commits nothing.
    if (k.xcb_xim_get_encoding(im) == XCB_XIM_UTF8_STRING) {
      text.assign(str, length);
    } else if (std::size_t n = 0; char* utf8 = k.xcb_compound_text_to_utf8(str, length, &n)) {
      text.assign(utf8, n);
      std::free(utf8);
    }
    if (!text.empty() && m->events.commit) m->events.commit(text);
  }
  // The contexts belonged to the lost connection and must not be used again. They are cleared
  // before the held keys are released, and those go to events.key since there is no method to take
  // them.
  static void disconnected(xcb_xim_t*, void* self) {
    auto* m = static_cast<Impl*>(self);
    m->opened = false;
    m->contexts.clear();
    m->asked.clear();
    m->release_held(0);
  }
};

bool XcbInputMethod::server_registered(xcb_connection_t* c, xcb_window_t root) {
  static const char kName[] = "XIM_SERVERS";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
  const xcb_atom_t servers = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(atom);
  if (servers == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, servers, XCB_ATOM_ATOM, 0, 64), nullptr);
  // A server that ended may leave its name behind: one that still owns it is there.
  bool any = false;
  // The length is in bytes and an atom takes four, so 12 bytes are three names. A missing property
  // or one of another type has length 0, and the loop does not run.
  const int n = r ? xcb_get_property_value_length(r) / int(sizeof(xcb_atom_t)) : 0;
  const auto* names = r ? static_cast<const xcb_atom_t*>(xcb_get_property_value(r)) : nullptr;
  for (int i = 0; i < n && !any; ++i) {
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, names[i]), nullptr);
    any = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
  }
  std::free(r);
  return any;
}

std::unique_ptr<XcbInputMethod> XcbInputMethod::open(xcb_connection_t* c, int screen,
                                                     Events events) {
  const Imdkit& k = imdkit();
  if (!k.loaded) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->events = std::move(events);
  impl->im = k.xcb_xim_create(c, screen, nullptr);  // the server XMODIFIERS names, else any
  if (!impl->im) return nullptr;
  static const xcb_xim_im_callback callbacks = [] {
    xcb_xim_im_callback cb{};
    cb.forward_event = &Impl::forwarded;
    cb.commit_string = &Impl::committed;
    cb.disconnected = &Impl::disconnected;
    return cb;
  }();
  k.xcb_xim_set_im_callback(impl->im, &callbacks, impl.get());
  k.xcb_xim_set_use_compound_text(impl->im, true);
  k.xcb_xim_set_use_utf8_string(impl->im, true);
  // Success means only that the connection was started. It is completed by events passed through
  // filter(), after which opened_cb runs; until then key() holds what is typed.
  if (!k.xcb_xim_open(impl->im, &Impl::opened_cb, true, impl.get())) {
    k.xcb_xim_destroy(impl->im);
    return nullptr;
  }
  return std::unique_ptr<XcbInputMethod>(new XcbInputMethod(std::move(impl)));
}

XcbInputMethod::XcbInputMethod(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

// The body runs before the member `m` is destroyed, so Impl still exists if closing the connection
// calls back into it.
XcbInputMethod::~XcbInputMethod() {
  const Imdkit& k = imdkit();
  k.xcb_xim_close(m->im);
  k.xcb_xim_destroy(m->im);
}

bool XcbInputMethod::filter(xcb_generic_event_t* e) {
  return imdkit().xcb_xim_filter_event(m->im, e);
}

void XcbInputMethod::focus(xcb_window_t window) {
  if (window == m->focused) return;
  const Imdkit& k = imdkit();
  if (xcb_xic_t ic = m->context()) k.xcb_xim_unset_ic_focus(m->im, ic);
  // Held keys were typed for the old window, so they are handed out before `focused` changes;
  // later they would reach the new window's context.
  m->release_held(0);
  m->focused = window;
  m->sent = {-1, -1};
  if (xcb_xic_t ic = m->context()) k.xcb_xim_set_ic_focus(m->im, ic);
  else m->create_context(window);
}

// With no context, keys wait for up to two seconds. If the first comes at 0 s and others at 1.5 s
// and 2.1 s, the first two are held; the third releases both to events.key and returns false, so
// the caller handles it after them and the order is kept.
bool XcbInputMethod::key(const xcb_key_press_event_t& e) {
  constexpr auto kLongestHold = std::chrono::seconds(2);
  xcb_xic_t ic = m->context();
  if (!ic) {
    const auto now = std::chrono::steady_clock::now();
    if (m->held.empty()) m->held_since = now;
    if (m->making_context() && now - m->held_since < kLongestHold) {
      m->held.push_back(e);
      return true;
    }
    m->release_held(0);  // a method that does not answer: the keys go their usual way
    return false;
  }
  xcb_key_press_event_t copy = e;
  return imdkit().xcb_xim_forward_event(m->im, ic, &copy);
}

void XcbInputMethod::spot(int x, int y) {
  xcb_xic_t ic = m->context();
  const xcb_point_t at{std::int16_t(x), std::int16_t(y)};
  // Without a context nothing is recorded in `sent`, so the same spot is still sent by a later
  // call once the context exists.
  if (!ic || (at.x == m->sent.x && at.y == m->sent.y)) return;
  m->sent = at;
  const Imdkit& k = imdkit();
  xcb_point_t spot = at;
  xcb_xim_nested_list preedit =
      k.xcb_xim_create_nested_list(m->im, XCB_XIM_XNSpotLocation, &spot, nullptr);
  k.xcb_xim_set_ic_values(m->im, ic, nullptr, nullptr, XCB_XIM_XNPreeditAttributes, &preedit,
                          nullptr);
  std::free(preedit.data);
}

}  // namespace vl::host
