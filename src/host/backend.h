// What a back end gives the host: the clock, the screen, the clipboard, real windows for the
// shown forms, raw events and sound. The host (host.h) holds one back end and does all the
// dispatch; a back end feeds its raw events into the host it was attached to.
//
// Back ends: headless (virtual screen and clock, synthetic input; host/headless), XCB (real
// windows on an X server, host/xcb), SDL2 (real windows on Wayland or X11; host/sdl) and the
// terminal (host/tty). A new back end implements this interface and is chosen in host_select.cpp;
// one with real top-level windows derives from WindowBackend (window_backend.h), which holds the
// policy, and fills in only the window system's calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/drawing_surface.h"

namespace vl::host {

class Form;
class Host;
struct SoundRecord;

// Frame sizes of a fixed dialog border, in pixels.
struct WindowFrame {
  int left = 3, top = 29, right = 3, bottom = 3;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // "headless", "xcb" or "sdl": for tools and tests that report where the boxes appear.
  virtual const char* name() const { return "other"; }

  // Called once by the host that takes the back end, before anything else.
  virtual void attach(Host& host) { m_host = &host; }

  // --- Clock, screen, clipboard ---
  virtual std::uint64_t now_ms() const = 0;
  virtual int screen_width() const = 0;  // pixels
  virtual int screen_height() const = 0;
  virtual WindowFrame frame() const { return {}; }
  // Where a new window of the form is centred: over its parent window when it has one, else on
  // the screen that holds the pointer; screen pixels.
  virtual Rect centring_area(const Form&) const { return {0, 0, screen_width(), screen_height()}; }
  // The part of the screen that windows may cover (without the desktop's panels); screen pixels.
  virtual Rect work_area() const { return {0, 0, screen_width(), screen_height()}; }
  // The scale its windows are shown at (1 to 4 in quarters, scale.h); 0: the back end has none.
  virtual double display_scale() const { return 0; }
  virtual void clipboard_clear() = 0;
  virtual void clipboard_set_text(const std::string& text) = 0;
  virtual std::string clipboard_get_text() = 0;
  // The primary selection of X11: the text a user selected last, in any program, which a
  // middle click pastes. Back ends without one keep none.
  virtual void primary_set_text(const std::string& /*text*/) {}
  virtual std::string primary_get_text() { return {}; }
  // The answer to a standard message box when the back end gives it itself (headless: a set
  // answer); nullopt lets the host show its own box and wait for the user.
  virtual std::optional<int> message_box(const std::string& /*text*/, int /*flags*/,
                                         const std::string& /*title*/) {
    return std::nullopt;
  }

  // --- Windows of shown forms ---
  // A form is shown (form_shown) and then, once its first activation has composed it, revealed
  // (form_revealed): a back end maps its window then, at its final size and place, so nobody
  // sees it at a passing size or position.
  virtual void form_shown(Form&) {}
  virtual void form_revealed(Form&) {}
  virtual void form_hidden(Form&) {}
  // The form that takes over when the active one goes away (the owner of a closed dialog).
  virtual void form_took_over(Form&) {}
  virtual void form_moved(Form&) {}
  virtual void invalidated(Form&) {}
  // Only these rectangles of the form's client area changed (client pixels): a back end may
  // compose and present just them. By default the whole form counts as changed.
  virtual void areas_invalidated(Form& f, const std::vector<Rect>& /*areas*/) { invalidated(f); }
  // A text field took the keyboard focus (on) or gave it up: a back end may prepare what
  // typing needs (dead keys, compose sequences) only then.
  virtual void text_focus(bool /*on*/) {}

  // --- Events and output ---
  // Waits for raw events or the next due timer; returns false when nothing can happen anymore
  // (headless: the input script has run out).
  virtual bool wait(std::optional<std::uint64_t> next_due) = 0;
  // Pumps raw events into the host's input_* calls without waiting.
  virtual void pump() {}
  // Presents the windows whose pixels changed.
  virtual void present() {}
  // Starts a sound the host has read and found playable; a back end that cannot play it marks
  // the record as not played.
  virtual void play(SoundRecord& sound) = 0;
  // Whether the user interrupted a box (Ctrl+C in the terminal) since the last call; the box
  // itself was closed as from its title bar. Asking clears it.
  virtual bool take_interrupt() { return false; }
  // The platform's clock tick: no timer fires more often than this.
  virtual std::uint64_t timer_tick_ms() const { return 1; }

  // --- A program's own loop (the host's event descriptor) ---
  // The window system's connection, watched by the event descriptor (-1: none).
  virtual int native_fd() { return -1; }
  // Milliseconds until the back end has work even without new input (0: now, -1: never);
  // `next_due` is the host's next timer on this back end's clock.
  virtual int work_in_ms(std::optional<std::uint64_t> next_due) {
    if (!next_due) return -1;
    const std::uint64_t now = now_ms();
    return *next_due <= now ? 0 : int(std::min<std::uint64_t>(*next_due - now, 60000));
  }

  // --- Accessibility ---
  // Whether the windows are real ones on a desktop, which may have an accessibility bus.
  virtual bool desktop_windows() const { return false; }
  // Descriptors that wake wait() as input does (the accessibility bus), set before each wait.
  void watch_fds(std::vector<int> fds) { m_watched = std::move(fds); }
  const std::vector<int>& watched_fds() const { return m_watched; }

 protected:
  // The host this back end feeds; valid from attach on.
  Host& owner() const { return *m_host; }

 private:
  Host* m_host = nullptr;
  std::vector<int> m_watched;
};

}  // namespace vl::host
