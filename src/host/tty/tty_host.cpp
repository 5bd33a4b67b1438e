// The terminal back end; see tty_host.h.
#include "host/tty/tty_host.h"
#include "host/system/environment.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "host/system/messages.h"
#include "host/system/utf8.h"
#include "host/tty/tty_keys.h"
#include "host/tty/tty_restore.h"
#include "host/tty/tty_terminfo.h"

namespace vl::host {

namespace {

// Bytes that turn the terminal's mouse reports off (the normal and the extended form).
constexpr const char* kMouseOff = "\033[?1000l\033[?1002l\033[?1006l";
// The longest paste a field takes; the rest of a larger one is dropped.
constexpr std::size_t kLongestPaste = 1 << 20;
// Where the pointer goes after a click: off every form, so hover timers stop at their next tick.
constexpr Point kNowhere{-100000, -100000};

// Columns the box leaves free of the terminal's width: the frame's two, and two more because
// a line may end one character (a wide one: two cells) past the wrap limit.
constexpr int kFrameAndOvershoot = 4;

// The back end that the exit handler stops. The destructor clears it only if it still points to
// that object, because a later back end may have taken its place.
TtyBackend* g_live = nullptr;

// The steady clock does not jump when the system time is set, so due times stay comparable.
std::uint64_t steady_ms() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Both cases of a letter give the upper-case code. 0 means that the character has no key of its
// own, and callers test for it.
int virtual_key_of(wchar_t c) {
  if (c >= L'a' && c <= L'z') return 'A' + (c - L'a');
  if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return int(c);
  return 0;
}

// A form without a cell view of its own: its caption, the lines of its labels, its buttons.
CellBox plain_cell_box(Form& f) {
  CellBox box;
  box.title = f.Caption();
  box.fore = resolve_color(f.ForeColor());
  box.back = resolve_color(f.BackColor());
  // y is the next free row; text starts at row 1.
  int y = 1, widest = 0;
  std::vector<CommandButton*> pushed;
  for (Widget* w : f.Controls()) {
    if (!w->effectively_visible()) continue;
    if (auto* l = dynamic_cast<Label*>(w)) {
      const std::u32string text = utf8::decode(l->Caption);
      std::size_t start = 0;
      // With <= an empty caption still yields one blank line, and a caption ending in CR LF yields
      // a blank last line.
      while (start <= text.size()) {
        std::size_t end = text.find(U"\r\n", start);
        CellItem line;
        line.text =
            text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        line.x = 1;
        line.y = y++;
        line.width = int(line.text.size());
        widest = std::max(widest, line.width);
        box.items.push_back(std::move(line));
        if (end == std::u32string::npos) break;
        start = end + 2;
      }
    } else if (auto* b = dynamic_cast<CommandButton*>(w)) {
      pushed.push_back(b);
    }
  }
  // Each button takes its caption plus 4 cells and a gap of 2; starting at -2 removes the gap
  // after the last one. "OK" and "Cancel" give -2 + 8 + 12 = 18, so the box is at least 20 wide.
  int row = -2;
  for (CommandButton* b : pushed) row += int(utf8::decode(b->Caption).size()) + 6;
  box.width = std::max(widest + 2, row + 2);
  int x = std::max(1, (box.width - row) / 2);
  for (CommandButton* b : pushed) {
    CellItem item;
    item.kind = CellItem::Kind::Button;
    item.text = utf8::decode(b->Caption);
    item.x = x;
    item.y = y + 1;
    item.width = int(item.text.size()) + 4;
    item.is_default = b->Default();
    item.focused = f.focused() == b;
    item.widget = b;
    x += item.width + 2;
    box.items.push_back(std::move(item));
  }
  // Buttons stand at y + 1, below a blank row, and a height of y + 3 leaves another row under
  // them. Without buttons only the one blank row follows the text.
  box.height = y + (pushed.empty() ? 1 : 3);
  return box;
}

}  // namespace

std::unique_ptr<Host> make_tty_host() {
  std::FILE* terminal = std::fopen("/dev/tty", "r+e");
  if (!terminal) return nullptr;
  const char* term = vl::host::caller_env("TERM");
  const tty::TerminalKind kind =
      term ? tty::terminal_kind(term, fileno(terminal)) : tty::TerminalKind{};
  if (!kind.known) {
    std::fclose(terminal);
    return nullptr;
  }
  // Wide characters need the user's character set: curses writes and measures them by it.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (!ctype || !std::strcmp(ctype, "C") || !std::strcmp(ctype, "POSIX"))
    std::setlocale(LC_CTYPE, "");
  return std::make_unique<Host>(std::make_unique<TtyBackend>(terminal, term, kind));
}

TtyBackend::TtyBackend(std::FILE* terminal, std::string term, tty::TerminalKind kind)
    : m_terminal(terminal), m_fd(fileno(terminal)), m_term(std::move(term)), m_kind(kind) {
  g_live = this;
  // The static initializer registers the exit handler once per process, however many back ends are
  // made. The handler looks at g_live at exit, so it holds no pointer to a particular object.
  static const bool registered = [] {
    // A program that exits while a box is on the terminal gets its terminal back.
    std::atexit([] {
      if (g_live) g_live->stop();
    });
    return true;
  }();
  (void)registered;
}

TtyBackend::~TtyBackend() {
  // The terminal must be restored before fclose, since stop() still uses the stream and its
  // descriptor.
  stop();
  if (g_live == this) g_live = nullptr;
  std::fclose(m_terminal);
}

std::uint64_t TtyBackend::now_ms() const { return steady_ms(); }

void TtyBackend::start() {
  if (m_screen || m_lines_on) return;
  if (::tcgetattr(m_fd, &m_modes) != 0) return;
  if (!m_kind.addressable) {
    start_lines();
    return;
  }
  // The handlers come first, so that curses keeps its own off these signals.
  tty::arm_restore(m_fd, m_modes, {});
  m_screen = newterm(m_term.c_str(), m_terminal, m_terminal);
  if (!m_screen) {
    tty::disarm_restore();
    return;
  }
  set_term(m_screen);
  raw();  // Ctrl+C arrives as a key: the title bar's close command
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  tty::define_common_keys();
  set_escdelay(tty::escape_delay_ms());
  m_palette = std::make_unique<tty::Palette>(tty::detect_depth());
  const bool mouse = mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr) != 0;
  mouseinterval(0);
  m_unicode = MB_CUR_MAX > 1;
  m_ascii = !m_unicode && !std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968");
  std::string reset = tty::capability("rmcup") + tty::capability("cnorm") + tty::capability("sgr0");
  if (mouse) reset += kMouseOff;
  reset += tty::kPasteModeOff;
  tty::arm_restore(m_fd, m_modes, reset);
  // A paste comes as text between brackets, not as keys (its line breaks would be Enter).
  std::fwrite(tty::kPasteModeOn.data(), 1, tty::kPasteModeOn.size(), m_terminal);
  std::fflush(m_terminal);
  m_dirty = true;
}

