// The host's side of accessibility: the tree of shown windows as widgets describe it, and
// starting the bridge module when the desktop has an accessibility bus.
//
// No cost when unused: the bus is looked for only when the first form appears on a desktop
// back end, by the environment alone (no library is loaded, no connection made, to find out).
// Only when a bus may be there is the module loaded; it connects and gives up quietly when
// nobody answers. The module is kept loaded for the rest of the process (it registers GLib
// types, which cannot be unloaded).
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "host/host.h"
#include "host/system/environment.h"

namespace vl::host {

namespace {

// The tree as the bridge sees it: widgets by handle; a window's message label by the negated
// handle of the window. Widgets without a role are left out and their children stand in their
// place.
class HostTree final : public AccessibleTree {
 public:
  explicit HostTree(Host& host) : m_host(host) {}

  std::vector<AccessibleId> windows() override {
    std::vector<AccessibleId> out;
    for (Form* f : m_host.forms())
      if (f->is_shown()) out.push_back(f->hWnd());
    // After the windows, the notifications of their counting messages: a passing message of
    // the program's own, read without the window around it.
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
      Widget* w = widget(out[i]);
      if (const AccessibleMessage m = w->accessible_message(); m.present && m.live)
        out.push_back(notification_node(out[i]));
    }
    return out;
  }

  std::vector<AccessibleId> children(AccessibleId id) override {
    std::vector<AccessibleId> out;
    Widget* w = widget(id);
    if (!w) return out;
    if (w->accessible_image().present) out.push_back(icon_node(w->hWnd()));
    if (w->accessible_message().present) out.push_back(message_node(w->hWnd()));
    add_children(*w, out);
    AccessibleInfo info;
    w->describe(info);
    for (int r = 0; r < info.rows; ++r) out.push_back(row_node(w->hWnd(), r));
    return out;
  }

  AccessibleId parent(AccessibleId id) override {
    if (const AccessibleId owner = owner_of_row(id)) return owner;
    if (id < 0 && notification_node(window_of_part(id)) == id) return 0;  // a top-level node
    if (id < 0) return window_of_part(id);
    Widget* w = widget(id);
    if (!w || !w->Parent()) return 0;
    Widget* p = w->Parent();
    while (p->Parent() && role_of(*p) == AccessibleRole::None) p = p->Parent();
    return p->hWnd();
  }

  bool describe(AccessibleId id, AccessibleInfo& info) override {
    info = {};
    if (const int row = row_of(id); row >= 0) return describe_row(owner_of_row(id), row, info);
    if (id < 0 && icon_node(window_of_part(id)) == id)
      return describe_image(window_of_part(id), info);
    if (id < 0 && notification_node(window_of_part(id)) == id)
      return describe_notification(window_of_part(id), info);
    if (id < 0) return describe_message(window_of_part(id), info);
    Widget* w = widget(id);
    if (!w) return false;
    w->describe(info);
    if (!w->AccessibleName.empty()) info.name = w->AccessibleName;
    if (info.name.empty() &&
        (info.role == AccessibleRole::Entry || info.role == AccessibleRole::Text ||
         info.role == AccessibleRole::List))
      info.name = label_beside(*w);
    add_common(*w, info);
    return true;
  }

  // Refused, as a click would be, for a control that is hidden, disabled or behind a modal
  // window.
  bool do_action(AccessibleId id, int index) override {
    AccessibleInfo info;
    if (id <= 0 || !describe(id, info) || index < 0 || std::size_t(index) >= info.actions.size())
      return false;
    if (!usable(*widget(id))) return false;
    // Done from the loop, as input is: a button's action may close its window, which must not
    // happen while the bus is still answering the call.
    const Handle h = Handle(id);
    m_host.post([this, h, index] {
      if (Widget* w = m_host.widget(h); w && usable(*w)) w->accessible_action(index);
    });
    return true;
  }

  bool grab_focus(AccessibleId id) override {
    Widget* w = widget(id);
    if (!w || !w->accepts_focus() || !w->form() || blocked(*w)) return false;
    w->form()->set_focus_to(w);
    return true;
  }

  bool set_selection(AccessibleId id, int start, int end) override {
    auto* t = dynamic_cast<TextBox*>(widget(id));
    if (!t || start < 0 || end < start) return false;
    t->SetSelStart(start);
    t->SetSelLength(end - start);
    return true;
  }

  bool set_text(AccessibleId id, const std::string& text) override {
    auto* t = dynamic_cast<TextBox*>(widget(id));
    if (!t || t->Locked || !t->effectively_enabled() || blocked(*t)) return false;
    t->SetText(text);
    return true;
  }

  bool select_row(AccessibleId id, int row) override {
    Widget* w = widget(id);
    return w && usable(*w) && w->choose_row(row);
  }

