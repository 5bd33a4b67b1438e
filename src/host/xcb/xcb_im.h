// Input methods (XIM) for the XCB back end: the input method frameworks' own XCB library
// (Debian's libxcb-imdkit), loaded at run time the first time a text field takes the focus
// while an input method server is registered on the display (XIM_SERVERS on the root
// window). Without one nothing is loaded and keys go their usual way.
//
// Over-the-spot: the input method draws the composing text and its candidates itself, at the
// spot this side sends: the caret of the focused field, sent again whenever the caret moves.
// While an input context has the keyboard, every key goes to the input method first; what it
// composes comes back as text (commit), the keys it does not want come back as they were.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vl::host {

class XcbInputMethod {
 public:
  struct Events {
    std::function<void(const std::string& utf8)> commit;    // composed text
    std::function<void(const xcb_key_press_event_t&)> key;  // a key the method passed on
  };

  // Whether an input method server is registered on the display (one round trip).
  static bool server_registered(xcb_connection_t* c, xcb_window_t root);
  // The connection to the input method, nullptr when the library or the server is missing.
  static std::unique_ptr<XcbInputMethod> open(xcb_connection_t* c, int screen, Events events);
  ~XcbInputMethod();

  // Events of the input method protocol on the connection; true when one was taken.
  bool filter(xcb_generic_event_t* e);
  // The window whose text field has the keyboard (0: none has it).
  void focus(xcb_window_t window);
  // Gives a key to the input method; false when no input context has the keyboard.
  bool key(const xcb_key_press_event_t& e);
  // The caret in the focused window's pixels, for the method's composing text and candidates.
  void spot(int x, int y);

  struct Impl;

 private:
  explicit XcbInputMethod(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m;
};

}  // namespace vl::host
