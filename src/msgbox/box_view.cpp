// The driver's view of a composed box, read from the box window each time it is asked.
#include "msgbox/box_view.h"

#include <memory>

#include "host/host.h"
#include "host/intrinsics.h"
#include "host/system/utf8.h"
#include "msgbox/frm_box.h"

namespace vl {

// Compares the addresses only, so nothing of the box itself is read for the answer; it is also
// false while another box is the open one.
bool BoxView::open() const { return open_box() == m_box; }

const BoxLayout& BoxView::layout() const { return m_box->layout(); }

BoxView::Button BoxView::button(int position) const {
  ctlButton& b = m_box->button(position);
  return {b.Name, b.Caption(), b.rect(), b.Visible(), b.Default(), b.Cancel()};
}

// Each call wraps the handler the button holds at that moment, so calls nest: after two of them
// the later `before` runs first, then the earlier one, then the box's own answer. A handler
// assigned to Click afterwards replaces the whole chain.
void BoxView::on_button_click(const std::function<void(int position)>& before) {
  for (int position = 1; position <= 3; ++position) {
    ctlButton& b = m_box->button(position);
    b.Click = [before, position, inner = b.Click] {
      before(position);
      if (inner) inner();
    };
  }
}

bool BoxView::pointer_over_button(int position) const {
  auto& h = host::host();
  return h.widget(h.WindowFromPoint(h.GetCursorPos())) == &m_box->button(position);
}

void BoxView::set_button_caption(int position, const std::string& caption) {
  m_box->button(position).SetCaption(caption);
}

void BoxView::press_button(int position) {
  ctlButton& b = m_box->button(position);
  if (b.Click) b.Click();
}

void BoxView::set_button_enabled(int position, bool enabled) {
  ctlButton& b = m_box->button(position);
  // The focus is taken away before the button is disabled, so the disabled button is not left
  // holding it; focus() then reports Neither. Enabling the button again does not bring the focus
  // back.
  if (!enabled && b.has_focus()) m_box->set_focus_to(nullptr);
  b.SetEnabled(enabled);
}

void BoxView::make_default_button(int position) {
  // All three are set, not just the chosen one, so the previous default loses its mark in the same
  // pass.
  for (int i = 1; i <= 3; ++i) m_box->button(i).SetDefault(i == position);
  ctlButton& b = m_box->button(position);
  if (b.accepts_focus()) b.SetFocus();
}

bool BoxView::set_text(const std::string& text, std::vector<FaceSpan> faces) {
  return m_box->ReplaceText(text, std::move(faces));
}

std::vector<BoxView::Element> BoxView::elements() const {
  std::vector<Element> out;
  for (const BoxElement& e : m_box->markup().Objs) {
    const ElementKindRow* row = element_kind_row(e.Kind);
    if (!e.Control || !row) continue;
    out.push_back({row,
                   e.Name,
                   {e.Control->Tag, row->value(*e.Control),
                    row->texts ? row->texts(*e.Control) : std::vector<std::string>{}},
                   e.Control->rect()});
  }
  return out;
}

BoxView::SetResult BoxView::set_element(const std::string& name, std::string_view text) {
  for (const BoxElement& e : m_box->markup().Objs) {
    const ElementKindRow* row = element_kind_row(e.Kind);
    if (!e.Control || !row || e.Name != name) continue;
    // The first match ends the search even when its control refuses the text; a later element of
    // the same name is not tried.
    return {row, row->set_from_text(*e.Control, text)};
  }
  return {};
}

std::vector<BoxView::Counter> BoxView::counters() const {
  std::vector<Counter> out;
  for (const BoxTimer& t : m_box->markup().Timers) out.push_back({t.Name, t.Value});
  return out;
}

std::vector<double> BoxView::counter_values() const {
  std::vector<double> out;
  for (const BoxTimer& t : m_box->markup().Timers) out.push_back(t.Value);
  return out;
}

std::optional<std::size_t> BoxView::set_counter(const std::string& name, double value) {
  auto& timers = m_box->markup().Timers;
  for (std::size_t k = 0; k < timers.size(); ++k) {
    if (timers[k].Name != name) continue;
    timers[k].Value = value;
    // Before the box is activated the value is only stored; afterwards Form_Activate has to run
    // for the box to take it up.
    if (m_box->Activated) m_box->Form_Activate();
    return k;
  }
  return std::nullopt;
}

// The focus may rest on a part of an element (the text box inside a text field).
BoxView::Focus BoxView::focus() const {
  // Climbs from the focused widget towards the box, as the focus may sit on an inner part that
  // matches no element until its parent is reached.
  for (host::Widget* f = m_box->focused(); f && f != m_box; f = f->Parent()) {
    for (int i = 1; i <= 3; ++i)
      if (f == &m_box->button(i)) return {Focus::On::Button, std::size_t(i)};
    // Counts only entries that elements() lists too, with the same test, and starts again for each
    // ancestor. If the first of three entries has no control, focus on the third gives index 1.
    std::size_t index = 0;
    for (const BoxElement& e : m_box->markup().Objs) {
      if (!e.Control || !element_kind_row(e.Kind)) continue;
      if (e.Control == f) return {Focus::On::Element, index};
      ++index;
    }
  }
  return {};
}

// There is one slot: a new callback replaces the previous one, unlike on_button_click, which
// chains.
void BoxView::on_focus_moved(std::function<void()> moved) { m_box->FocusMoved = std::move(moved); }

bool BoxView::focus_element(const std::string& name) {
  for (const BoxElement& e : m_box->markup().Objs) {
    const ElementKindRow* row = element_kind_row(e.Kind);
    if (!e.Control || !row || e.Name != name) continue;
    host::Widget& part = row->part(*e.Control);
    m_box->set_focus_to(&part);
    if (auto* t = dynamic_cast<host::TextBox*>(&part)) {
      t->SetSelStart(0);
      // Measured with utf8::length rather than the string's size, since "Größe" is five characters
      // but seven bytes.
      t->SetSelLength(std::int32_t(utf8::length(t->Text())));
    }
    return true;
  }
  return false;
}

const host::Widget* BoxView::button_target(int position) const {
  ctlButton& b = m_box->button(position);
  return b.Visible() ? &b : nullptr;
}

const host::Widget* BoxView::element_target(ElementKind kind, const std::string& name,
                                            int nth) const {
  int seen = 0;
  // The count rises only after kind and name have matched, so nth = 2 gives the second match; nth
  // = 0 gives null.
  for (const BoxElement& e : m_box->markup().Objs)
    if (e.Control && e.Kind == kind && e.Name == name && ++seen == nth) return e.Control;
  return nullptr;
}

const host::Widget& BoxView::window() const { return *m_box; }

void BoxView::add_timer(int interval_ms, std::function<void()> tick) {
  host::Timer& t = m_box->add(std::make_unique<host::Timer>());
  // The handler is in place before the timer is enabled. The box owns the timer, and each call
  // adds another.
  t.Tick = [tick = std::move(tick)](int) { tick(); };
  t.SetInterval(interval_ms);
  t.SetTimerEnabled(true);
}

Picture BoxView::picture() const { return m_box->render(true); }

Picture BoxView::device_picture() const { return m_box->render_device(true); }

void BoxView::close_from_title_bar() { m_box->request_close(); }

}  // namespace vl
