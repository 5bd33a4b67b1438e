// The texts of zenity's dialogs: the escapes zenity expands (\n, \t, \\ and the rest of C's),
// and the part of Pango's markup that its --text reads (<b>, <i>, <u>, <s>, <tt>, <big>,
// <small>, <sub>, <sup>, <span …> and the entities), made into plain text with the stretches
// that are bold or italic marked, so that the box draws them with its font's faces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vlcli {

// A stretch of the plain text (bytes start .. start + length - 1) drawn bold and/or italic.
struct ZenityStyle {
  std::size_t start = 0, length = 0;
  bool bold = false, italic = false;
  bool operator==(const ZenityStyle&) const = default;
};

struct ZenityText {
  std::string text;  // UTF-8, LF line ends
  std::vector<ZenityStyle> styles;
  bool operator==(const ZenityText&) const = default;
};

// C's escapes as GLib's g_strcompress expands them: \n \t \r \b \f \v \\ \" and octal \NNN;
// any other backslash is dropped and the character after it kept.
std::string expand_escapes(std::string_view text);

// Pango markup into plain text and styles. Markup that Pango would refuse (a tag it does not
// know, one left open, a stray '<' or '&') gives its text with every tag left out and the
// known entities read, so that no tag is ever shown.
ZenityText read_pango_markup(std::string_view markup);

// A label with GTK's mnemonic underscores ("_Save", "__" for one '_') as a caption of this
// library's buttons ("&Save", "&&" for one '&').
std::string mnemonic_caption(std::string_view label);

}  // namespace vlcli
