#include "title_room.h"

#include "host/drawing_surface.h"

namespace vlcli {

namespace {
constexpr double kTitleFontPt = 10;
constexpr int kBold = 700;
// A title bar centres its title or starts it after the window's icon, and has up to three
// buttons (minimise, maximise, close) of up to 32 pixels each: the title keeps clear of three
// such on either side, and of a few pixels of padding.
constexpr int kButtonsRoom = 2 * 3 * 32;
constexpr int kPadding = 8;
}  // namespace

int title_room(const std::string& title) {
  if (title.empty()) return 0;
  // DejaVu Sans, the face that "sans" gives on most desktops (Debian's own font package has
  // it), by the name under which the library opens it straight from its file: asked for as
  // "DejaVu Sans" it would be looked up through fontconfig before the box's first frame.
  const vl::FontRef font = vl::make_font("Verdana", kTitleFontPt, kBold);
  return vl::text_width(*font, title) + kButtonsRoom + kPadding;
}

}  // namespace vlcli
