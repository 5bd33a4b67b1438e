// Keys and pastes as terminals send them.
//
// Terminals send most keys as escape sequences, and which ones depends on the terminal, not
// on what TERM claims: inside tmux a program with TERM=xterm-256color gets Home as ESC [ 1 ~,
// which that description does not list. So besides the terminal's own description, curses
// learns the sequences that xterm, VT terminals, rxvt, screen and tmux send for the keys a
// box uses; a sequence that is still unknown is read to its end and ignored, so that its
// first byte never counts as Esc and the rest never arrives as typing.
//
// A paste arrives bracketed (ESC [ 200 ~ text ESC [ 201 ~) while the box has the terminal's
// bracketed paste mode on, so that its line breaks are text and not Enter.
#pragma once

#include <string>
#include <string_view>

namespace vl::host::tty {

// Key codes that curses gives for the brackets around a paste.
extern const int kKeyPasteBegin;
extern const int kKeyPasteEnd;

// The bytes that turn the bracketed paste mode on and off.
inline constexpr std::string_view kPasteModeOn = "\033[?2004h";
inline constexpr std::string_view kPasteModeOff = "\033[?2004l";

// Teaches the running curses screen the common key sequences its description lacks, Alt with
// Up and Down, and the paste brackets. Sequences the description has keep their meaning.
void define_common_keys();

// Whether a curses key code is Alt+Up (-1) or Alt+Down (1), as xterm and tmux send them; the
// terminal's description may have given these keys codes of its own. 0: neither.
int alt_arrow(int code);

// The milliseconds curses waits after an Esc for the rest of a sequence: ESCDELAY when the
// user set it, else long enough for a terminal across a slow link.
int escape_delay_ms();

// What the characters after an Esc are: the whole of a key sequence (CSI: "[", parameters,
// intermediates and a final character; SS3: "O" and one character), the beginning of one, or
// no sequence at all.
enum class Sequence { None, Partial, Whole };
Sequence sequence_kind(std::u32string_view after_escape);

// The text a paste puts into a field: line breaks (CR, LF, CR LF) as the field's "\r\n", or
// dropped in a one-line field; tabs kept; other control characters dropped.
std::string paste_text(std::u32string_view pasted, bool multi_line);

}  // namespace vl::host::tty
