// The public vorlane::vlMsgInput: a vlMsgInputControl on an invisible owner form.
#include "host/system/files.h"
#include "host/system/property_bag.h"
#include "msgbox/vl_msg_input.h"
#include "services/error_trap.h"
#include "vorlane/msg_input.h"

#include <filesystem>

namespace vorlane {

struct vlMsgInput::Impl {
  std::unique_ptr<vl::host::Form> owner;
  vl::vlMsgInputControl* control = nullptr;
};

PictureRef LoadPicture(const std::string& path) {
  PictureRef pic;
  vl::Trap::ignore([&] { pic = vl::load_picture_file(path); });
  return pic;
}

vlMsgInput::vlMsgInput() : m(std::make_unique<Impl>()) {
  m->owner = std::make_unique<vl::host::Form>();
  m->owner->Name = "frmOwner";
  m->control = &m->owner->add(std::make_unique<vl::vlMsgInputControl>());
  m->control->Name = "vlMsgInput1";
  m->control->InitProperties();
  m->control->TimerEvent = [this](const std::string& name, double value) {
    if (TimerEvent) TimerEvent(name, value);
  };
  m->control->BoxFinished = [this](std::int32_t result) {
    if (BoxFinished) BoxFinished(result);
  };
}

vlMsgInput::~vlMsgInput() = default;

Color vlMsgInput::BackColor() const { return m->control->BackColor(); }
void vlMsgInput::SetBackColor(Color c) { m->control->SetBackColor(c); }
bool vlMsgInput::ShowModal() const { return m->control->ShowModal(); }
void vlMsgInput::SetShowModal(bool b) { m->control->SetShowModal(b); }
std::int16_t vlMsgInput::ColorStyle() const { return m->control->ColorStyle(); }
void vlMsgInput::SetColorStyle(std::int16_t s) { m->control->SetColorStyle(s); }
FontRef vlMsgInput::Font() const { return m->control->Font(); }
void vlMsgInput::SetFont(const FontRef& f) { m->control->SetFont(f); }
Color vlMsgInput::ForeColor() const { return m->control->ForeColor(); }
void vlMsgInput::SetForeColor(Color c) { m->control->SetForeColor(c); }
PictureRef vlMsgInput::Icon() const { return m->control->Icon(); }
void vlMsgInput::SetIcon(PictureRef p) { m->control->SetIcon(std::move(p)); }
std::string vlMsgInput::Title() const { return m->control->Title(); }
void vlMsgInput::SetTitle(const std::string& s) { m->control->SetTitle(s); }
std::string vlMsgInput::Text() const { return m->control->Text(); }
void vlMsgInput::SetText(const std::string& s) { m->control->SetText(s); }
bool vlMsgInput::AllowClose() const { return m->control->AllowClose(); }
void vlMsgInput::SetAllowClose(bool b) { m->control->SetAllowClose(b); }
bool vlMsgInput::PlaySound() const { return m->control->PlaySound(); }
void vlMsgInput::SetPlaySound(bool b) { m->control->SetPlaySound(b); }
std::string vlMsgInput::Sound() const { return m->control->Sound(); }
void vlMsgInput::SetSound(const std::string& s) { m->control->SetSound(s); }

std::int32_t vlMsgInput::Show(const ShowArgs& args) { return m->control->Show(args); }
void vlMsgInput::CloseBox(std::int32_t nResult) { m->control->CloseBox(nResult); }
bool vlMsgInput::GetCheckValue(const std::string& Name) const { return m->control->GetCheckValue(Name); }
bool vlMsgInput::GetOptionValue(const std::string& Name) const { return m->control->GetOptionValue(Name); }
std::string vlMsgInput::GetTextValue(const std::string& Name) const { return m->control->GetTextValue(Name); }
void vlMsgInput::About() { m->control->About(); }
void* vlMsgInput::native_control() const { return m->control; }

bool vlMsgInput::LoadProperties(const std::string& path, const std::string& control) {
  vl::Trap t{"vlMsgInput", vl::Kind::UserControl, "UserControl_ReadProperties"};
  return t([&] {
    auto file = vl::host::PropertyFile::load(path);
    const vl::host::PropertyBag* bag = control.empty() ? nullptr : file.find(control);
    if (control.empty() && !file.bags().empty()) bag = &file.bags().begin()->second;
    if (!bag) vl::raise(vl::err::BadFileFormat, "file '" + path + "' holds no control '" + control + "'");
    vl::host::PropertyBag copy = *bag;
    m->control->ReadProperties(copy);
  });
}

bool vlMsgInput::SaveProperties(const std::string& path, const std::string& control) {
  vl::Trap t{"vlMsgInput", vl::Kind::UserControl, "UserControl_WriteProperties"};
  return t([&] {
    // The file's other controls stay; a file that cannot be read is not overwritten. The lock
    // keeps two savers from both reading the old file and one losing the other's control.
    vl::host::files::Fd lock = vl::host::files::lock_beside(path);
    vl::host::PropertyFile file;
    if (std::filesystem::exists(path)) file = vl::host::PropertyFile::load(path);
    vl::host::PropertyBag& bag = file.bag(control);
    bag = vl::host::PropertyBag{};
    m->control->WriteProperties(bag);
    file.save(path);
  });
}

}  // namespace vorlane
