// The public vorlane::vlMsgInput: a vlMsgInputControl on an invisible owner form.
#include "host/system/files.h"
#include "host/system/property_bag.h"
#include "msgbox/library_state.h"
#include "msgbox/markup_check.h"
#include "msgbox/vl_msg_input.h"
#include "services/error_trap.h"
#include "services/ui_thread.h"
#include "vorlane/msg_input.h"

#include <filesystem>

namespace vorlane {

namespace {
// Puts a plain C++ class in front of a control that can only live on a form: the constructor makes
// a hidden owner form, adds the control to it, and the members pass their calls on to that
// control. What the control reports comes back through two callbacks that forward to the handlers
// of the public object. Properties travel to and from a file as one bag per control. Values asked
// for after a box come from the control as a variant, which the typed getters here narrow to
// numbers, row indices or text.
constexpr std::string_view kObject = "vlMsgInput";
}

// Every member belongs to the user-interface thread; elsewhere it reports error 5 and returns
// the failure value.
#define VL_ON_UI_THREAD(procedure, ...)                                            \
  if (!m->control || !vl::on_ui_thread(kObject, vl::Kind::UserControl, procedure)) \
  return __VA_ARGS__

// The form owns the control and the pointer only borrows it, so it is valid just as long as the
// owner lives. A null control marks an object made on another thread.
struct vlMsgInput::Impl {
  std::unique_ptr<vl::host::Form> owner;
  vl::vlMsgInputControl* control = nullptr;
};

// A load that raises is swallowed and leaves the reference empty, so the caller tells failure by
// testing the result.
PictureRef LoadPicture(const std::string& path) {
  PictureRef pic;
  vl::Trap::ignore([&] { pic = vl::load_picture_file(path); });
  return pic;
}

// Copies the findings into the public type, moving their strings out of the temporary list. If the
// check raises, the caller gets what was gathered until then, possibly nothing, and no error.
std::vector<MarkupDiagnostic> CheckMarkup(const std::string& sText) {
  std::vector<MarkupDiagnostic> out;
  vl::Trap::ignore([&] {
    for (vl::MarkupFinding& f : vl::check_markup(sText))
      out.push_back({f.line, f.column, std::move(f.tag), std::move(f.message)});
  });
  return out;
}

vlMsgInput::vlMsgInput() : m(std::make_unique<Impl>()) {
  // Made on another thread, the control stays empty: every call on it is turned away.
  if (!vl::on_ui_thread(kObject, vl::Kind::UserControl, "UserControl_Initialize")) return;
  // InitProperties runs once the control sits on its form and before the callbacks are wired, so
  // setting the defaults cannot reach a handler of the program.
  m->owner = std::make_unique<vl::host::Form>();
  m->owner->Name = "frmOwner";
  m->control = &m->owner->add(std::make_unique<vl::vlMsgInputControl>());
  m->control->Name = "vlMsgInput1";
  m->control->InitProperties();
  // The callbacks hold this object's address, so it must stay where it is while the control lives.
  // They look at the public handler at the time of the event, which lets a program set or clear it
  // at any time after construction.
  m->control->TimerEvent = [this](const std::string& name, double value) {
    if (TimerEvent) TimerEvent(name, value);
  };
  m->control->BoxFinished = [this](std::int32_t result) {
    if (BoxFinished) BoxFinished(result);
  };
}

// An object whose control was never made has no windows and is destroyed normally on whichever
// thread; the thread test is needed only when there is a control.
vlMsgInput::~vlMsgInput() {
  if (m->control && !vl::on_ui_thread(kObject, vl::Kind::UserControl, "UserControl_Terminate"))
    (void)m.release();  // its windows belong to the other thread: left alone, not freed here
}

Color vlMsgInput::BackColor() const {
  VL_ON_UI_THREAD("BackColor", 0);
  return m->control->BackColor();
}
void vlMsgInput::SetBackColor(Color c) {
  VL_ON_UI_THREAD("BackColor");
  m->control->SetBackColor(c);
}
bool vlMsgInput::ShowModal() const {
  VL_ON_UI_THREAD("ShowModal", false);
  return m->control->ShowModal();
}
void vlMsgInput::SetShowModal(bool b) {
  VL_ON_UI_THREAD("ShowModal");
  m->control->SetShowModal(b);
}
std::int16_t vlMsgInput::ColorStyle() const {
  VL_ON_UI_THREAD("ColorStyle", 0);
  return m->control->ColorStyle();
}
void vlMsgInput::SetColorStyle(std::int16_t s) {
  VL_ON_UI_THREAD("ColorStyle");
  m->control->SetColorStyle(s);
}
FontRef vlMsgInput::Font() const {
  VL_ON_UI_THREAD("Font", FontRef{});
  return m->control->Font();
}
void vlMsgInput::SetFont(const FontRef& f) {
  VL_ON_UI_THREAD("Font");
  m->control->SetFont(f);
}
Color vlMsgInput::ForeColor() const {
  VL_ON_UI_THREAD("ForeColor", 0);
  return m->control->ForeColor();
}
void vlMsgInput::SetForeColor(Color c) {
  VL_ON_UI_THREAD("ForeColor");
  m->control->SetForeColor(c);
}
PictureRef vlMsgInput::Icon() const {
  VL_ON_UI_THREAD("Icon", PictureRef{});
  return m->control->Icon();
}
void vlMsgInput::SetIcon(PictureRef p) {
  VL_ON_UI_THREAD("Icon");
  m->control->SetIcon(std::move(p));
}
std::string vlMsgInput::Title() const {
  VL_ON_UI_THREAD("Title", std::string());
  return m->control->Title();
}
void vlMsgInput::SetTitle(const std::string& s) {
  VL_ON_UI_THREAD("Title");
  m->control->SetTitle(s);
}
std::string vlMsgInput::Text() const {
  VL_ON_UI_THREAD("Text", std::string());
  return m->control->Text();
}
void vlMsgInput::SetText(const std::string& s) {
  VL_ON_UI_THREAD("Text");
  m->control->SetText(s);
}
bool vlMsgInput::AllowClose() const {
  VL_ON_UI_THREAD("AllowClose", false);
  return m->control->AllowClose();
}
void vlMsgInput::SetAllowClose(bool b) {
  VL_ON_UI_THREAD("AllowClose");
  m->control->SetAllowClose(b);
}
bool vlMsgInput::PlaySound() const {
  VL_ON_UI_THREAD("PlaySound", false);
  return m->control->PlaySound();
}
void vlMsgInput::SetPlaySound(bool b) {
  VL_ON_UI_THREAD("PlaySound");
  m->control->SetPlaySound(b);
}
std::string vlMsgInput::Sound() const {
  VL_ON_UI_THREAD("Sound", std::string());
  return m->control->Sound();
}
void vlMsgInput::SetSound(const std::string& s) {
  VL_ON_UI_THREAD("Sound");
  m->control->SetSound(s);
}

// The 0 returned on the wrong thread is also what a box shown without waiting and a failed Show
// return, so 0 alone does not tell these apart.
std::int32_t vlMsgInput::Show(const ShowArgs& args) {
  VL_ON_UI_THREAD("Show", 0);
  return m->control->Show(args);
}
void vlMsgInput::CloseBox(std::int32_t nResult) {
  VL_ON_UI_THREAD("CloseBox");
  m->control->CloseBox(nResult);
}
bool vlMsgInput::GetCheckValue(const std::string& Name) const {
  VL_ON_UI_THREAD("GetCheckValue", false);
  return m->control->GetCheckValue(Name);
}
bool vlMsgInput::GetOptionValue(const std::string& Name) const {
  VL_ON_UI_THREAD("GetOptionValue", false);
  return m->control->GetOptionValue(Name);
}
std::string vlMsgInput::GetTextValue(const std::string& Name) const {
  VL_ON_UI_THREAD("GetTextValue", std::string());
  return m->control->GetTextValue(Name);
}
Value vlMsgInput::GetValue(const std::string& Name) const {
  VL_ON_UI_THREAD("GetValue", Value());
  return m->control->GetValue(Name);
}
// Narrows whatever kind of value is stored to one number: true gives 1, the row list {2, 5} gives
// its first row 2, an empty list gives 0. Text and an unknown name also give 0.
double vlMsgInput::GetNumberValue(const std::string& Name) const {
  VL_ON_UI_THREAD("GetNumberValue", 0.0);
  const Value v = m->control->GetValue(Name);
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto* rows = std::get_if<std::vector<std::int32_t>>(&v))
    return rows->empty() ? 0 : rows->front();
  return 0;
}
// A single row comes back as a list of one, so 3 gives {3}. A negative index means no row and
// gives the empty list, as does a value that is neither an index nor a list of them.
std::vector<std::int32_t> vlMsgInput::GetIndexValues(const std::string& Name) const {
  VL_ON_UI_THREAD("GetIndexValues", std::vector<std::int32_t>());
  const Value v = m->control->GetValue(Name);
  if (auto* rows = std::get_if<std::vector<std::int32_t>>(&v)) return *rows;
  if (auto* i = std::get_if<std::int32_t>(&v); i && *i >= 0) return {*i};
  return {};
}
std::vector<std::string> vlMsgInput::GetTextValues(const std::string& Name) const {
  VL_ON_UI_THREAD("GetTextValues", std::vector<std::string>());
  return m->control->GetTextValues(Name);
}
bool vlMsgInput::SetValue(const std::string& Name, const std::string& Value) {
  VL_ON_UI_THREAD("SetValue", false);
  return m->control->SetValue(Name, Value);
}
void vlMsgInput::About() {
  VL_ON_UI_THREAD("About");
  m->control->About();
}
// The pointer stays owned by the hidden form: the caller must not delete it or keep it beyond this
// object.
void* vlMsgInput::native_control() const {
  VL_ON_UI_THREAD("native_control", nullptr);
  return m->control;
}

