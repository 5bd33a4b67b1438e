// The headless back end: a virtual screen, a virtual clock and synthetic input.
//
// Supports:
//  [x] virtual screen of any size (1024 x 768 by default); frames drawn by the library
//  [x] virtual clock: timers fire only when the caller advances time, each at its due time
//  [x] synthetic input: pointer moves, presses and releases of each button, clicks, keys with
//      modifiers, typed text; dispatched at once, or posted to run in the next loop round
//  [x] input scripts for modal loops: a queue of actions that a waiting loop runs one by one;
//      when the queue runs dry, a modal loop returns with its form still open
//  [x] in-memory clipboard, a record of the standard message boxes (answered with a set
//      answer) and of the sounds asked for (the only back end that keeps them): the last
//      kRecordsKept of each, the bytes of the last sound only, so that a long life of boxes
//      stays small
//  [x] rendering of any form, frame included, to a picture or PNG file
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "host/host.h"

namespace vl::host {

// The host on the headless back end, with the calls that drive it (clock, input, scripts).
class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(int screen_width = 1024, int screen_height = 768);

  void set_screen(int w, int h) {
    m_screen_w = w;
    m_screen_h = h;
  }
  // The clock tick of the platform it stands in for: 1 ms unless a test asks for a window's.
  void set_timer_tick_ms(std::uint64_t ms) { m_timer_tick_ms = ms; }

  // Moves the clock forward, firing every timer at its due time on the way.
  void advance(std::uint64_t ms);

  // Synthetic input in screen pixels.
  void move(Point screen);
  void press(int button = mouse::Left);
  void release(int button = mouse::Left);
  void click(Point screen, int button = mouse::Left);
  // A key with modifiers (shift::Shift | shift::Ctrl | shift::Alt): down and up. Space and
  // letters also arrive as typed text between the two, as from a keyboard.
  void key(int vkey, int modifiers = 0);
  void key_down(int vkey) { input_key(vkey, true); }
  void key_up(int vkey) { input_key(vkey, false); }
  void type(std::string_view utf8) { input_text(utf8); }
  // The wheel turned by this many notches (positive up) where the pointer stands.
  void wheel(int steps) { input_wheel(steps); }

  // Geometry helpers for tests and scripts.
  Point to_screen(const Widget& w, Point local) const;
  Point center_of(const Widget& w) const;
  void move_to(const Widget& w, Point local) { move(to_screen(w, local)); }
  void click_on(const Widget& w) { click(center_of(w)); }

  // Actions that a modal loop runs while it waits, one per round.
  void script(std::function<void()> action) { m_script.push_back(std::move(action)); }
  std::size_t script_left() const { return m_script.size(); }
  // After the script: the clock runs on in steps while one of these is pending.
  void run_clock_while(std::function<bool()> pending) override {
    m_unattended.push_back(std::move(pending));
  }
  // Whether the last modal loop returned because the script ran out.
  bool script_ran_out() const { return m_ran_out; }

  void set_msgbox_answer(int answer) { m_msgbox_answer = answer; }
  // The last standard message boxes and sounds asked for, oldest first, for tests (a real back
  // end keeps none of them). Only the last sound keeps its bytes.
  static constexpr std::size_t kRecordsKept = 64;
  const std::vector<MsgBoxRecord>& message_boxes() const { return m_msgboxes; }
  const std::vector<SoundRecord>& sounds() const { return m_sounds; }
  // True: the standard message box is not answered at once but shown as the host's own
  // window, modal and driven by the script like any form (tests that look at it).
  bool show_msgboxes = false;

  // The form as a PNG file, at the device scale its surfaces were made at (VL_SCALE).
  void write_png(Form& f, const std::string& path, bool with_frame = true);

 private:
  class Screen;  // the back end: answers from this host's clock, screen and script
  int answer_msgbox(const std::string& text, int flags, const std::string& title);
  bool run_script_step();

  std::uint64_t m_now = 0;
  std::uint64_t m_timer_tick_ms = 1;
  int m_screen_w, m_screen_h;
  std::deque<std::function<void()>> m_script;
  std::vector<std::function<bool()>> m_unattended;
  bool m_ran_out = false;
  int m_msgbox_answer = mb::IDOK;
  std::string m_clipboard;
  std::string m_primary;  // the primary selection, as X11 has one
  std::vector<MsgBoxRecord> m_msgboxes;
  std::vector<SoundRecord> m_sounds;

 protected:
  void sound_requested(const SoundRecord& sound) override;
};

// The headless host of this process, or nullptr when another back end serves.
HeadlessHost* headless();

}  // namespace vl::host
