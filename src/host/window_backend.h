// The policy of a back end that shows every form as a top-level window of a window system
// (XCB, SDL2): when a window is made, mapped, placed and sent pixels, how long the loop sleeps,
// where a second box goes. A window system fills in its platform calls (make, map, configure,
// put pixels, wait on its connection) and feeds its events into the host as before; a new one is
// those calls and one line in host_select.cpp.
//
// The policy:
//  - a form's record is made when the form is shown; its window once the form's first
//    activation has composed it (form_revealed): made hidden at the final size and place, moved
//    down and right while it would lie exactly on another box (own or another process's, all
//    corners asked for once), mapped, its first frame sent
//  - only the bounding box of changed pixels is sent, nothing when no pixel changed; a window
//    nobody invalidated is composed again after activity at most every kRecheckMs, for controls
//    that draw on their surfaces without saying so; a form wholly off the desktop is neither
//    composed nor sent until it moves back into sight
//  - a form that says which of its rectangles changed (a counter's step) has only those
//    composed and sent, each apart; while it does so, the whole window is composed again at
//    most every kAreaRecheckMs instead
//  - the window follows the form's outer position and client size; a window the user moved
//    moves the form, which then is not moved back
//  - the loop sleeps until input, the next due timer or a due recheck, with no time limit
//    when nothing is due (an idle box never wakes); at most kIdleSleepMs while the program has
//    an idle handler, at most what the window system asks for (longest_sleep); timers fire on
//    the platform's clock tick of kTimerResolutionMs, those due within one tick in one round
//  - the modal box takes the keyboard back from a window it blocks at most every kRefocusMs
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/form.h"

namespace vl::host {

namespace window_loop {
// A window nobody invalidated is still composed again after activity at most this often.
inline constexpr std::uint64_t kRecheckMs = 50;
// The same while only changed rectangles were presented since the window was last composed
// whole: a box whose counters step ten times a second is not composed whole at every step.
inline constexpr std::uint64_t kAreaRecheckMs = 1000;
// More changed rectangles than this in one round: the window is composed whole instead.
inline constexpr std::size_t kMaxAreas = 256;
// Changed rectangles of the same rows at most this far apart are composed and sent as one.
inline constexpr int kMergeGap = 8;
// The platform's timers fire on its clock tick of 15.6 ms (64 a second): a shorter interval
// gives one tick per clock tick.
inline constexpr std::uint64_t kTimerResolutionMs = 16;
// The longest sleep of a modal loop while the program has an idle handler. Its loop's timers
// fire late by as much as the library sleeps, and GLib's timeouts count from when they last
// ran, so lateness adds up: a short sleep keeps a program's 50 ms ticker within a few per cent.
inline constexpr std::uint64_t kIdleSleepMs = 4;
// The box takes the keyboard back from its covered parent at most this often, so a window
// manager that insists on the parent is not fought.
inline constexpr std::uint64_t kRefocusMs = 100;
// A box that would lie exactly on another one moves by this much (down and right), at most so
// many times.
inline constexpr int kCascadeStep = 24;
inline constexpr int kMaxCascade = 16;
}  // namespace window_loop

// Where a box goes that would lie exactly on another: its outer corner moved down and right by
// whole cascade steps until no corner in `taken` is there (at most kMaxCascade steps); the
// distance moved in screen pixels (0: it stands free).
int cascade_offset(Point outer, const std::vector<Point>& taken);

// The changed rectangles to compose and send: those that overlap, and those of the same rows
// at most kMergeGap apart, joined into their bounding box.
std::vector<Rect> merge_neighbours(std::vector<Rect> areas);

class WindowBackend : public Backend {
 public:
  WindowFrame frame() const override { return m_frame; }
  double display_scale() const override { return m_quarters / double(kDeviceQuarters); }

  void form_shown(Form& f) override;
  void form_revealed(Form& f) override;
  void form_took_over(Form& f) override;
  void form_hidden(Form& f) override;
  void form_moved(Form& f) override;
  void invalidated(Form& f) override;
  void areas_invalidated(Form& f, const std::vector<Rect>& areas) override;
  bool wait(std::optional<std::uint64_t> next_due) override;
  void present() override;
  int work_in_ms(std::optional<std::uint64_t> next_due) override;
  std::uint64_t timer_tick_ms() const override { return window_loop::kTimerResolutionMs; }
  bool desktop_windows() const override { return true; }

 protected:
  // A shown form; the window system's window exists from the reveal on (`made`). A back end
  // keeps its own fields in a record derived from this one (new_window).
  struct Window {
    virtual ~Window() = default;
    Handle form = 0;
    Handle owner = 0;  // the form that was active when it was shown modally
    bool made = false;
    Picture shown;  // the device pixels on screen; empty: nothing presented yet
    std::string title;
    Point outer;                // the form's outer position the window was last placed for
    int width = 0, height = 0;  // the client size it was last given (unscaled)
    bool dirty = true;          // invalidated since the last composition
    bool recheck = false;       // a composition was skipped for being too soon
    bool off_desktop = false;   // not composed: nothing of it could be seen
    bool icon_due = false;      // the form's icon waits for the first frame on screen
    std::uint64_t composed_at = 0;
    std::vector<Rect> areas;     // changed since the last frame, when not dirty as a whole
    bool area_frames = false;    // only areas were presented since the last whole composition
    std::uint64_t whole_at = 0;  // when the window was last composed whole
  };

