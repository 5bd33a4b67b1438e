// Widgets, user controls, timers and the Variant of calls by name.
#include <cmath>
#include <cstdio>

#include "host/host.h"

namespace vl::host {

// ---------------------------------------------------------------- Variant

namespace {
// Converts loosely typed values, keeps the tree of widgets with its geometry, focus and drawing
// order, and runs timers against the host's clock. Geometry is stored in pixels and converted to
// the parent's scale at the property calls; the setters go through Move to set_rect, which resizes
// the surface, reports the change and invalidates. Each widget owns its children in m_owned, while
// m_children and m_draw_order hold plain pointers to the same objects and must change together
// with it. Hiding or removing a widget first takes the focus out of its subtree. Access by name
// ends in the same getters and setters.
[[noreturn]] void type_mismatch() { raise(err::TypeMismatch); }

// The whole text must be one number, with blanks allowed around it: " 12 " gives 12, while "12x",
// "" and "  " give nothing.
std::optional<double> parse_plain_number(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return std::nullopt;
  char* end = nullptr;
  double d = std::strtod(s.c_str() + i, &end);
  // strtod leaves end at its start when it read no digits, which tells "abc" from a real 0.
  if (end == s.c_str() + i) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end != '\0') return std::nullopt;
  return d;
}
}  // namespace

// Text is tried as a word first and then as a number, so "0" is false and "2" is true. A font or
// picture raises the mismatch.
bool Variant::as_bool() const {
  if (auto b = std::get_if<bool>(&m_v)) return *b;
  if (auto i = std::get_if<std::int32_t>(&m_v)) return *i != 0;
  if (auto d = std::get_if<double>(&m_v)) return *d != 0.0;
  if (auto s = std::get_if<std::string>(&m_v)) {
    if (*s == "True" || *s == "true" || *s == "Wahr") return true;
    if (*s == "False" || *s == "false" || *s == "Falsch") return false;
    if (auto d = parse_plain_number(*s)) return *d != 0.0;
    type_mismatch();
  }
  if (empty()) return false;
  type_mismatch();
}

// Goes through as_double, so True becomes -1 and the text "2.5" becomes 2, as 3.5 becomes 4.
std::int32_t Variant::as_long() const {
  double d = as_double();
  if (d < -2147483648.5 || d > 2147483647.5) raise(err::Overflow);
  return static_cast<std::int32_t>(std::nearbyint(d));  // halves to even
}

double Variant::as_double() const {
  // True counts as -1, not 1, in arithmetic.
  if (auto b = std::get_if<bool>(&m_v)) return *b ? -1.0 : 0.0;
  if (auto i = std::get_if<std::int32_t>(&m_v)) return *i;
  if (auto d = std::get_if<double>(&m_v)) return *d;
  if (auto s = std::get_if<std::string>(&m_v)) {
    if (auto d = parse_plain_number(*s)) return *d;
    type_mismatch();
  }
  if (empty()) return 0.0;
  type_mismatch();
}

