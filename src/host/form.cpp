// Forms: loading on first use, showing (modal in a nested loop), unloading with
// Form_QueryUnload, the system menu's close command, focus and tab order, and composing the
// window into one picture.
#include <cmath>

#include "host/frame_painter.h"
#include "host/host.h"

namespace vl::host {

namespace {
constexpr int kSystemMenuItems = 7;  // Restore, Move, Size, Minimize, Maximize, separator, Close
}

// The same font goes to m_font and to the surface, because Font() reads the first while drawing
// uses the second. SetFont keeps the two in step.
Form::Form() {
  m_font = make_font("Tahoma", 8.25);
  surface().SetFont(m_font);
  set_rect({0, 0, 312, 213});
  host().register_form(this);
}

Form::~Form() { host().unregister_form(this); }

// Both flags are set before Form_Load runs. The property accessors call this method too, so a
// handler that sets the caption returns here at once instead of starting a second load. The menu
// count is reset on each load, so items removed earlier are back after an unload and a new load.
void Form::ensure_loaded() {
  if (m_loaded || m_loading) return;
  m_loading = true;
  m_loaded = true;
  m_menu_items = kSystemMenuItems;
  Form_Load();
  m_loading = false;
}

const std::string& Form::Caption() {
  ensure_loaded();
  return m_caption;
}
void Form::SetCaption(std::string c) {
  ensure_loaded();
  m_caption = std::move(c);
  invalidate();
}
Color Form::BackColor() {
  ensure_loaded();
  return surface().BackColor();
}
void Form::SetBackColor(Color c) {
  ensure_loaded();
  surface().SetBackColor(c);
  invalidate();
}
Color Form::ForeColor() {
  ensure_loaded();
  return surface().ForeColor();
}
void Form::SetForeColor(Color c) {
  ensure_loaded();
  surface().SetForeColor(c);
}
FontRef Form::Font() {
  ensure_loaded();
  return m_font;
}
void Form::SetFont(FontRef f) {
  ensure_loaded();
  // A null font is refused before either copy changes, so the form keeps its old one.
  if (!f) raise(err::ObjectVariableNotSet);
  m_font = f;
  surface().SetFont(f);
}

float Form::ScaleWidth() {
  ensure_loaded();
  return scale_mode == ScaleMode::Twips ? float(client_width() * TwipsPerPixel)
                                        : float(client_width());
}
float Form::ScaleHeight() {
  ensure_loaded();
  return scale_mode == ScaleMode::Twips ? float(client_height() * TwipsPerPixel)
                                        : float(client_height());
}

float Form::FormLeft() {
  ensure_loaded();
  return float(m_pos.x * TwipsPerPixel);
}
float Form::FormTop() {
  ensure_loaded();
  return float(m_pos.y * TwipsPerPixel);
}
// The outer size is the client area plus the host's frame borders, in twips. No outer size is
// stored, so it follows the client rectangle.
float Form::FormWidth() {
  ensure_loaded();
  auto f = host().frame();
  return float((client_width() + f.left + f.right) * TwipsPerPixel);
}
float Form::FormHeight() {
  ensure_loaded();
  auto f = host().frame();
  return float((client_height() + f.top + f.bottom) * TwipsPerPixel);
}
void Form::SetFormLeft(float twips) {
  ensure_loaded();
  // Positions are held in whole pixels, so a value may read back changed: 100 twips round to 7
  // pixels and return as 105.
  m_pos.x = int(std::lround(twips / TwipsPerPixel));
  host().form_moved(*this);
}
void Form::SetFormTop(float twips) {
  ensure_loaded();
  m_pos.y = int(std::lround(twips / TwipsPerPixel));
  host().form_moved(*this);
}
void Form::SetFormWidth(float twips) {
  ensure_loaded();
  auto f = host().frame();
  // The borders come off after rounding, and a width smaller than the borders gives an empty
  // client area rather than a negative one.
  int w = std::max(0, int(std::lround(twips / TwipsPerPixel)) - f.left - f.right);
  set_rect({0, 0, w, client_height()});
  host().form_moved(*this);
}
void Form::SetFormHeight(float twips) {
  ensure_loaded();
  auto f = host().frame();
  int h = std::max(0, int(std::lround(twips / TwipsPerPixel)) - f.top - f.bottom);
  set_rect({0, 0, client_width(), h});
  host().form_moved(*this);
}

void Form::remove_system_menu_items_from(int position) {
  ensure_loaded();
  // Items count from 0 and everything from position on goes: 5 leaves five items, without the
  // separator and Close. A position outside the remaining items changes nothing, so the count only
  // shrinks until the next load.
  if (position >= 0 && position < m_menu_items) m_menu_items = position;
  invalidate();
}

void Form::Show(bool modal) {
  ensure_loaded();
  if (!m_loaded) return;  // Form_Load unloaded it again
  m_modal = modal;
  if (!m_shown) {
    m_shown = true;
    host().form_shown(*this);
  }
  // m_loaded is tested again in case the form was unloaded while being shown; a modal loop is not
  // entered for it then.
  if (modal && m_loaded) host().run_modal(*this);
}

void Form::Hide() {
  if (!m_shown) return;
  m_shown = false;
  host().form_hidden(*this);
}

namespace {
// An unloaded form's timers stop with its window.
void stop_timers(Widget& w) {
  // Unlike collect_controls, this also descends into user controls, so their timers stop too.
  for (Widget* c : w.children()) {
    if (auto* t = dynamic_cast<Timer*>(c)) t->SetTimerEnabled(false);
    stop_timers(*c);
  }
}
}  // namespace

// m_unloading turns away a nested Unload from the handlers. A nonzero cancel leaves the form
// loaded and shown as it was. After a full unload the object lives on, and the next property
// access runs Form_Load again.
void Form::Unload(int unload_mode) {
  if (!m_loaded || m_unloading) return;
  int cancel = 0;
  m_unloading = true;
  Form_QueryUnload(cancel, unload_mode);
  if (cancel != 0) {
    m_unloading = false;
    return;
  }
  Form_Unload();
  stop_timers(*this);
  Hide();
  m_focus = nullptr;
  // Cleared only after the handlers and Hide: an accessor called from them would otherwise load
  // the form anew in the middle of unloading.
  m_loaded = false;
  m_unloading = false;
}

void Form::request_close() {
  if (!m_loaded || !has_close_command()) return;
  Unload(0);
}

namespace {
void collect_controls(Widget& w, std::vector<Widget*>& out) {
  for (Widget* c : w.children()) {
    out.push_back(c);
    // Controls inside user controls belong to the user control, not to the form.
    if (!dynamic_cast<UserControl*>(c)) collect_controls(*c, out);
  }
}

// A hidden or disabled container drops out with everything inside it. A container comes before its
// contents, and siblings keep the order of children().
void collect_tab(Widget& w, std::vector<Widget*>& out) {
  for (Widget* c : w.children()) {
    if (!c->effectively_visible() || !c->effectively_enabled()) continue;
    if (c->accepts_focus()) out.push_back(c);
    collect_tab(*c, out);
  }
}
}  // namespace

std::vector<Widget*> Form::Controls() {
  std::vector<Widget*> out;
  collect_controls(*this, out);
  return out;
}

Widget* Form::find_control(std::string_view name, int index) {
  for (Widget* w : Controls()) {
    if (w->Name != name) continue;
    // A negative index takes the first control of that name, in an array or not; otherwise only
    // the array element with that index matches.
    if (index < 0 || (w->in_array() && w->Index() == index)) return w;
  }
  return nullptr;
}

void Form::describe(AccessibleInfo& info) const {
  info.role = AccessibleRole::Dialog;
  info.name = m_caption;
}

void Form::set_focus_to(Widget* w) {
  if (w == m_focus) return;
  Widget* old = m_focus;
  // The new focus is stored before anyone is told, so a handler that asks for the same widget
  // again ends at the test above.
  m_focus = w;
  host().focus_changed(*this, old, w);
  focus_moved(w);
}

Widget* Form::default_button() {
  for (Widget* w : Controls())
    if (w->Default() && w->effectively_visible() && w->effectively_enabled()) return w;
  return nullptr;
}

Widget* Form::cancel_button() {
  for (Widget* w : Controls())
    if (w->Cancel() && w->effectively_visible() && w->effectively_enabled()) return w;
  return nullptr;
}

std::vector<Widget*> Form::tab_order() {
  std::vector<Widget*> out;
  collect_tab(*this, out);
  return out;
}

namespace {
// (ox, oy) is the parent's origin on the target, and clip is the part of the parent that shows.
// With a container at 10 that is 100 wide, a child at 90 starts at 100 and is cut off at 110,
// however wide it is.
void compose(Widget& w, Surface& target, int ox, int oy, const Rect& clip) {
  for (Widget* c : w.draw_order()) {
    if (!c->Visible() || !c->has_window()) continue;
    if (c->paints_on_render()) c->on_paint();
    int x = ox + c->rect().left;
    int y = oy + c->rect().top;
    Rect r{std::max(clip.left, x), std::max(clip.top, y),
           std::min(clip.right, x + c->rect().width()),
           std::min(clip.bottom, y + c->rect().height())};
    // Skipping the children as well loses nothing, since their clip would lie inside this empty
    // one.
    if (r.width() <= 0 || r.height() <= 0) continue;
    target.blit(c->surface(), x, y, &r);
    compose(*c, target, x, y, r);
  }
}
}  // namespace

// The client area composes on a surface of its own, then goes into the frame: at a device scale
// its controls land on the same device pixels whether a frame is drawn around it or not.
Surface Form::composed(bool with_frame) {
  ensure_loaded();
  Surface client(client_width(), client_height());
  client.store_all_rows();
  client.blit(surface(), 0, 0);
  compose(*this, client, 0, 0, Rect{0, 0, client_width(), client_height()});
  if (!with_frame) return client;
  Host::Frame f = host().frame();
  Surface out(client_width() + f.left + f.right, client_height() + f.top + f.bottom);
  out.store_all_rows();
  // A form is drawn inactive only while another form is modal.
  bool active = host().modal_form() == nullptr || host().modal_form() == this;
  paint_frame(out, f, m_caption, active, has_close_command());
  out.blit(client, f.left, f.top);
  return out;
}

Picture Form::render(bool with_frame) { return composed(with_frame).take_picture(); }

Picture Form::render_device(bool with_frame) {
  Surface s = composed(with_frame);
  return s.has_device_raster() ? s.device_picture() : s.take_picture();
}

Picture Form::render_area(const Rect& area) {
  ensure_loaded();
  Surface out(area.width(), area.height());
  // The negative offset moves the area's corner to (0, 0): with area.left 50, a control at 60
  // lands at 10.
  out.blit(surface(), -area.left, -area.top);
  compose(*this, out, -area.left, -area.top, Rect{0, 0, area.width(), area.height()});
  return out.take_picture();
}

}  // namespace vl::host
