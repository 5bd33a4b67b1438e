// The designer window: the property dialog around the page Syntax, and the property file.
#include "designtime/designer.h"

#include "host/host.h"
#include "host/system/files.h"
#include "host/system/property_bag.h"
#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::string_view kObject = "Designer";

// Layout of the dialog, in pixels of its client area.
constexpr int kGap = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonSpacing = 6;
constexpr int kPageWidth = int(Syntax::kWidth) / TwipsPerPixel;
constexpr int kPageHeight = int(Syntax::kHeight) / TwipsPerPixel;
constexpr int kClientWidth = kGap + kPageWidth + kGap;
constexpr int kClientHeight = kGap + kPageHeight + kGap + kButtonHeight + kGap;
}  // namespace

Designer::Designer(std::string path, std::string control)
    : m_path(std::move(path)), m_name(std::move(control)) {
  host::PropertyFile file = host::PropertyFile::load(m_path);
  const host::PropertyBag* bag = nullptr;
  if (m_name.empty()) {
    if (!file.bags().empty()) {
      m_name = file.bags().begin()->first;
      bag = &file.bags().begin()->second;
    }
  } else {
    bag = file.find(m_name);
  }
  if (!bag)
    raise(err::BadFileFormat, m_name.empty()
                                  ? "file '" + m_path + "' holds no control"
                                  : "file '" + m_path + "' holds no control '" + m_name + "'");
  m_control = std::make_unique<vlMsgInputControl>();
  m_control->Name = m_name;
  host::PropertyBag copy = *bag;
  m_control->ReadProperties(copy);
  create_elements();
}

Designer::~Designer() = default;

void Designer::create_elements() {
  scale_mode = host::ScaleMode::Pixels;
  set_rect({0, 0, kClientWidth, kClientHeight});
  m_page = &add(std::make_unique<Syntax>());
  m_page->Name = "Syntax";
  m_page->set_rect({kGap, kGap, kGap + kPageWidth, kGap + kPageHeight});
  m_page->SelectedControls = {m_control.get()};
  m_page->ChangedChanged = [this] { changed_flag_moved(); };
  const int top = kGap + kPageHeight + kGap;
  const int apply_left = kClientWidth - kGap - kButtonWidth;
  const int ok_left = apply_left - kButtonSpacing - kButtonWidth;
  m_ok = &add(std::make_unique<host::CommandButton>());
  m_ok->Name = "cmdOK";
  m_ok->Caption = "OK";
  m_ok->set_rect({ok_left, top, ok_left + kButtonWidth, top + kButtonHeight});
  m_ok->SetDefault(true);
  m_ok->Click = [this] { cmdOK_Click(); };
  m_apply = &add(std::make_unique<host::CommandButton>());
  m_apply->Name = "cmdApply";
  m_apply->Caption = "Übernehmen";
  m_apply->set_rect({apply_left, top, apply_left + kButtonWidth, top + kButtonHeight});
  m_apply->SetEnabled(false);
  m_apply->Click = [this] { cmdApply_Click(); };
  // The first public use of the form loads it (Form_Load): only now that the page exists.
  SetCaption("Eigenschaftenseiten - " + m_name);
  SetFormLeft(float((host::host().screen_width() * TwipsPerPixel - FormWidth()) / 2));
  SetFormTop(float((host::host().screen_height() * TwipsPerPixel - FormHeight()) / 2));
}

// The page is shown with the dialog: the environment hands it its selection at once.
void Designer::Form_Load() {
  Trap t{kObject, Kind::Form, "Form_Load"};
  t([&] { m_activated = false; });
  t([&] { m_page->PropertyPage_SelectionChanged(); });
}

// On the first activation the editor has the focus.
void Designer::Form_Activate() {
  Trap t{kObject, Kind::Form, "Form_Activate"};
  if (m_activated) return;
  m_activated = true;
  t([&] {
    if (!focused()) m_page->txtText().SetFocus();
  });
}

void Designer::changed_flag_moved() { m_apply->SetEnabled(m_page->Changed()); }

void Designer::cmdApply_Click() {
  Trap t{kObject, Kind::Form, "cmdApply_Click"};
  t([&] { apply(); });
}

void Designer::cmdOK_Click() {
  Trap t{kObject, Kind::Form, "cmdOK_Click"};
  bool stored = true;
  t([&] {
    if (m_page->Changed()) stored = apply();
  });
  // A file that could not be written keeps the dialog open, with the changes still to apply.
  t([&] {
    if (stored) Unload();
  });
}

// The page applies its changes to the control; the control's Text then goes to the file.
// The changes count as applied only once the file holds them.
bool Designer::apply() {
  m_page->PropertyPage_ApplyChanges();
  Trap t{kObject, Kind::Form, "Apply"};
  t([&] { save_text(); });
  if (t.failed()) return false;
  m_page->SetChanged(false);
  if (Applied) Applied();
  return true;
}

// Only the Text entry of the control changes; the file's other entries and controls stay as
// they are.
void Designer::save_text() {
  host::files::Fd lock = host::files::lock_beside(m_path);  // another saver waits its turn
  host::PropertyFile file = host::PropertyFile::load(m_path);
  file.bag(m_name).WriteProperty("Text", host::Variant(m_control->Text()), host::Variant(""));
  file.save(m_path);
}

}  // namespace vl