// Keys one by one without echo, Ctrl+C as a key; output as it was (line ends and all).
void TtyBackend::start_lines() {
  // Armed before the modes change, so that there is no moment with altered modes and no restore.
  tty::arm_restore(m_fd, m_modes, {});
  termios raw_modes = m_modes;
  // Without ICANON bytes arrive before Enter is pressed, and without ISIG Ctrl+C arrives as byte 3
  // for character(). The output flags are not touched, so "\n" still works as a line end.
  raw_modes.c_lflag &= tcflag_t(~(ICANON | ECHO | ISIG | IEXTEN));
  raw_modes.c_iflag &= tcflag_t(~(ICRNL | IXON));
  raw_modes.c_cc[VMIN] = 1;
  raw_modes.c_cc[VTIME] = 0;
  ::tcsetattr(m_fd, TCSANOW, &raw_modes);
  m_palette = std::make_unique<tty::Palette>(tty::ColorDepth::None);
  m_unicode = MB_CUR_MAX > 1;
  m_lines_on = true;
  // Forgetting the last printout makes a newly started box print even if it looks the same as the
  // previous one.
  m_printed.clear();
  m_dirty = true;
}

void TtyBackend::stop() {
  if (m_lines_on) {
    m_lines_on = false;
    ::tcsetattr(m_fd, TCSANOW, &m_modes);
    tty::disarm_restore();
    return;
  }
  if (!m_screen) return;
  std::fwrite(tty::kPasteModeOff.data(), 1, tty::kPasteModeOff.size(), m_terminal);
  std::fflush(m_terminal);
  m_pasting = false;
  endwin();
  delscreen(m_screen);
  m_screen = nullptr;
  m_palette.reset();
  ::tcsetattr(m_fd, TCSANOW, &m_modes);
  tty::disarm_restore();
}

