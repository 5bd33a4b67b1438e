// The box window's four built-in icons with their masks (`imgImage` and `imgImageMask`,
// indexes 1 to 4) and the symbol that stands for vlMsgInput on a form at design time.
#pragma once

#include "host/drawing_surface.h"

namespace vl {

inline constexpr int kIconSize = 32;

// Indexes of the built-in icons.
inline constexpr int kIconCritical = 1;     // red disc with a white cross
inline constexpr int kIconQuestion = 2;     // speech bubble with a question mark
inline constexpr int kIconExclamation = 3;  // yellow triangle with an exclamation mark
inline constexpr int kIconInformation = 4;  // speech bubble with a lower-case i

// `imgImage(index)`: a 32 × 32 picture, exactly white outside its figure. Drawing the mask
// with MergePaint and then the picture with SrcAnd shows the figure over any background. Each
// call hands out a picture object of its own; an index outside 1 to 4 gives none (nullptr).
PictureRef builtin_icon(int index);

// `imgImageMask(index)`: black (0) where the picture draws its figure, white (&HFFFFFF)
// everywhere else, nothing in between. nullptr for an index outside 1 to 4.
PictureRef builtin_icon_mask(int index);

// The design-time symbol of vlMsgInput, 32 × 32: a small message box with a title bar, a text
// and a button. It is drawn opaque, the corners of the window in the button face colour.
PictureRef design_symbol();

}  // namespace vl
