// The terminal back end: boxes drawn in character cells on the controlling terminal.
//
// Supports:
//  [x] the box on /dev/tty, so that standard output stays free for what the program prints
//      (answer=$(vlmsg ...) captures the JSON while the user sees the box)
//  [x] the box's cell view (Form::cell_box) in the middle of the terminal, laid out again when
//      the terminal is resized; forms without one show their caption, labels and buttons;
//      a terminal too small for even the buttons says so in one line until it grows
//  [x] keys as a keyboard gives them to a window (Tab, Shift+Tab, Enter, Esc, Space, Alt+letter,
//      the caret keys with and without Shift, Backspace, Delete, typed text); arrows move the
//      focus (left and right move the caret inside a text field); a bare letter while a button
//      has the focus acts as Alt+letter; Ctrl+C is the title bar's close command
//  [x] key sequences the terminal's description lacks (tty_keys.h): the common ones known,
//      unknown ones ignored whole
//  [x] pastes (bracketed paste mode) into the focused field as text, never as keys
//  [x] mouse clicks where the terminal reports them
//  [x] the real clock: the loop sleeps in poll until the next due timer or input
//  [x] the terminal restored on every way out (tty_restore.h)
//  [x] a terminal that cannot place its cursor (TERM=dumb): the box printed as plain lines,
//      again whenever it changes (a counter step prints it anew), keys read one by one
//  [ ] sound: the terminal stays silent (sounds are recorded as in every back end)
//
// Why curses (ncurses from Debian): it reads the terminal's own description from the system's
// terminfo database (key sequences, colours, line drawing, alternate screen), decodes keys and
// mouse reports, and sends only what changed on the screen. newterm() on /dev/tty rather than
// initscr() on standard input and output, so that redirected streams do not matter.
#pragma once

#include <termios.h>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>

#include "host/host.h"
#include "host/tty/tty_screen.h"
#include "host/tty/tty_terminfo.h"

struct screen;

namespace vl::host {

// A host on the controlling terminal; nullptr when the process has none or the terminal's
// type is unknown to the terminfo database.
std::unique_ptr<Host> make_tty_host();

class TtyBackend final : public Backend {
 public:
  TtyBackend(std::FILE* terminal, std::string term, tty::TerminalKind kind);
  ~TtyBackend() override;

  std::uint64_t now_ms() const override;
  // A virtual screen in pixels for the box's own composition; the terminal shows its cells.
  int screen_width() const override { return 1920; }
  int screen_height() const override { return 1080; }
  // The clipboard of a terminal session is the process's own.
  void clipboard_clear() override { m_clipboard.clear(); }
  void clipboard_set_text(const std::string& text) override { m_clipboard = text; }
  std::string clipboard_get_text() override { return m_clipboard; }

  void form_shown(Form&) override;
  void form_revealed(Form&) override { m_dirty = true; }
  void form_hidden(Form&) override;
  void form_took_over(Form&) override { m_dirty = true; }
  void invalidated(Form&) override { m_dirty = true; }
  bool wait(std::optional<std::uint64_t> next_due) override;
  void pump() override;
  void present() override;
  void play(SoundRecord&) override {}
  // A program's own loop wakes up for the terminal's keys.
  int native_fd() override { return m_fd; }
  bool take_interrupt() override { return std::exchange(m_interrupted, false); }

  // Ends the box's screen and gives the terminal back (also at exit).
  void stop();

 private:
  void start();
  void start_lines();
  void present_lines(Form& f);
  void say_too_small(int columns, int rows);
  void pump_lines();
  Form* shown_form() const;
  void key_code(int code);
  int read_char(wint_t& ch);
  void escape();
  void skip_sequence(char32_t intro);
  void pasted(int r, wint_t ch);
  void paste();
  void character(wchar_t c);
  void press(int vkey, int modifiers = 0, std::string_view typed = {});
  void click(int row, int column);
  bool focus_in_text() const;
  bool focus_on_button() const;

  std::FILE* m_terminal;
  int m_fd;
  std::string m_term;
  tty::TerminalKind m_kind;
  bool m_lines_on = false;             // a dumb terminal: the box as lines of text
  std::vector<std::string> m_printed;  // what was printed last there
  ::screen* m_screen = nullptr;
  termios m_modes{};
  std::unique_ptr<tty::Palette> m_palette;
  tty::PaintedBox m_painted;
  bool m_unicode = false;
  bool m_ascii = false;  // the locale's character set is ASCII (LANG=C)
  bool m_dirty = true;
  bool m_too_small = false;  // the terminal holds not even the buttons: one line says so
  std::string m_clipboard;
  bool m_pasting = false;      // between the brackets of a paste
  std::u32string m_paste;      // what was pasted so far
  bool m_interrupted = false;  // Ctrl+C closed the box
};

}  // namespace vl::host
