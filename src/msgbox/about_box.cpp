// VorlaneAbout: the library's name, version and component family, and an OK button.
#include "msgbox/about_box.h"

#include "controls/ctl_button.h"
#include "host/host.h"
#include "msgbox/builtin_icons.h"
#include "services/error_trap.h"
#include "vorlane/version.h"

namespace vl {

namespace {
// Shows a small fixed-size modal window with a symbol, three text lines and an OK button. The
// constructor lays out the button in pixels, loading sets caption and colour, and activation
// paints the content and readies the button. The calling function loads the form, centres it in
// twips, and shows it.
constexpr int kWidth = 280;
constexpr int kHeight = 132;
constexpr const char* kLines[] = {"vlMsgInput", "Vorlane-Komponenten",
                                  "Version " VORLANE_VERSION_STRING};

class VorlaneAbout : public host::Form {
 public:
  VorlaneAbout() {
    scale_mode = host::ScaleMode::Pixels;
    set_rect({0, 0, kWidth, kHeight});
    m_ok = &add(std::make_unique<ctlButton>());
    m_ok->Name = "cmdOK";
    // Integer division gives left 102 and right 177, so the button is 75 wide; it spans 97 to 120,
    // leaving 12 pixels below.
    m_ok->set_rect({(kWidth - 75) / 2, kHeight - 35, (kWidth + 75) / 2, kHeight - 12});
    m_ok->Click = [this] { Unload(); };
  }

  void Form_Load() override {
    SetCaption("Info");
    SetBackColor(0x8000000F);
  }

  void Form_Activate() override {
    Trap t{"VorlaneAbout", Kind::Form, "Form_Activate"};
    t([&] { paint(); });
    t([&] {
      m_ok->SetCaption("OK");
      m_ok->SetCornerColor(BackColor());
      m_ok->SetDefault(true);
      m_ok->SetCancel(true);
      m_ok->SetFocus();
    });
  }

 private:
  void paint() {
    Surface& s = surface();
    // Clearing first keeps a repeated activation from printing over the earlier text.
    s.Cls();
    s.PaintPicture(*design_symbol(), 12, 12);
    float y = 14;
    for (const char* line : kLines) {
      // The text column clears the symbol: 12 margin + 32 icon + 12 gap = 56.
      s.CurrentX = 56;
      s.CurrentY = y;
      s.Print(line);
      y += s.TextHeight(line) + 4;
    }
  }
  ctlButton* m_ok = nullptr;
};
}  // namespace

void show_about_box() {
  VorlaneAbout about;
  about.ensure_loaded();
  const Rect area = host::host().centring_area(about);
  // Pixels become twips before centring. In pixels, an area starting at 100 and 1000 wide puts a
  // 300 wide form at 100 + 350 = 450.
  about.SetFormLeft(float(area.left * TwipsPerPixel) +
                    (float(area.width() * TwipsPerPixel) - about.FormWidth()) / 2);
  about.SetFormTop(float(area.top * TwipsPerPixel) +
                   (float(area.height() * TwipsPerPixel) - about.FormHeight()) / 2);
  about.Show(true);
  // The OK button has already unloaded the form, so this covers other ways out of Show.
  if (about.loaded()) about.Unload();
}

}  // namespace vl