// The modal form wins, then the active one, then the last shown form in the owner's list. Null
// means that nothing is left to draw or to receive keys.
Form* TtyBackend::shown_form() const {
  if (Form* m = owner().modal_form()) return m;
  if (Form* a = owner().active_form()) return a;
  for (auto it = owner().forms().rbegin(); it != owner().forms().rend(); ++it)
    if ((*it)->is_shown()) return *it;
  return nullptr;
}

void TtyBackend::form_shown(Form&) {
  start();
  m_dirty = true;
}

void TtyBackend::form_hidden(Form& f) {
  // f is passed over whatever its own state says; the screen ends only when no other form is
  // shown.
  for (Form* o : owner().forms())
    if (o != &f && o->is_shown()) {
      m_dirty = true;
      return;
    }
  stop();
}

bool TtyBackend::wait(std::optional<std::uint64_t> next_due) {
  int timeout = -1;
  if (next_due) {
    const std::uint64_t now = now_ms();
    // The cap of one hour keeps the difference within an int; a later due time merely makes the
    // wait return early. An overdue time gives 0, and no due time leaves -1, which waits for input
    // without limit.
    timeout = *next_due <= now ? 0 : int(std::min<std::uint64_t>(*next_due - now, 60 * 60 * 1000));
  }
  pollfd p{m_fd, POLLIN, 0};
  // A timeout (0) and an interrupted call (-1) both count as a normal wake-up. A hang-up with
  // input still to read does too, so that pump() can take the remaining bytes.
  const int n = ::poll(&p, 1, timeout);
  // A terminal that went away leaves nobody to answer: the loop gives up, the box stays open.
  if (n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) return false;
  return true;
}

void TtyBackend::pump() {
  if (m_lines_on) pump_lines();
  if (!m_screen) return;
  wint_t ch = 0;
  for (int r = read_char(ch); r != ERR; r = read_char(ch)) {
    if (m_pasting) {
      pasted(r, ch);
    } else if (r == KEY_CODE_YES && int(ch) == tty::kKeyPasteBegin) {
      m_pasting = true;
      m_paste.clear();
    } else if (r == KEY_CODE_YES) {
      key_code(int(ch));
    } else if (ch == 27) {
      escape();
    } else {
      character(wchar_t(ch));
    }
    if (!shown_form()) break;
  }
}

