// What the back end needs of the window system below SDL, kept apart because the window
// system's headers define macros (None, Bool, ...) that clash with the library's names.
#pragma once

#include "host/sdl/sdl_dyn.h"

#include <cstdint>
#include <vector>

namespace vl::host {

// The X11 window id, or 0 on other window systems.
std::uint64_t native_id_of(SDL_Window* window);
// The Xlib display (Display*) behind the window, or nullptr on other window systems.
void* native_display_of(SDL_Window* window);

// On X11: makes the window a transient of a window of another program (by its X11 id), so the
// window manager keeps it above that window and treats it as that window's dialog.
void set_transient_for(SDL_Window* window, std::uint64_t parent);

// On X11: sends the rectangles of the window's surface to the window and does not wait for the
// server. SDL's own update waits for it (XSync) after every update, which is a second wake-up
// of the process for every counter step. False where this cannot be done (another window
// system, another pixel size): SDL then updates the window.
bool put_surface_areas(SDL_Window* window, SDL_Surface& surface,
                       const std::vector<SDL_Rect>& rects);

// On X11: lays an input-only window over the whole of a window of another program, so that
// the program's window gets no clicks while a modal box of the library is open (its own
// toolkit knows nothing of the box), and listens for the window getting the keyboard focus.
// Presses on the cover and the focus events come as SDL_SYSWMEVENT when those are enabled.
// Returns the cover's id, 0 when none could be made; `listened` keeps what this connection
// listened for on the parent before, for uncover_window.
std::uint64_t cover_window(SDL_Window* ours, std::uint64_t parent, long& listened);
void uncover_window(SDL_Window* ours, std::uint64_t cover, std::uint64_t parent, long listened);
// The window of a button press, or of a window that got the keyboard focus, that SDL passed on
// as SDL_SYSWMEVENT; else 0.
std::uint64_t cover_event_window(const SDL_Event& e);

// On X11 (call before SDL's video starts): makes the one harmless error of SDL's loop non-fatal.
// SDL wakes its waiting loop by sending an event to one of its windows over a second connection;
// when the program destroys that window meanwhile, the server answers BadWindow on that connection,
// and Xlib's default handler ends the program with status 1 (seen at exit, after a form was closed
// while a fast timer kept the loop waking). Every other error goes to the handler installed before.
void filter_stale_wakeup_errors();
// True once Xlib found the connection broken (it ends the process then): nothing that ends
// with the process may talk to the X server any more.
bool x_connection_lost();

// Waiting for input on the window system's connection itself. SDL's own wait reads the
// connection several times around each sleep, which costs more than the sleep when a fast
// timer wakes the loop every few milliseconds; this reads nothing: SDL_PumpEvents does that
// afterwards, once.
class NativeWait {
 public:
  // Finds the connection behind SDL's windows; false when it is neither X11 nor Wayland (then
  // SDL waits).
  bool attach(SDL_Window* window);
  bool attached() const { return m_fd >= 0; }
  bool wayland() const { return m_wayland; }
  int fd() const { return m_fd; }
  // Sends what is buffered, then sleeps until the connection has input or `ms` milliseconds
  // have passed; returns at once when events were already read but not yet pumped. Whether
  // there is input to pump. Readable descriptors of `also` (the accessibility bus) end the
  // sleep too, without counting as input.
  bool wait(int ms, const std::vector<int>& also = {});
  bool pending() { return wait(0); }

 private:
  bool events_read_already();
  void* m_display = nullptr;
  int m_fd = -1;
  bool m_wayland = false;
  int (*m_flush)(void*) = nullptr;
  int (*m_queued)(void*, int) = nullptr;   // X11
  int (*m_prepare_read)(void*) = nullptr;  // Wayland
  void (*m_cancel_read)(void*) = nullptr;  // Wayland
};

// On Wayland: commits the window's surface as it stands, so that what waits for the next
// commit takes effect: the acknowledged configure and the title bar that the decoration
// library drew anew for it in surfaces of its own. Nothing elsewhere.
void commit_surface(SDL_Window* window);

}  // namespace vl::host
