// ctlPassword: the library's one-line field for a secret. It looks and frames itself as the
// text field does (ctlText) and shows a bullet for every character typed. Its text is never
// copied to the clipboard, never told to assistive technology and wiped from memory when it
// is replaced or the field goes away.
#pragma once

#include <string>

#include "controls/ctl_text.h"

namespace vl {

// The character a secret's field shows for each of its characters (U+25CF, a black circle).
inline constexpr char32_t kPasswordBullet = U'\u25CF';

class ctlPassword : public ctlText {
 public:
  // The inner text box stands in the accessibility tree for the field, as a password text
  // whose text is one bullet per character.
  ctlPassword();
};

}  // namespace vl