 private:
  Widget* widget(AccessibleId id) const {
    if (id <= 0 || id > 0x7fffffff) return nullptr;
    return m_host.widget(Handle(id));
  }

  static AccessibleRole role_of(const Widget& w) {
    AccessibleInfo info;
    w.describe(info);
    return info.role;
  }

  bool usable(Widget& w) const {
    return w.effectively_visible() && w.effectively_enabled() && !blocked(w);
  }

  // Input of a window that a modal one blocks goes nowhere; neither do its actions.
  bool blocked(Widget& w) const {
    Form* modal = m_host.modal_form();
    return modal && w.form() != modal;
  }

  void add_children(const Widget& w, std::vector<AccessibleId>& out) const {
    for (Widget* c : w.children()) {
      if (!c->Visible() || !c->has_window()) continue;
      if (role_of(*c) == AccessibleRole::None) add_children(*c, out);
      else out.push_back(c->hWnd());
    }
  }

  // A field without a name of its own is named by the caption that stands left of it on its
  // row, or else above it, the nearest one: the form's own way of labelling its fields.
  std::string label_beside(const Widget& w) const {
    if (!w.Parent()) return {};
    const Rect r = m_host.GetWindowRect(w.hWnd());
    const Label* best = nullptr;
    int best_distance = 0;
    for (Widget* s : w.Parent()->children()) {
      auto* l = dynamic_cast<const Label*>(s);
      if (!l || !l->Visible() || l->Caption.empty()) continue;
      const Rect lr = m_host.GetWindowRect(l->hWnd());
      const bool left = lr.right <= r.left && lr.top < r.bottom && lr.bottom > r.top;
      const bool above = lr.bottom <= r.top && lr.left < r.right && lr.right > r.left;
      if (!left && !above) continue;
      // Left of the field on its row wins over anything above it.
      const int distance = left ? r.left - lr.right : (1 << 20) + r.top - lr.bottom;
      if (!best || distance < best_distance) best = l, best_distance = distance;
    }
    return best ? spoken_caption(best->Caption) : std::string();
  }

  void add_common(Widget& w, AccessibleInfo& info) const {
    if (w.effectively_enabled()) info.states |= astate::Enabled;
    if (w.effectively_visible()) info.states |= astate::Visible;
    if (w.accepts_focus()) info.states |= astate::Focusable;
    Form* f = w.form();
    if (f && f->focused() == &w && m_host.active_form() == f) info.states |= astate::Focused;
    const Rect r = m_host.GetWindowRect(w.hWnd());
    info.x = r.left;
    info.y = r.top;
    info.width = r.width();
    info.height = r.height();
    if (auto* form = dynamic_cast<Form*>(&w)) {
      if (m_host.active_form() == form) info.states |= astate::Active;
      if (form->modal()) info.states |= astate::Modal;
    }
  }

  // A part drawn by a widget (its icon, its message), shown and enabled, at the widget's place.
  void place_in(Widget& w, int x, int y, int width, int height, AccessibleInfo& info) const {
    info.states = astate::Enabled | astate::Visible;
    const Point o = m_host.client_origin(w);
    info.x = o.x + x;
    info.y = o.y + y;
    info.width = width;
    info.height = height;
  }

  // A row shows and is enabled as its widget does, while it is in view; the row the keys
  // act on has the focus while its widget has.
  bool describe_row(AccessibleId owner, int row, AccessibleInfo& info) const {
    Widget* w = widget(owner);
    AccessibleInfo whole;
    if (!w || !w->describe_row(row, info)) return false;
    w->describe(whole);
    add_common(*w, whole);
    const Point o = m_host.client_origin(*w);
    info.x += o.x;
    info.y += o.y;
    info.states |= whole.states & astate::Enabled;
    if (info.width > 0 && info.height > 0) info.states |= whole.states & astate::Visible;
    if (row == whole.active_row) info.states |= whole.states & astate::Focused;
    return true;
  }

  bool describe_image(AccessibleId window, AccessibleInfo& info) const {
    Widget* w = widget(window);
    if (!w) return false;
    const AccessibleImage m = w->accessible_image();
    if (!m.present) return false;
    info.role = AccessibleRole::Icon;
    info.name = m.name;
    place_in(*w, m.x, m.y, m.width, m.height, info);
    return true;
  }

  bool describe_message(AccessibleId window, AccessibleInfo& info) const {
    Widget* w = widget(window);
    if (!w) return false;
    const AccessibleMessage m = w->accessible_message();
    if (!m.present) return false;
    info.role = AccessibleRole::Label;
    info.name = m.text;
    info.has_text = true;
    info.text = m.text;
    info.live_polite = m.live;
    info.live_every_step = m.final_steps;
    place_in(*w, m.x, m.y, m.width, m.height, info);
    return true;
  }