// One character or key as wget_wch gives it. Under an ASCII locale (LANG=C) curses drops
// every byte past 127; the terminal's bytes are read one by one there and decoded as UTF-8
// where they form it (what terminals send today), else as Latin-1.
int TtyBackend::read_char(wint_t& ch) {
  if (!m_ascii) return wget_wch(stdscr, &ch);
  const int b = wgetch(stdscr);
  if (b == ERR) return ERR;
  ch = wint_t(b);
  if (b >= KEY_MIN) return KEY_CODE_YES;
  const int more = b >= 0xF0 && b <= 0xF4   ? 3
                   : b >= 0xE0 && b <= 0xEF ? 2
                   : b >= 0xC2 && b <= 0xDF ? 1
                                            : 0;
  std::string bytes(1, char(b));
  for (int i = 0; i < more; ++i) {
    const int next = wgetch(stdscr);
    if (next == ERR || next < 0x80 || next > 0xBF) {
      if (next != ERR) ungetch(next);
      return OK;  // the first byte alone: Latin-1
    }
    bytes.push_back(char(next));
  }
  if (more > 0) ch = wint_t(utf8::decode(bytes)[0]);
  return OK;
}

// Esc alone, Alt+key (Esc and the key at once), or a key sequence curses does not know.
void TtyBackend::escape() {
  wint_t next = 0;
  const int r = read_char(next);
  if (r == OK && (next == L'[' || next == L'O')) {
    skip_sequence(char32_t(next));
    return;
  }
  if (r == OK && next != 27 && virtual_key_of(wchar_t(next)))
    press(virtual_key_of(wchar_t(next)), shift::Alt);
  else press(vk::Escape);
  if (r == KEY_CODE_YES) key_code(int(next));
}

// Reads an unknown sequence to its end (its bytes may still be on the way) and ignores it.
void TtyBackend::skip_sequence(char32_t intro) {
  std::u32string seq(1, intro);
  wtimeout(stdscr, tty::escape_delay_ms());
  wint_t c = 0;
  int r = OK;
  while (tty::sequence_kind(seq) == tty::Sequence::Partial && (r = read_char(c)) == OK)
    seq += char32_t(c);
  nodelay(stdscr, TRUE);
  if (r == KEY_CODE_YES) key_code(int(c));
  // Esc and O alone: Alt+Shift+O. A character that cannot continue a sequence is typed.
  if (seq == U"O") press('O', shift::Alt);
  else if (tty::sequence_kind(seq) == tty::Sequence::None) character(wchar_t(seq.back()));
}

void TtyBackend::pasted(int r, wint_t ch) {
  if (r == KEY_CODE_YES) {
    if (int(ch) != tty::kKeyPasteEnd) return;  // a sequence inside the pasted text
    m_pasting = false;
    paste();
  } else if (m_paste.size() < kLongestPaste) {
    m_paste.push_back(char32_t(ch));
  }
}

// A paste goes into the focused field as text; anywhere else it is dropped, never taken as keys.
void TtyBackend::paste() {
  Form* f = shown_form();
  auto* box = f && f->focused() ? dynamic_cast<TextBox*>(f->focused()) : nullptr;
  std::u32string text;
  text.swap(m_paste);
  if (!box || box->Locked || !box->effectively_enabled()) return;
  box->SetSelText(tty::paste_text(text, box->MultiLine));
}

void TtyBackend::press(int vkey, int modifiers, std::string_view typed) {
  if (m_too_small) return;  // the user cannot see what a key would do
  if (modifiers & shift::Shift) owner().input_key(vk::LShift, true);
  if (modifiers & shift::Ctrl) owner().input_key(vk::LControl, true);
  if (modifiers & shift::Alt) owner().input_key(vk::LMenu, true);
  if (vkey) owner().input_key(vkey, true);
  if (!typed.empty()) owner().input_text(typed);
  if (vkey) owner().input_key(vkey, false);
  if (modifiers & shift::Alt) owner().input_key(vk::LMenu, false);
  if (modifiers & shift::Ctrl) owner().input_key(vk::LControl, false);
  if (modifiers & shift::Shift) owner().input_key(vk::LShift, false);
}

bool TtyBackend::focus_in_text() const {
  Form* f = shown_form();
  return f && f->focused() && f->focused()->kind() == "TextBox";
}