  // --- The window system's calls ---
  virtual std::unique_ptr<Window> new_window() = 0;
  // Makes the window, hidden, for the record's title, outer position and client size; false
  // leaves the form without a window (it still works, unseen).
  virtual bool make(Window& w, Form& f) = 0;
  virtual void map(Window& w, Form& f) = 0;
  // Moves (to the record's outer position) or sizes (to its client size) the window.
  virtual void configure(Window& w, Form& f, bool move, bool resize) = 0;
  virtual void set_title(Window& w) = 0;
  // Before a frame is sent: false skips it; may forget what is on screen (w.shown).
  virtual bool begin_frame(Window& /*w*/, Form& /*f*/) { return true; }
  // Sends the rectangle of the picture (the form's client area at the display scale: device
  // pixels, as the rectangle) to the window.
  virtual void put_pixels(Window& w, const Picture& pic, const Rect& box) = 0;
  // The same for several rectangles of the picture, in one go where the window system can.
  virtual void put_areas(Window& w, const Picture& pic, const std::vector<Rect>& boxes) {
    for (const Rect& box : boxes) put_pixels(w, pic, box);
  }
  virtual void frame_sent(Window& /*w*/, Form& /*f*/) {}
  // The window is done with (its form hidden or gone); the record goes after this.
  virtual void unmake(Window& w) = 0;
  // Brings the window to the front and gives it the keyboard.
  virtual void raise(Window& w) = 0;
  // The outer top left corners of the other boxes on the desktop (other processes' too),
  // screen pixels; the window `w` is made, not mapped.
  virtual std::vector<Point> other_boxes(Window& w) = 0;
  // After the reveal's first frame: covering the program's parent, held sound, flushing.
  virtual void revealed(Window& /*w*/, Form& /*f*/) {}
  // Events read off the connection that are not handled yet.
  virtual bool events_waiting() = 0;
  // The same for a program's own loop, which may also look whether input is buffered.
  virtual bool events_ready() { return events_waiting(); }
  // Sleeps until input on the connection (or a watched descriptor), or `ms` milliseconds (-1:
  // no time limit).
  virtual void sleep(int ms) = 0;
  // The longest the loop may sleep now for the window system's own work that no input
  // announces (-1: as long as nothing else is due).
  virtual int longest_sleep() { return -1; }
  virtual void before_wait() {}
  virtual void after_present() {}

  // --- The policy, for the back end's event handlers ---
  Window* window_for(Handle form) const;
  Form* form_of(const Window& w) const;
  // The form's outer top left corner: its client area less the window manager's frame.
  Point outer_of(const Form& f) const;
  // The form follows a window the user (or the window manager) moved, its client area now at
  // `client` (physical pixels).
  void adopt_position(Window& w, Form& f, Point client);
  // A press on a window the modal box blocks: the box comes forward (at most every kRefocusMs).
  void bring_modal_forward();
  void sync_geometry(Window& w, Form& f);
  // The window system's connection broke: the library's display-lost handler runs once, and
  // the loop waits no more (nothing can come from the connection).
  void lose_display(const std::string& why);
  bool display_gone() const { return m_display_gone; }
  // Unmakes the window and drops its record.
  void destroy(std::size_t index);

  // Box pixels (the library's screen pixels) to the window system's and back.
  int to_device(long long v) const { return int(device_coord(v, m_quarters)); }
  int to_box(long long d) const { return int(box_coord(d, m_quarters)); }
  // The screen point (box pixels) of the pointer at device pixel (x, y) of the window's client
  // area: the box pixel of the form's surface that shows there, exact at every scale.
  Point pointer_point(const Window& w, int x, int y) const;
  // Sets the display scale (rounded to quarters, 1 to 4) for the windows and surfaces to come.
  void set_scale(double scale);

  std::vector<std::unique_ptr<Window>> m_windows;  // stable addresses across handlers
  int m_quarters = kDeviceQuarters;                // the display scale in quarters
  WindowFrame m_frame{0, 0, 0, 0};
  Rect m_desktop{0, 0, 0, 0};  // all displays together, screen pixels (scaled)
  bool m_adopting = false;     // the form follows its window: no move back

 private:
  void cascade(Window& w, Form& f);
  void present(Window& w, Form& f, std::uint64_t now);
  bool present_areas(Window& w, Form& f, std::uint64_t now);
  std::uint64_t recheck_at(const Window& w) const;
  bool off_desktop(const Form& f) const;
  int wait_limit(std::optional<std::uint64_t> next_due);

  std::uint64_t m_timer_round_at = 0;  // when the loop last woke for a due timer
  std::uint64_t m_refocused_at = 0;
  bool m_display_gone = false;
};

}  // namespace vl::host