  // A counting message's steps as a notification: what the message reads now, where it stands.
  bool describe_notification(AccessibleId window, AccessibleInfo& info) const {
    Widget* w = widget(window);
    if (!w) return false;
    const AccessibleMessage m = w->accessible_message();
    if (!m.present || !m.live) return false;
    info.role = AccessibleRole::Notification;
    info.name = m.text;
    place_in(*w, m.x, m.y, m.width, m.height, info);
    return true;
  }

  Host& m_host;
};

bool truthy(const char* v) { return v && *v && std::string_view(v) != "0"; }

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Whether the session bus can start the accessibility bus: its service file is installed in
// one of the folders the session bus reads them from.
bool bus_service_installed() {
  const char* dirs = vl::host::caller_env("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  if (const char* home = vl::host::caller_env("XDG_DATA_HOME"))
    list = std::string(home) + ":" + list;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (end > start &&
        exists(list.substr(start, end - start) + "/dbus-1/services/org.a11y.Bus.service"))
      return true;
    start = end + 1;
  }
  return false;
}

// Whether a bus may be there, by the environment alone: the accessibility bus's own address,
// or a session bus (its address, or the standard socket of the user's session) that can start
// one. NO_AT_BRIDGE=1 turns the bridge off, as in the desktop's toolkits.
bool bus_may_be_there() {
  if (truthy(vl::host::caller_env("NO_AT_BRIDGE"))) return false;
  if (vl::host::caller_env("AT_SPI_BUS_ADDRESS")) return true;
  const char* runtime = vl::host::caller_env("XDG_RUNTIME_DIR");
  const bool session = vl::host::caller_env("DBUS_SESSION_BUS_ADDRESS") ||
                       (runtime && exists(std::string(runtime) + "/bus"));
  return session && bus_service_installed();
}

// The folder of the file this code was loaded from (the program, or the shared library).
std::string own_folder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&bus_may_be_there), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// VL_A11Y_MODULE names the module outright; else it is looked for beside the library or
// program, in its vorlane/ folder, and where it is installed.
void* open_module() {
  const int flags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
  if (const char* path = vl::host::caller_env("VL_A11Y_MODULE")) return dlopen(path, flags);
  const std::string folder = own_folder();
  std::vector<std::string> places;
  if (!folder.empty()) {
    places.push_back(folder + "/" + kAccessibilityModule);
    places.push_back(folder + "/vorlane/" + kAccessibilityModule);
  }
#ifdef VL_A11Y_MODULE_DIR
  places.push_back(std::string(VL_A11Y_MODULE_DIR) + "/" + kAccessibilityModule);
#endif
  for (const std::string& p : places)
    if (void* m = dlopen(p.c_str(), flags)) return m;
  return nullptr;
}

}  // namespace

std::unique_ptr<AccessibleTree> make_accessible_tree(Host& host) {
  return std::make_unique<HostTree>(host);
}

std::string spoken_caption(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&x" reads x, "&&" reads "&"
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}

void Host::start_accessibility() {
  if (m_a11y_probed) return;
  m_a11y_probed = true;
  if (!m_backend->desktop_windows() || !bus_may_be_there()) return;
  // A program whose own toolkit bridges to the bus already owns the process's one connection
  // and ATK root: the box's windows join that root instead of registering again.
  bool joined = false;
  if (void* other = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(other);
    joined = true;
  }
  void* module = open_module();
  if (!module) return;
  auto start = reinterpret_cast<AccessibilityStart>(
      dlsym(module, joined ? kAccessibilityJoinSymbol : kAccessibilityStartSymbol));
  if (!start) return;
  m_a11y_tree = std::make_unique<HostTree>(*this);
  m_a11y = start(m_a11y_tree.get());
  if (!m_a11y) m_a11y_tree.reset();
}

void Host::input_focus_arrived(Form& f) { accessible_changed(f, AccessibleChange::InputFocus); }

void Host::input_focus_left(Form& f) { accessible_changed(f, AccessibleChange::InputFocusLost); }

bool Host::screen_reader_key(const AccessibleKey& key) { return m_a11y && m_a11y->key_event(key); }

void Host::accessible_changed(const Widget& w, AccessibleChange change) {
  if (m_a11y) m_a11y->notify(w.hWnd(), change);
}

std::optional<std::uint64_t> Host::before_wait(std::optional<std::uint64_t> due) {
  if (!m_a11y) return due;
  std::vector<int> fds;
  const int limit = m_a11y->prepare_wait(fds);
  m_backend->watch_fds(std::move(fds));
  if (limit < 0) return due;
  const std::uint64_t at = now_ms() + std::uint64_t(limit);
  return due ? std::min(*due, at) : at;
}

void Host::dispatch_accessibility() {
  if (m_a11y) m_a11y->dispatch();
}

}  // namespace vl::host