bool TtyBackend::focus_on_button() const {
  Form* f = shown_form();
  if (!f || !f->focused()) return false;
  // Looks in the box as last painted, so a button counts only if it has a cell item there.
  for (const CellItem& it : m_painted.items)
    if (it.kind == CellItem::Kind::Button && it.widget == f->focused()) return true;
  return false;
}

void TtyBackend::character(wchar_t c) {
  switch (c) {
    case 3:
      if (Form* f = shown_form()) {
        m_interrupted = true;
        f->request_close();
      }
      return;
    case L'\r':
    case L'\n': press(vk::Return); return;
    case L'\t': press(vk::Tab); return;
    case 8:
    case 127: press(vk::Back); return;
    case L' ': press(vk::Space, 0, " "); return;
    default: break;
  }
  if (c < 32) return;
  const int vkey = virtual_key_of(c);
  if (vkey && focus_on_button()) {
    press(vkey, shift::Alt);
    return;
  }
  const std::u32string one(1, char32_t(c));
  press(vkey, 0, utf8::encode(one));
}

void TtyBackend::key_code(int code) {
  const bool text = focus_in_text();
  // Up and Down move the view of a tall box's scroll mark while it has the focus, a list's
  // row, a slider's thumb; elsewhere they move the focus.
  Form* shown = shown_form();
  const bool mark = shown && shown->focused() && shown->focused()->takes_arrows();
  switch (code) {
    case KEY_BTAB: press(vk::Tab, shift::Shift); break;
    case KEY_UP: mark ? press(vk::Up) : press(vk::Tab, shift::Shift); break;
    case KEY_DOWN: mark ? press(vk::Down) : press(vk::Tab); break;
    case KEY_PPAGE: press(vk::Prior); break;
    case KEY_NPAGE: press(vk::Next); break;
    case KEY_LEFT: text ? press(vk::Left) : press(vk::Tab, shift::Shift); break;
    case KEY_RIGHT: text ? press(vk::Right) : press(vk::Tab); break;
    case KEY_SLEFT: press(vk::Left, shift::Shift); break;
    case KEY_SRIGHT: press(vk::Right, shift::Shift); break;
    case KEY_HOME: press(vk::Home); break;
    case KEY_END: press(vk::End); break;
    case KEY_SHOME: press(vk::Home, shift::Shift); break;
    case KEY_SEND: press(vk::End, shift::Shift); break;
    case KEY_DC: press(vk::Delete); break;
    case KEY_BACKSPACE: press(vk::Back); break;
    case KEY_ENTER: press(vk::Return); break;
    case KEY_F(4): press(vk::F4); break;
    case KEY_RESIZE: m_dirty = true; break;
    case KEY_MOUSE: {
      MEVENT ev{};
      if (getmouse(&ev) == OK && (ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)))
        click(ev.y, ev.x);
      break;
    }
    default:
      if (const int arrow = tty::alt_arrow(code)) press(arrow < 0 ? vk::Up : vk::Down, shift::Alt);
      break;
  }
}

void TtyBackend::click(int row, int column) {
  const int i = tty::item_at(m_painted, row, column);
  if (i < 0) return;
  const CellItem item = m_painted.items[std::size_t(i)];
  Widget* w = item.widget;
  const Point origin = owner().client_origin(*w);
  const Point local =
      tty::click_point(item, row - m_painted.top - item.y, column - m_painted.left - item.x,
                       {w->rect().width() / 2, w->rect().height() / 2});
  const Point at{origin.x + local.x, origin.y + local.y};
  owner().input_mouse_move(at);
  owner().input_mouse_button(mouse::Left, true, at);
  owner().input_mouse_button(mouse::Left, false, at);
  owner().input_mouse_move(kNowhere);
  if (item.kind != CellItem::Kind::Field) return;
  // The caret goes to the character clicked, as the cells show it.
  if (auto* box = dynamic_cast<TextBox*>(owner().widget(w->hWnd()))) {
    const int first = m_painted.first_shown[std::size_t(i)];
    const int at_char =
        std::clamp(first + column - m_painted.left - item.x, 0, int(item.text.size()));
    box->SetSelStart(at_char);
    box->SetSelLength(0);
  }
}