// With an empty control name the first bag of the file is taken; a file without bags, or without
// the name asked for, raises and leaves the control's properties untouched.
bool vlMsgInput::LoadProperties(const std::string& path, const std::string& control) {
  VL_ON_UI_THREAD("UserControl_ReadProperties", false);
  vl::Trap t{"vlMsgInput", vl::Kind::UserControl, "UserControl_ReadProperties"};
  return t([&] {
    auto file = vl::host::PropertyFile::load(path);
    const vl::host::PropertyBag* bag = control.empty() ? nullptr : file.find(control);
    if (control.empty() && !file.bags().empty()) bag = &file.bags().begin()->second;
    if (!bag)
      vl::raise(vl::err::BadFileFormat, "file '" + path + "' holds no control '" + control + "'");
    // ReadProperties takes a bag it may change, while the one found is const, hence the copy.
    vl::host::PropertyBag copy = *bag;
    m->control->ReadProperties(copy);
  });
}

bool vlMsgInput::SaveProperties(const std::string& path, const std::string& control) {
  VL_ON_UI_THREAD("UserControl_WriteProperties", false);
  vl::Trap t{"vlMsgInput", vl::Kind::UserControl, "UserControl_WriteProperties"};
  return t([&] {
    // The file's other controls stay; a file that cannot be read is not overwritten. The lock
    // keeps two savers from both reading the old file and one losing the other's control.
    vl::host::files::Fd lock = vl::host::files::lock_beside(path);
    // For a path that does not exist yet the file object starts empty. If loading an existing one
    // raises, the step ends before save is reached.
    vl::host::PropertyFile file;
    if (std::filesystem::exists(path)) file = vl::host::PropertyFile::load(path);
    vl::host::PropertyBag& bag = file.bag(control);
    // The bag is emptied before writing, so no property from an earlier save stays behind in it.
    bag = vl::host::PropertyBag{};
    m->control->WriteProperties(bag);
    file.save(path);
  });
}

}  // namespace vorlane