std::string Variant::as_string() const {
  if (auto b = std::get_if<bool>(&m_v)) return *b ? "True" : "False";
  if (auto i = std::get_if<std::int32_t>(&m_v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&m_v)) {
    char buf[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3". From 1e15 on
    // the exponent form appears, "1e+15".
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (auto s = std::get_if<std::string>(&m_v)) return *s;
  if (empty()) return {};
  type_mismatch();
}

FontRef Variant::as_font() const {
  if (auto f = std::get_if<FontRef>(&m_v)) return *f;
  if (empty()) return nullptr;
  type_mismatch();
}

PictureRef Variant::as_picture() const {
  if (auto p = std::get_if<PictureRef>(&m_v)) return *p;
  if (empty()) return nullptr;
  type_mismatch();
}

// ---------------------------------------------------------------- Widget

namespace {
float to_unit(int px, ScaleMode m) {
  return m == ScaleMode::Twips ? float(px * TwipsPerPixel) : float(px);
}
// Rounds to the nearest pixel, halves away from zero, so a value from to_unit finds its pixel
// again.
int from_unit(float v, ScaleMode m) {
  return m == ScaleMode::Twips ? int(std::lround(v / TwipsPerPixel)) : int(std::lround(v));
}
}  // namespace

Widget::Widget() : m_handle(host().new_handle(this)) {}

Widget::~Widget() {
  // Children go first, while this widget is still whole.
  m_children.clear();
  // The plain pointers are dropped before m_owned destroys the children, so neither list ever
  // points to a dead child. The handle is released last, after the host has been told.
  m_draw_order.clear();
  m_owned.clear();
  host().widget_destroyed(*this);
  host().release_handle(m_handle);
}

// A negative m_index marks a widget that belongs to no control array.
std::int32_t Widget::Index() const {
  if (m_index < 0) raise(err::NotAnArray);
  return m_index;
}

float Widget::Left() const {
  return to_unit(m_rect.left, m_parent ? m_parent->child_scale() : ScaleMode::Pixels);
}
float Widget::Top() const {
  return to_unit(m_rect.top, m_parent ? m_parent->child_scale() : ScaleMode::Pixels);
}
float Widget::Width() const {
  return to_unit(m_rect.width(), m_parent ? m_parent->child_scale() : ScaleMode::Pixels);
}
float Widget::Height() const {
  return to_unit(m_rect.height(), m_parent ? m_parent->child_scale() : ScaleMode::Pixels);
}

void Widget::SetLeft(float v) { Move(v); }
// Move requires a left value, so the current one is passed back in, in the parent's scale.
void Widget::SetTop(float v) { Move(Left(), v); }
void Widget::SetWidth(float v) { Move(Left(), Top(), v); }
void Widget::SetHeight(float v) { Move(Left(), Top(), Width(), v); }

// Omitted arguments keep their pixel values. The size is worked out before the left edge changes:
// a box from 10 to 30 moved to 50 ends at 70. A negative size raises before anything is stored.
void Widget::Move(float left, std::optional<float> top, std::optional<float> width,
                  std::optional<float> height) {
  ScaleMode m = m_parent ? m_parent->child_scale() : ScaleMode::Pixels;
  Rect r = m_rect;
  int w = width ? from_unit(*width, m) : r.width();
  int h = height ? from_unit(*height, m) : r.height();
  if (w < 0 || h < 0) raise(err::InvalidPropertyValue);
  r.left = from_unit(left, m);
  if (top) r.top = from_unit(*top, m);
  r.right = r.left + w;
  r.bottom = r.top + h;
  set_rect(r);
}

void Widget::set_rect(const Rect& r) {
  if (r == m_rect) return;
  Rect old = m_rect;
  // Stored before the notifications, so that on_resize already sees the new rectangle and a
  // surface of the new size. A pure move keeps the surface.
  m_rect = r;
  if (old.width() != r.width() || old.height() != r.height()) {
    m_surface.resize(std::max(0, r.width()), std::max(0, r.height()));
  }
  on_rect_changed(old);
  invalidate();
}

void Widget::on_rect_changed(const Rect& old_rect) {
  if (old_rect.width() != m_rect.width() || old_rect.height() != m_rect.height()) on_resize();
}

void Widget::SetVisible(bool v) {
  if (m_visible == v) return;
  // The flag changes before the focus is dropped, so code run by the focus change already finds
  // this widget hidden.
  m_visible = v;
  if (!v) {
    Form* f = form();
    if (f && f->focused() && (f->focused() == this || [&] {
          for (Widget* p = f->focused(); p; p = p->Parent())
            if (p == this) return true;
          return false;
        }()))
      f->set_focus_to(nullptr);
  }
  invalidate();
}

void Widget::SetEnabled(bool e) {
  if (m_enabled == e) return;
  m_enabled = e;
  invalidate();
}

// One hidden ancestor is enough to hide the widget; its own flag stays as it was, so it shows
// again together with the ancestor.
bool Widget::effectively_visible() const {
  for (const Widget* w = this; w; w = w->m_parent)
    if (!w->m_visible) return false;
  return true;
}

bool Widget::effectively_enabled() const {
  for (const Widget* w = this; w; w = w->m_parent)
    if (!w->m_enabled) return false;
  return true;
}

void Widget::SetDefault(bool d) {
  if (m_default == d) return;
  m_default = d;
  // A user control learns that its container marks it as the default button.
  on_ambient_changed("DisplayAsDefault");
}

void Widget::SetFocus() {
  Form* f = form();
  if (!f || !accepts_focus()) raise(err::InvalidCall);
  f->set_focus_to(this);
}

bool Widget::has_focus() const {
  // form() is not const, hence the cast; nothing is modified.
  const Form* f = const_cast<Widget*>(this)->form();
  return f && f->focused() == this;
}

// Position 0 moves the widget to the end of its parent's draw order, any other value to the start:
// with a, b, c, b goes to a, c, b or to b, a, c. m_children keeps its order.
void Widget::ZOrder(int position) {
  if (!m_parent) return;
  auto& order = m_parent->m_draw_order;
  order.erase(std::remove(order.begin(), order.end(), this), order.end());
  if (position == 0) order.push_back(this);
  else order.insert(order.begin(), this);
  invalidate();
}

// The root of the tree decides: null when the topmost ancestor is not a Form, as for a widget not
// yet adopted.
Form* Widget::form() {
  Widget* w = this;
  while (w->m_parent) w = w->m_parent;
  return dynamic_cast<Form*>(w);
}

// The child must not be null. Its plain pointer is taken twice before the move, since get() would
// return null afterwards.
void Widget::adopt(std::unique_ptr<Widget> child) {
  child->m_parent = this;
  m_children.push_back(child.get());
  m_draw_order.push_back(child.get());
  m_owned.push_back(std::move(child));
  invalidate();
}

// Destroys the child, so the caller's reference is dead on return. The focus is cleared while the
// parent links are still intact, because the walk up from the focused widget needs them.
void Widget::remove_child(Widget& child) {
  Form* f = form();
  if (f && f->focused()) {
    for (Widget* p = f->focused(); p; p = p->Parent())
      if (p == &child) {
        f->set_focus_to(nullptr);
        break;
      }
  }
  m_children.erase(std::remove(m_children.begin(), m_children.end(), &child), m_children.end());
  m_draw_order.erase(std::remove(m_draw_order.begin(), m_draw_order.end(), &child),
                     m_draw_order.end());
  for (auto it = m_owned.begin(); it != m_owned.end(); ++it) {
    if (it->get() == &child) {
      // Taken out of the list before it dies, so that m_owned is in order while the child's
      // destructor runs. The erase invalidates the iterator, hence the break.
      std::unique_ptr<Widget> dying = std::move(*it);
      m_owned.erase(it);
      dying.reset();
      break;
    }
  }
  invalidate();
}

void Widget::invalidate() { host().widget_invalidated(*this); }

void Widget::invalidate_areas(const std::vector<Rect>& areas) {
  host().widget_areas_invalidated(*this, areas);
}

Variant Widget::call(std::string_view, const std::vector<Variant>&) { raise(err::NotSupported); }

Variant Widget::get(std::string_view property) {
  if (property == "Name") return Variant(Name);
  if (property == "Tag") return Variant(Tag);
  // The second argument only selects the constructor for a 32-bit integer. Outside a control array
  // Index() raises instead.
  if (property == "Index") return Variant(Index(), 0);
  if (property == "Visible") return Variant(m_visible);
  if (property == "Enabled") return Variant(m_enabled);
  if (property == "Left") return Variant(double(Left()));
  if (property == "Top") return Variant(double(Top()));
  if (property == "Width") return Variant(double(Width()));
  if (property == "Height") return Variant(double(Height()));
  raise(err::NotSupported);
}

// Name and Index can be read by name but not set; they end in NotSupported like unknown names.
// Values convert first, so "Wahr" works for Visible.
void Widget::set(std::string_view property, const Variant& value) {
  if (property == "Tag") Tag = value.as_string();
  else if (property == "Visible") SetVisible(value.as_bool());
  else if (property == "Enabled") SetEnabled(value.as_bool());
  else if (property == "Left") SetLeft(float(value.as_double()));
  else if (property == "Top") SetTop(float(value.as_double()));
  else if (property == "Width") SetWidth(float(value.as_double()));
  else if (property == "Height") SetHeight(float(value.as_double()));
  else raise(err::NotSupported);
}

// ---------------------------------------------------------------- UserControl

bool UserControl::Ambient_UserMode() const { return !host().design_mode; }

void UserControl::PropertyChanged(std::string_view) { ++m_property_changes; }

// ---------------------------------------------------------------- Timer

Timer::Timer() { SetVisible(false); }

// Unscheduled before the Widget part goes, so the host keeps no appointment with a dead timer.
Timer::~Timer() { host().unschedule(*this); }

// An interval of 0 is valid and stops the timer.
void Timer::SetInterval(std::int32_t ms) {
  if (ms < 0 || ms > 65535) raise(err::InvalidPropertyValue);
  m_interval = ms;
  reschedule();
}

void Timer::SetTimerEnabled(bool on) {
  m_timer_enabled = on;
  reschedule();
}

// Each call counts a full interval from now: 500 set at 2000 is due at 2500, and setting it again
// at 2300 asks for 2800. Both the flag and a positive interval are needed to run.
void Timer::reschedule() {
  if (m_timer_enabled && m_interval > 0) {
    host().schedule(*this, host().now_ms() + std::uint64_t(m_interval));
  } else {
    host().unschedule(*this);
  }
}

}  // namespace vl::host