void TtyBackend::present() {
  if ((!m_screen && !m_lines_on) || !m_dirty) return;
  m_dirty = false;
  Form* f = shown_form();
  if (!f) return;
  if (m_lines_on) {
    present_lines(*f);
    return;
  }
  // The frame takes a line above and below the client area.
  std::optional<CellBox> box =
      f->cell_box(std::max(1, COLS - kFrameAndOvershoot), std::max(1, LINES - 2));
  // A box is shown before its first composition: the terminal waits for it.
  if (box && box->width == 0) return;
  m_too_small = box && (box->width + 2 > COLS || box->height + 2 > LINES);
  if (m_too_small) {
    say_too_small(box->width + 2, box->height + 2);
    return;
  }
  tty::CursesCanvas canvas;
  m_painted = tty::paint_box(canvas, box ? *box : plain_cell_box(*f), *m_palette, m_unicode);
  refresh();
}

// Even the buttons do not fit: one line says so instead of a box cut off, and the box waits
// (its keys and clicks go nowhere, Ctrl+C still ends it) until the terminal grows.
void TtyBackend::say_too_small(int columns, int rows) {
  const std::string line = vl::host::said("terminal", "Terminal too small: needs {}x{}",
                                          {std::to_string(columns), std::to_string(rows)});
  erase();
  mvaddnstr(0, 0, line.c_str(), std::max(0, COLS));
  curs_set(0);
  m_painted = {};
  refresh();
}

void TtyBackend::present_lines(Form& f) {
  std::optional<CellBox> box = f.cell_box(std::max(1, m_kind.width - kFrameAndOvershoot));
  if (box && box->width == 0) return;
  const CellBox shown = box ? *box : plain_cell_box(f);
  // Two more rows than the box has, for the top and bottom of the frame.
  tty::TextCanvas canvas(shown.height + 2, m_kind.width);
  m_painted = tty::paint_box(canvas, shown, *m_palette, m_unicode);
  std::vector<std::string> lines = canvas.text();
  // Printed lines cannot be redrawn in place, so an unchanged box must not be printed again.
  if (lines == m_printed) return;
  std::string out = "\n";
  for (const std::string& l : lines) out += l + "\n";
  // write() may take only part of the text; the loop goes on from there and gives up on an error.
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t n = ::write(m_fd, out.data() + done, out.size() - done);
    if (n <= 0) break;
    done += std::size_t(n);
  }
  m_printed = std::move(lines);
}

// Bytes as a terminal without key sequences sends them: Esc alone, or before a letter (Alt).
void TtyBackend::pump_lines() {
  pollfd p{m_fd, POLLIN, 0};
  // The mode is checked on each round because a key may close the last form, and stop() then gives
  // the terminal back. The zero timeout makes the loop end when no input is waiting.
  while (m_lines_on && ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    unsigned char bytes[64];
    const ssize_t n = ::read(m_fd, bytes, sizeof bytes);
    if (n <= 0) return;
    std::string text(reinterpret_cast<char*>(bytes), std::size_t(n));
    const std::u32string chars = utf8::decode(text);
    for (std::size_t i = 0; i < chars.size() && shown_form(); ++i) {
      // Esc and a letter in the same read count as Alt: 1B 79 becomes Alt+Y, and ++i consumes the
      // letter. An Esc that ends the read is a plain Escape.
      if (chars[i] == 27 && i + 1 < chars.size() && virtual_key_of(wchar_t(chars[i + 1]))) {
        press(virtual_key_of(wchar_t(chars[++i])), shift::Alt);
      } else if (chars[i] == 27) {
        press(vk::Escape);
      } else {
        character(wchar_t(chars[i]));
      }
    }
  }
}

}  // namespace vl::host
