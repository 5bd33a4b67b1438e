// Making, reading and setting the elements of the kinds read by name.
#include "msgbox/named_elements.h"

#include <algorithm>
#include <cmath>

#include "controls/ctl_password.h"
#include "controls/ctl_progress.h"
#include "host/system/numbers.h"
#include "host/system/utf8.h"

namespace vl {

namespace {

// Turns records of the message's markup into controls on the box and moves values between the two.
// A new control carries the record's name in its Tag, which is how its value is later reported
// under that name. Reading, setting and speaking then find the kind by casting the control itself,
// so a record without a control is passed over.
struct KindName {
  ElementKind kind;
  std::string_view name;
};
constexpr KindName kKindNames[] = {
    {ElementKind::Password, "password"}, {ElementKind::Progress, "progress"},
    {ElementKind::List, "list"},         {ElementKind::Combo, "combo"},
    {ElementKind::Slider, "slider"},
};

// The box owns the new control and the caller gets a borrowed pointer. InitProperties comes before
// text, colour and font, since it would otherwise put its defaults over them. Move keeps the
// position and sets only the size.
host::Widget* make_password(host::Form& box, const BoxElement& rec, const ElementLook& look) {
  auto& x = box.add(std::make_unique<ctlPassword>());
  x.Name = "CP";
  x.SetVisible(false);
  x.InitProperties();
  x.Move(x.Left(), x.Top(), float(rec.Width), float(rec.Height));
  x.SetText(rec.Value);
  x.SetForeColor(look.fore);
  x.SetFont(look.font);
  x.SetColorStyle(look.scheme);
  return &x;
}

// The starting value is the record's State; a negative one is read out by named_reading as "…"
// instead of a percentage.
host::Widget* make_progress(host::Form& box, const BoxElement& rec, const ElementLook& look) {
  auto& p = box.add(std::make_unique<ctlProgress>());
  p.Name = "CG";
  p.SetVisible(false);
  p.Move(p.Left(), p.Top(), float(rec.Width), float(rec.Height));
  p.SetColorStyle(look.scheme);
  p.SetValue(rec.State);
  p.Redraw();
  return &p;
}

}  // namespace

bool is_named_kind(ElementKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return true;
  return false;
}

std::string_view named_kind_name(ElementKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.name;
  return {};
}

host::Widget* make_named_element(host::Form& box, const BoxElement& rec, const ElementLook& look) {
  host::Widget* w = nullptr;
  switch (rec.Kind) {
    case ElementKind::Password: w = make_password(box, rec, look); break;
    case ElementKind::Progress: w = make_progress(box, rec, look); break;
    default: return nullptr;
  }
  w->Tag = rec.Name;
  return w;
}

std::optional<NamedElementValue> named_value(const host::Widget& w) {
  if (auto* x = dynamic_cast<const ctlPassword*>(&w))
    return NamedElementValue{ElementKind::Password, x->Tag, x->Text()};
  if (auto* p = dynamic_cast<const ctlProgress*>(&w))
    return NamedElementValue{ElementKind::Progress, p->Tag, p->Value()};
  return std::nullopt;
}

// Clamping turns a counter at 130 into 100 and one at -5 into 0, so a counter cannot push a bar
// into the negative range that reads as "…".
void follow_counter(BoxMarkup& markup, const std::string& name, double value) {
  for (const BoxElement& rec : markup.Objs) {
    if (rec.Kind != ElementKind::Progress || !rec.named || rec.named->Follow != name) continue;
    if (auto* p = dynamic_cast<ctlProgress*>(rec.Control)) p->SetValue(std::clamp(value, 0.0, 100.0));
  }
}

// A password takes any text. A bar refuses text that is no number, or not a finite one, and keeps
// its old value; the range is not clamped here as it is in follow_counter.
bool set_named_value(const BoxElement& rec, std::string_view value) {
  if (auto* x = dynamic_cast<ctlPassword*>(rec.Control)) {
    x->SetText(std::string(value));
    return true;
  }
  if (auto* p = dynamic_cast<ctlProgress*>(rec.Control)) {
    const auto n = parse_number(value);
    if (!n || !std::isfinite(*n)) return false;
    p->SetValue(*n);
    return true;
  }
  return false;
}

std::string named_reading(const BoxElement& rec) {
  if (auto* x = dynamic_cast<const ctlPassword*>(rec.Control)) {
    const std::string bullet = utf8::encode(std::u32string(1, kPasswordBullet));
    std::string out;
    // One bullet is added per character, not per byte, so "äb" reads as two bullets although it
    // takes three bytes in UTF-8.
    for (std::size_t i = utf8::length(x->Text()); i > 0; --i) out += bullet;
    return out;
  }
  if (auto* p = dynamic_cast<const ctlProgress*>(rec.Control))
    return p->Value() < 0 ? std::string("…") : format_number(p->Value()) + " %";
  return {};
}

}  // namespace vl
