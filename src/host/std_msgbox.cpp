// The standard message box as a window of the library: the text, an icon, OK (and Cancel),
// shown modally. Back ends without a screen override Host::MsgBox.
#include "host/host.h"

namespace vl::host {

namespace {
// Shows a message and yields the id of the button that closed it. Host::MsgBox asks the back end
// first and builds this form only when that returns no answer. The constructor measures the text,
// sizes the form around it and adds the buttons; a click stores its id in `answer` and unloads the
// form, and MsgBox reads the field once the modal Show returns.
class StdMsgBox : public Form {
 public:
  StdMsgBox(const std::string& text, int flags, const std::string& title) {
    SetCaption(title);
    SetBackColor(0x8000000F);
    auto font = make_font("Tahoma", 8.25);
    int text_w = 0, lines = 0;
    std::size_t start = 0;
    // With <= an empty text still counts as one line, and "a\r\n" as two, the second empty.
    while (start <= text.size()) {
      std::size_t end = text.find("\r\n", start);
      std::string line =
          text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      text_w = std::max(text_w, text_width(*font, line));
      ++lines;
      if (end == std::string::npos) break;
      start = end + 2;
    }
    const int lh = text_height(*font);
    const int icon = (flags & 0x70) ? 44 : 0;
    auto& lbl = add(std::make_unique<Label>());
    lbl.WordWrap = true;
    lbl.Font = font;
    lbl.Caption = text;
    lbl.set_rect({12 + icon, 16, 12 + icon + text_w + 4, 16 + lines * lh});
    const bool two = (flags & 0xF) == mb::OKCancel;
    int bw = 75, bh = 23;
    // Two buttons need at least 2 * 75 + 40 = 190 pixels: OK then spans 17 to 92 and the other 98
    // to 173, a gap of 6.
    int cw = std::max(12 + icon + text_w + 16, two ? 2 * bw + 40 : bw + 24);
    int ch = 16 + std::max(lines * lh, icon ? 32 : 0) + 20 + bh + 12;
    set_rect({0, 0, cw, ch});
    auto& ok =
        add_button("OK", mb::IDOK, two ? cw / 2 - bw - 3 : (cw - bw) / 2, ch - bh - 12, bw, bh);
    ok.SetDefault(true);
    if (two)
      add_button("Abbrechen", mb::IDCANCEL, cw / 2 + 3, ch - bh - 12, bw, bh).SetCancel(true);
    else ok.SetCancel(true);
    m_first = &ok;
    m_icon_flag = flags & 0x70;
  }
  // Stays the result when the form closes without a button click, even in a box with OK alone.
  int answer = mb::IDCANCEL;

  void Form_Activate() override {
    draw_icon();
    if (m_first && !focused()) set_focus_to(m_first);
  }

 private:
  CommandButton& add_button(const char* caption, int id, int x, int y, int w, int h) {
    auto& b = add(std::make_unique<CommandButton>());
    b.Caption = caption;
    b.set_rect({x, y, x + w, y + h});
    b.Click = [this, id] {
      answer = id;
      Unload();
    };
    return b;
  }
  // In the room left of the text, at its top.
  void draw_icon() {
    const Host::MsgBoxIcon* icon = m_icon_flag ? host().msgbox_icon(m_icon_flag) : nullptr;
    if (!icon || !icon->picture || !icon->mask) return;
    constexpr int kLeft = 12, kTop = 16;
    Surface& s = surface();
    if (s.has_device_raster() && icon->at_size) {
      const auto [big, big_mask] =
          icon->at_size(s.device_span(kTop, kTop + icon->picture->Height()));
      if (big && big_mask) {
        // The mask goes first: where it is black the background turns white, so that ANDing the
        // picture leaves the picture's own colours; where it is white the background stays.
        s.PaintPicture(*icon->mask, *big_mask, kLeft, kTop, RasterOp::MergePaint);
        s.PaintPicture(*icon->picture, *big, kLeft, kTop, RasterOp::SrcAnd);
        return;
      }
    }
    s.PaintPicture(*icon->mask, kLeft, kTop, {}, {}, RasterOp::MergePaint);
    s.PaintPicture(*icon->picture, kLeft, kTop, {}, {}, RasterOp::SrcAnd);
  }
  CommandButton* m_first = nullptr;
  int m_icon_flag = 0;
};
}  // namespace

int Host::MsgBox(const std::string& text, int flags, const std::string& title) {
  std::optional<int> answer = m_backend->message_box(text, flags, title);
  if (!answer) {
    StdMsgBox box(text, flags, title);
    // The screen is measured in pixels and the form in twips, hence the conversion both ways.
    box.SetFormLeft(float((screen_width() - box.FormWidth() / TwipsPerPixel) / 2 * TwipsPerPixel));
    box.SetFormTop(float((screen_height() - box.FormHeight() / TwipsPerPixel) / 2 * TwipsPerPixel));
    box.Show(true);
    answer = box.answer;
    box.Unload();
  }
  if (on_msgbox) on_msgbox({text, title, flags, *answer});
  return *answer;
}

}  // namespace vl::host
