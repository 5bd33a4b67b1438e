// vlMsgInput: properties, persistence, Show and the value queries.
#include "msgbox/vl_msg_input.h"

#include "msgbox/element_kinds.h"

#include "controls/property_write.h"
#include "host/host.h"
#include "host/system/utf8.h"
#include "msgbox/about_box.h"
#include "msgbox/bas_msg_input.h"
#include "msgbox/builtin_icons.h"
#include "msgbox/button_words.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"

namespace vl {

namespace {
// Holds the properties of a message box and turns a call of Show into a box form filled from them
// and from the call's arguments. A modal box is run to its end and its result returned; a
// non-modal one is kept as a member and reports through BoxFinished when it unloads. Finished
// boxes are parked in a retired list and freed only when they no longer run, because control can
// still be inside them. The result and the element values live in state shared by the whole
// library, so the queries answer from there and not from a particular box.
constexpr std::string_view kObject = "vlMsgInput";
constexpr int kSymbolPixels = 32;

// The captions handed to the box and its direction: the caller's own captions, the others in
// the chosen language; none when the caller gave none and the language's are the set's German
// ones, so that the box is exactly the library's.
struct ShownWords {
  std::vector<std::string> captions;
  bool mirrored = false;
};
// With no language chosen the caller's captions pass through unchanged and the box is not
// mirrored.
ShownWords language_words(const vorlane::ShowArgs& args) {
  if (args.language.empty()) return {args.captions};
  SetWords words = set_words(args.eButtons, args.language);
  ShownWords out{std::move(words.captions), words.right_to_left};
  // Clearing the captions leaves the direction as the language gave it.
  if (args.captions.empty() && out.captions == german_set_captions(args.eButtons))
    out.captions.clear();
  // Overlays by position: {"", "Stop"} over {"Yes", "No"} gives {"Yes", "Stop"}. An empty caption
  // keeps the language's word, and captions beyond the button set are dropped.
  for (std::size_t i = 0; i < out.captions.size() && i < args.captions.size(); ++i)
    if (!args.captions[i].empty()) out.captions[i] = args.captions[i];
  return out;
}
}  // namespace

// The constructor, ReadProperties and WriteProperties all take their default from here, so a
// change reaches all three together.
FontRef default_box_font() { return make_font("Tahoma", 8.25, 400); }

vlMsgInputControl::vlMsgInputControl() {
  m_scale = host::ScaleMode::Twips;
  m_font = default_box_font();
  TabStop = false;
}

// Boxes keep a pointer back to this control. It is cleared in those shown and those retired,
// because the members holding the boxes are destroyed after this body and a box must not call a
// control that is already gone.
vlMsgInputControl::~vlMsgInputControl() {
  for (frmBox* box : m_shown) box->SetUserControl(nullptr);
  for (const auto& box : m_retired) box->SetUserControl(nullptr);
}

// ---------------------------------------------------------------- properties

// Each setter stores the value and reports the change; an equal value changes nothing.
#define VL_PROPERTY_SETTER(Name, Type, member)                            \
  void vlMsgInputControl::Set##Name(Type v) {                             \
    Trap t{kObject, Kind::UserControl, #Name};                            \
    write_property(t, *this, #Name, (member), v, {.then = Then::Report}); \
  }

// The name given here becomes both the method's suffix and the property name used for reports, so
// it must match the name in the property bag. Strings are taken by const reference, the rest by
// value.
VL_PROPERTY_SETTER(BackColor, Color, m_back_color)
VL_PROPERTY_SETTER(ShowModal, bool, m_show_modal)
VL_PROPERTY_SETTER(ColorStyle, std::int16_t, m_color_style)
VL_PROPERTY_SETTER(ForeColor, Color, m_fore_color)
VL_PROPERTY_SETTER(Icon, PictureRef, m_icon)
VL_PROPERTY_SETTER(Title, const std::string&, m_title)
VL_PROPERTY_SETTER(Text, const std::string&, m_text)
VL_PROPERTY_SETTER(AllowClose, bool, m_allow_close)
VL_PROPERTY_SETTER(PlaySound, bool, m_play_sound)
VL_PROPERTY_SETTER(Sound, const std::string&, m_sound)
#undef VL_PROPERTY_SETTER

void vlMsgInputControl::SetFont(const FontRef& f) {
  Trap t{kObject, Kind::UserControl, "Font"};
  // Written out instead of using the macro because the value stored is the result of CloneFont,
  // not the argument itself.
  write_property(t, *this, "Font", m_font, CloneFont(f), {.then = Then::Report});
}

// ---------------------------------------------------------------- persistence

void vlMsgInputControl::InitProperties() {
  // An empty bag makes each read fall back to its default, so the defaults are kept in
  // ReadProperties alone.
  host::PropertyBag empty;
  ReadProperties(empty);
}

// Values go in through the setters, not straight into the members, so a loaded value is compared
// and reported like one set by a program. The default given for each property must equal the one
// in WriteProperties, or a saved control would load differently.
void vlMsgInputControl::ReadProperties(host::PropertyBag& bag) {
  using host::Variant;
  Trap t{kObject, Kind::UserControl, "UserControl_ReadProperties"};
  t([&] {
    SetBackColor(Color(bag.ReadProperty("BackColor", Variant(kDefaultBackColor)).as_long()));
  });
  t([&] { SetColorStyle(std::int16_t(bag.ReadProperty("ColorStyle", Variant(0)).as_long())); });
  t([&] { SetFont(bag.ReadProperty("Font", Variant(default_box_font())).as_font()); });
  t([&] { SetForeColor(Color(bag.ReadProperty("ForeColor", Variant(0)).as_long())); });
  t([&] { SetIcon(bag.ReadProperty("Icon", Variant(PictureRef{})).as_picture()); });
  t([&] { SetText(bag.ReadProperty("Text", Variant("")).as_string()); });
  t([&] { SetTitle(bag.ReadProperty("Title", Variant("")).as_string()); });
  t([&] { SetAllowClose(bag.ReadProperty("AllowClose", Variant(true)).as_bool()); });
  t([&] { SetPlaySound(bag.ReadProperty("PlaySound", Variant(true)).as_bool()); });
  t([&] { SetSound(bag.ReadProperty("Sound", Variant("")).as_string()); });
  t([&] { SetShowModal(bag.ReadProperty("ShowModal", Variant(true)).as_bool()); });
}

void vlMsgInputControl::WriteProperties(host::PropertyBag& bag) {
  using host::Variant;
  Trap t{kObject, Kind::UserControl, "UserControl_WriteProperties"};
  t([&] { bag.WriteProperty("BackColor", Variant(m_back_color), Variant(kDefaultBackColor)); });
  // Widened to int so that the value and its default 0 are variants made from the same type.
  t([&] { bag.WriteProperty("ColorStyle", Variant(int(m_color_style)), Variant(0)); });
  t([&] { bag.WriteProperty("Font", Variant(m_font), Variant(default_box_font())); });
  t([&] { bag.WriteProperty("ForeColor", Variant(m_fore_color), Variant(0)); });
  t([&] { bag.WriteProperty("Icon", Variant(m_icon), Variant(PictureRef{})); });
  t([&] { bag.WriteProperty("Text", Variant(m_text), Variant("")); });
  t([&] { bag.WriteProperty("Title", Variant(m_title), Variant("")); });
  t([&] { bag.WriteProperty("AllowClose", Variant(m_allow_close), Variant(true)); });
  t([&] { bag.WriteProperty("PlaySound", Variant(m_play_sound), Variant(true)); });
  t([&] { bag.WriteProperty("Sound", Variant(m_sound), Variant("")); });
  t([&] { bag.WriteProperty("ShowModal", Variant(m_show_modal), Variant(true)); });
}

// The control shows as its 32 x 32 symbol; any other size snaps back.
void vlMsgInputControl::on_resize() {
  // set_rect below changes the size again; the flag turns a nested call away, which would
  // otherwise repeat the work from within.
  if (m_resizing) return;
  Trap t{kObject, Kind::UserControl, "UserControl_Resize"};
  m_resizing = true;
  t([&] {
    // The upper left corner stays: a control dragged to 10, 10, 110, 60 becomes 10, 10, 42, 42.
    const Rect r = rect();
    if (r.width() != kSymbolPixels || r.height() != kSymbolPixels)
      set_rect({r.left, r.top, r.left + kSymbolPixels, r.top + kSymbolPixels});
    on_paint();
  });
  // Reset outside the guarded step, so that a step that failed does not leave the control deaf to
  // later resizes.
  m_resizing = false;
}

void vlMsgInputControl::on_paint() {
  Trap::ignore([&] { surface().PaintPicture(*design_symbol(), 0, 0); });
}

// Only Text and Title are answered here by name; other names go to the base class, and set below
// must know the same two.
host::Variant vlMsgInputControl::get(std::string_view property) {
  if (property == "Text") return host::Variant(m_text);
  if (property == "Title") return host::Variant(m_title);
  return UserControl::get(property);
}

void vlMsgInputControl::set(std::string_view property, const host::Variant& value) {
  if (property == "Text") SetText(value.as_string());
  else if (property == "Title") SetTitle(value.as_string());
  else UserControl::set(property, value);
}

// ---------------------------------------------------------------- Show

void vlMsgInputControl::fill_request(frmBox& box, const vorlane::ShowArgs& args) {
  Trap t{kObject, Kind::UserControl, "Show"};
  // A title or text given in the call wins even when it is empty; only one left out falls back to
  // the control's property.
  t([&] { box.SetTitle(args.sTitle.value_or(m_title), m_allow_close ? -1 : 0); });
  t([&] {
    const std::string& text = args.sText ? *args.sText : m_text;
    // The limit counts characters, not bytes, and a text of exactly the limit still passes.
    if (const std::size_t n = utf8::length(text); n > kMaxMessageChars)
      raise(err::InvalidCall, "Der Meldungstext ist zu lang: " + std::to_string(n) +
                                  " Zeichen (höchstens " + std::to_string(kMaxMessageChars) + ")");
    box.SetText(text);
  });
  t([&] {
    // The caller's captions are checked before any button is set. The words a language supplies
    // are not measured.
    for (const std::string& caption : args.captions)
      if (const std::size_t n = utf8::length(caption); n > kMaxCaptionChars)
        raise(err::InvalidCall,
              "Die Beschriftung der Schaltfläche ist zu lang: " + std::to_string(n) +
                  " Zeichen (höchstens " + std::to_string(kMaxCaptionChars) + ")");
    box.SetButtons(args.eButtons);
    box.SetDefault(args.eButtonDef);
    box.SetEscape(args.eButtonEsc);
    ShownWords words = language_words(args);
    box.SetCaptions(std::move(words.captions));
    box.SetMirrored(words.mirrored);
    box.SetPlain(args.plain);
    box.SetFocusChoice(args.focus);
    box.SetWrapWidth(wrap_width);
    box.SetLeastWidth(least_width);
    box.SetFaces(text_faces);
  });
  t([&] {
    box.SetFont(m_font);
    box.SetForeColor(m_fore_color);
  });
  t([&] {
    // A numbered icon ignores both pictures. For an icon of one's own, the picture of the call
    // comes before the control's.
    if (args.eIcons != vorlane::cMIOwn) box.SetIconID(args.eIcons);
    else box.SetImage(args.oIcon ? args.oIcon : m_icon);
  });
  t([&] {
    box.PlaySound = m_play_sound;
    box.Sound = args.eSound.empty() ? m_sound : args.eSound;
  });
  // Tied to the control in a step whose failure is ignored, so it does not count against t and
  // cannot make Show give up.
  Trap::ignore([&] { box.SetUserControl(this); });
  t([&] {
    box.SetBackColor(m_back_color);
    box.ColorStyle = m_color_style;
  });
  t([&] {
    // Places the box just past the lower right corner, so it starts off the screen. With 15 twips
    // to the pixel, a screen 1920 pixels wide gives a left edge of 28800.
    box.SetFormLeft(float(host::host().screen_width() * TwipsPerPixel));
    box.SetFormTop(float(host::host().screen_height() * TwipsPerPixel));
  });
  t([&] { box.native_parent = args.parent; });
  if (!t) raise(err::InvalidCall, "");  // the report is out; Show returns 0
}

// Returns the modal box's result, or 0 when the box is shown without waiting or could not be
// prepared.
std::int32_t vlMsgInputControl::Show(const vorlane::ShowArgs& args) {
  std::int32_t result = 0;
  Trap t{kObject, Kind::UserControl, "Show"};
  release_retired();
  std::unique_ptr<frmBox> box;
  t([&] {
    // A box of this control still open without waiting is replaced by the new one.
    if (m_non_modal && m_non_modal->loaded()) m_non_modal->Unload();
    // Unloading the old box can already have moved it to the retired list by way of box_unloaded,
    // so the pointer is tested again.
    if (m_non_modal) retire(std::move(m_non_modal));
    box = std::make_unique<frmBox>();
  });
  if (!box) return 0;
  // Entered before the box is filled and shown, so that own_open_box and the destructor know it
  // from the start. The list holds bare pointers: each way out must erase the entry before the box
  // is freed.
  m_shown.push_back(box.get());
  if (!t || !Trap::ignore([&] { fill_request(*box, args); })) {
    // The box is freed on return here, so it is unloaded first and its pointer taken out of the
    // list.
    if (box->loaded()) Trap::ignore([&] { box->Unload(); });
    std::erase(m_shown, box.get());
    return 0;
  }
  if (!m_show_modal) {
    // The box stays open and usable; its result comes with BoxFinished when it ends.
    m_non_modal_open = true;
    // Ownership and the open flag are settled before the box shows, because box_unloaded compares
    // against both and would otherwise miss a box that ends at once. The reference is needed since
    // m_non_modal may be emptied while Show runs.
    m_non_modal = std::move(box);
    frmBox& shown = *m_non_modal;
    t([&] { shown.Show(false); });
    return 0;
  }
  t([&] { box->Show(true); });
  // The result is shared by all boxes, so it is fetched before the unload or another box can
  // change it. If showing failed before this, the box still goes through the unload and retirement
  // below.
  t([&] { result = box_state().BoxResult; });
  t([&] {
    if (box->loaded()) box->Unload();
  });
  std::erase(m_shown, box.get());
  retire(std::move(box));
  release_retired();
  return result;
}

// Takes the box out of the shown list while its address is still at hand, then keeps it alive
// until release_retired finds it no longer running.
void vlMsgInputControl::retire(std::unique_ptr<frmBox> box) {
  std::erase(m_shown, box.get());
  m_retired.push_back(std::move(box));
}

// Called at the start of Show and after a modal box. A box still running then stays for a later
// call.
void vlMsgInputControl::release_retired() {
  std::erase_if(m_retired, [](const std::unique_ptr<frmBox>& box) { return !box->running(); });
}

// Searched from the newest back: with A shown first and B opened from its handler, B is found
// while open, then A.
frmBox* vlMsgInputControl::own_open_box() const {
  for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
    if (is_open_box(*it)) return *it;
  return nullptr;
}

void vlMsgInputControl::box_composed(frmBox& box) {
  if (BoxComposed) BoxComposed(box);
}

void vlMsgInputControl::box_unloaded(frmBox& box) {
  // Lets through only the non-modal box now held; a modal box gives its result through Show.
  // Clearing the flag keeps the event to one per box.
  if (!m_non_modal_open || m_non_modal.get() != &box) return;
  m_non_modal_open = false;
  // The box is still unwinding its own unload: it is released once that is over.
  retire(std::move(m_non_modal));
  // Raised last, when the member is already empty, so a handler can call Show again and start a
  // new box.
  if (BoxFinished) BoxFinished(box_state().BoxResult);
}

// The control's own box if one is open (the latest, when a handler of it opened another),
// else whichever box of the library is open.
void vlMsgInputControl::CloseBox(std::int32_t nResult) {
  Trap t{kObject, Kind::UserControl, "CloseBox"};
  // Stored before the box is finished, because Show and box_unloaded pick up the result as the box
  // ends. It is stored even when no box is open.
  t([&] { box_state().BoxResult = nResult; });
  t([&] {
    frmBox* open = own_open_box();
    if (!open) open = open_box();
    if (open) open->FinishBox();
  });
}

void vlMsgInputControl::RaiseTimerEvent(const std::string& Name, double Value) {
  Trap t{kObject, Kind::UserControl, "RaiseTimerEvent"};
  t([&] {
    if (TimerEvent) TimerEvent(Name, Value);
  });
}

// ---------------------------------------------------------------- value queries

bool vlMsgInputControl::GetCheckValue(const std::string& Name) const {
  const BoxLibraryState& st = box_state();
  const ElementValue* v = find_element_value(st.CheckValues, st.CheckValuesExist, Name);
  return v && v->as_bool();
}

bool vlMsgInputControl::GetOptionValue(const std::string& Name) const {
  const BoxLibraryState& st = box_state();
  const ElementValue* v = find_element_value(st.OptionValues, st.OptionValuesExist, Name);
  return v && v->as_bool();
}

std::string vlMsgInputControl::GetTextValue(const std::string& Name) const {
  const BoxLibraryState& st = box_state();
  const ElementValue* v = find_element_value(st.TextValues, st.TextValuesExist, Name);
  return v ? v->as_text() : std::string();
}

// The kinds in the order of their rows (check boxes, option buttons, text fields, then the
// kinds read by name), each list in tag order: names are meant to be unique in a box.
vorlane::Value vlMsgInputControl::GetValue(const std::string& Name) const {
  const BoxLibraryState& st = box_state();
  // Each row points to the value lists of one kind within the shared state. The first hit ends the
  // search, so a check box and a text field both named "a" give the check box's value. An unknown
  // name gives a default-made Value.
  for (const ElementKindRow& row : element_kind_rows()) {
    const ElementValue* v = find_element_value(st.*row.values, st.*row.values_exist, Name);
    if (!v) continue;
    return std::visit([](const auto& x) -> vorlane::Value { return x; }, v->Value);
  }
  return {};
}

std::vector<std::string> vlMsgInputControl::GetTextValues(const std::string& Name) const {
  const BoxLibraryState& st = box_state();
  for (const ElementKindRow& row : element_kind_rows()) {
    const ElementValue* v = find_element_value(st.*row.values, st.*row.values_exist, Name);
    if (v) return v->Texts;
  }
  return {};
}

// The box this control shows now, if it is open.
bool vlMsgInputControl::SetValue(const std::string& Name, const std::string& Value) {
  Trap t{kObject, Kind::UserControl, "SetValue"};
  // Stays false when no box is open, when the box refuses the value and when the step fails.
  bool done = false;
  t([&] {
    frmBox* box = open_box();
    done = box && box->SetValue(Name, Value);
  });
  return done;
}

void vlMsgInputControl::About() {
  Trap t{kObject, Kind::UserControl, "About"};
  t([&] { show_about_box(); });
}

}  // namespace vl
