// The bridge to the desktop's accessibility bus (AT-SPI 2), as a module the host loads only
// when a bus may be there (host/accessibility.cpp).
//
// Why ATK with the desktop's atk-bridge rather than the bus protocol by hand: the bridge is
// the desktop's own, maintained implementation of the protocol (registration, the cache,
// events, the many interfaces a screen reader asks for), and ATK is a small library. Their
// cost is loading libatk-bridge, libatspi, libdbus, GLib and ATK, about 20 libraries and a few
// milliseconds, which a desktop with an accessibility bus pays anyway for any other program;
// where no bus is, the module is never loaded and none of that happens.
//
// Supports:
//  [x] an application root with one dialog per shown window, named by its caption
//  [x] a box's message as a label (the text with element values and counter numbers in place)
//  [x] push buttons (name, "click", default and pressed), check boxes and radio buttons
//      (checked, indeterminate, "click", the radio group as a member-of relation), text fields
//      (editable single- or multi-line text, caret, selection; setting text, caret, selection)
//  [x] events: focus, state changes, name changes, text inserted and removed, caret moves,
//      window create, activate, deactivate and destroy
//  [x] a window announced as the toolkits do: created and shown once the bus listens, then
//      activated when it has the window system's input focus, then the focus of its control
//  [x] key events handed to the bus's key listeners before the host handles them; a key a
//      screen reader claims goes no further
//  [x] the rows of lists and drop-down lists as list items (selected where the keys act,
//      checked in a multi list), the list telling its selection and active row as it moves
//  [x] text that changes on its own (counters) marked live "polite" and announced at most once
//      in three seconds, with the latest value, and at each of a countdown's last ten steps;
//      each announcement also shows the window's notification (named by the message) anew,
//      the form a screen reader speaks outside web documents
//  [x] inside a program whose toolkit bridges to the bus already (GTK 3): the windows join
//      the toolkit's ATK root as children beside its own; no key listeners there (the
//      toolkit's own key snooper has them, for its own windows)
//  [ ] per-character extents, text attributes
//
// The bus is read through the default GLib main context, which the host's loop iterates
// (dispatch) and whose descriptors it sleeps on (prepare_wait).
#include <atk-bridge.h>
#include <atk/atk.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "host/accessible.h"

namespace vl::host {
namespace {

using Clock = std::chrono::steady_clock;
// A text that changes on its own is announced at most this often (but for a countdown's last
// ten steps): a screen reader speaks each announcement whole, and one every second leaves the
// user no moment for anything else.
constexpr auto kLiveInterval = std::chrono::milliseconds(3000);

class AtkBridge;

// What the bridge keeps of a node: its id, and what assistive technology was last told.
struct Node {
  AccessibleId id = 0;
  AccessibleInfo told;    // states, name and caret as last announced
  std::string announced;  // the text as last announced
  Clock::time_point announced_at{};
  bool announce_pending = false;
  std::string name;  // the buffers get_name and get_description hand out
  std::string description;
};

// ---------------------------------------------------------------- the GObject types

struct VlAccessible {
  AtkObject parent;
  AtkBridge* bridge;
  Node* node;  // in node_storage; null for the application root
  alignas(Node) unsigned char node_storage[sizeof(Node)];  // lives and goes with the object
};
struct VlAccessibleClass {
  AtkObjectClass parent_class;
};

AtkBridge* g_bridge = nullptr;  // the one bridge of the process (ATK's root is global)

VlAccessible* self(gpointer p) { return reinterpret_cast<VlAccessible*>(p); }

class AtkBridge final : public AccessibilityBridge {
 public:
  explicit AtkBridge(AccessibleTree* tree) : m_tree(tree) {}

  bool start();
  // Inside a program whose toolkit already bridges to the bus: the box's windows join the
  // toolkit's application as children of its root.
  bool join();
  // The root's own children (the toolkit's windows) before the box's, when joined.
  guint root_offset() const;

  void notify(AccessibleId id, AccessibleChange change) override;
  bool key_event(const AccessibleKey& key) override;
  int prepare_wait(std::vector<int>& fds) override;
  void dispatch() override;

  AccessibleTree& tree() { return *m_tree; }
  void host_gone() override;
  AtkObject* root() { return m_root; }
  // The object of a node, made when first asked for; null when the node is gone.
  AtkObject* object(AccessibleId id);
  AtkObject* known(AccessibleId id) {
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second;
  }
  bool describe(const VlAccessible* a, AccessibleInfo& info) {
    return a->node && m_tree->describe(a->node->id, info);
  }

 private:
  void flush();
  void update(AccessibleId id);
  void tell_active_row(AtkObject* list, AccessibleId id, const AccessibleInfo& now);
  void announce_text(AtkObject* obj, Node& node, const std::string& now);
  void show_notification(AccessibleId window);
  void window_shown(AccessibleId id);
  void window_gone(AccessibleId id);
  void forget(AccessibleId id);
  void greet();
  void input_focus_left(AccessibleId window);
  void tell_focus();
  AccessibleId window_of(AccessibleId id);
  bool activated(AccessibleId window) const;

 public:
  // The bus's key listeners (atk-bridge's), in the order they came.
  struct KeyListener {
    guint id;
    AtkKeySnoopFunc func;
    gpointer data;
  };
  std::vector<KeyListener> m_key_listeners;
  guint m_next_listener = 1;
  // atk-bridge installs its event hooks (and its key listener) when the registry has taken
  // the application in; an event sent before that reaches nobody.
  bool m_listening = false;
  bool m_joined = false;
  gint m_glib_timeout = -1;  // how long GLib's own sources let the loop sleep
  void wait_on_glib(std::vector<int>& fds);
  // The box's windows that the root counts as its children, in order (joined mode).
  std::vector<AccessibleId> created_windows() const;

 private:
  // A shown window and how far it has been announced.
  struct Shown {
    AccessibleId id;
    bool created = false;      // children-changed, create and showing sent
    bool input_focus = false;  // the window system gave it the keyboard
    bool activated = false;    // activate, its control's focus and active sent
  };

  AccessibleTree* m_tree;
  AtkObject* m_root = nullptr;
  std::map<AccessibleId, AtkObject*> m_objects;
  std::set<AccessibleId> m_dirty;
  AccessibleId m_focus = 0, m_told_focus = 0;
  std::vector<Shown> m_windows;  // in the order they were shown
};

// Which ATK type a role gets: the interfaces differ.
enum class Kind { Plain, Window, Action, Label, Entry, Value, Selection };

Kind kind_of(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Dialog: return Kind::Window;
    case AccessibleRole::PushButton:
    case AccessibleRole::CheckBox:
    case AccessibleRole::RadioButton: return Kind::Action;
    case AccessibleRole::Label: return Kind::Label;
    case AccessibleRole::Entry:
    case AccessibleRole::PasswordText:
    case AccessibleRole::Text: return Kind::Entry;
    case AccessibleRole::ProgressBar:
    case AccessibleRole::Slider: return Kind::Value;
    case AccessibleRole::List:
    case AccessibleRole::ComboBox: return Kind::Selection;
    default: return Kind::Plain;
  }
}

AtkRole atk_role_of(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Dialog: return ATK_ROLE_DIALOG;
    case AccessibleRole::Label: return ATK_ROLE_LABEL;
    case AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::CheckBox: return ATK_ROLE_CHECK_BOX;
    case AccessibleRole::RadioButton: return ATK_ROLE_RADIO_BUTTON;
    case AccessibleRole::Entry: return ATK_ROLE_ENTRY;
    case AccessibleRole::Text: return ATK_ROLE_TEXT;
    case AccessibleRole::List: return ATK_ROLE_LIST;
    case AccessibleRole::PasswordText: return ATK_ROLE_PASSWORD_TEXT;
    case AccessibleRole::ProgressBar: return ATK_ROLE_PROGRESS_BAR;
    case AccessibleRole::Slider: return ATK_ROLE_SLIDER;
    case AccessibleRole::ComboBox: return ATK_ROLE_COMBO_BOX;
    case AccessibleRole::ListItem: return ATK_ROLE_LIST_ITEM;
    case AccessibleRole::Icon: return ATK_ROLE_ICON;
    case AccessibleRole::Notification: return ATK_ROLE_NOTIFICATION;
    default: return ATK_ROLE_PANEL;
  }
}

// The library's states and ATK's, one row each.
struct StateRow {
  std::uint32_t bit;
  AtkStateType atk;
};
constexpr StateRow kStates[] = {
    {astate::Enabled, ATK_STATE_ENABLED},
    {astate::Enabled, ATK_STATE_SENSITIVE},
    {astate::Visible, ATK_STATE_VISIBLE},
    {astate::Visible, ATK_STATE_SHOWING},
    {astate::Focusable, ATK_STATE_FOCUSABLE},
    {astate::Focused, ATK_STATE_FOCUSED},
    {astate::Checked, ATK_STATE_CHECKED},
    {astate::Pressed, ATK_STATE_PRESSED},
    {astate::Default, ATK_STATE_DEFAULT},
    {astate::Editable, ATK_STATE_EDITABLE},
    {astate::SingleLine, ATK_STATE_SINGLE_LINE},
    {astate::MultiLine, ATK_STATE_MULTI_LINE},
    {astate::Active, ATK_STATE_ACTIVE},
    {astate::Modal, ATK_STATE_MODAL},
    {astate::Indeterminate, ATK_STATE_INDETERMINATE},
    {astate::Checkable, ATK_STATE_CHECKABLE},
    {astate::Selectable, ATK_STATE_SELECTABLE},
    {astate::Selected, ATK_STATE_SELECTED},
    {astate::ManagesDescendants, ATK_STATE_MANAGES_DESCENDANTS},
};

// ---- AtkObject

const gchar* vl_get_name(AtkObject* obj) {
  VlAccessible* a = self(obj);
  AccessibleInfo info;
  if (!a->node) return g_get_prgname();
  if (!a->bridge->describe(a, info)) return nullptr;
  if (a->node->name != info.name) a->node->name = info.name;  // the buffer moves only on change
  return a->node->name.c_str();
}

const gchar* vl_get_description(AtkObject* obj) {
  VlAccessible* a = self(obj);
  AccessibleInfo info;
  if (!a->bridge->describe(a, info)) return nullptr;
  if (a->node->description != info.description) a->node->description = info.description;
  return a->node->description.c_str();
}

std::vector<AccessibleId> children_of(VlAccessible* a) {
  return a->node ? a->bridge->tree().children(a->node->id) : a->bridge->tree().windows();
}

gint vl_get_n_children(AtkObject* obj) { return gint(children_of(self(obj)).size()); }

AtkObject* vl_ref_child(AtkObject* obj, gint i) {
  const auto kids = children_of(self(obj));
  if (i < 0 || std::size_t(i) >= kids.size()) return nullptr;
  AtkObject* child = self(obj)->bridge->object(kids[std::size_t(i)]);
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

AtkObject* vl_get_parent(AtkObject* obj) {
  VlAccessible* a = self(obj);
  if (!a->node) return nullptr;
  const AccessibleId p = a->bridge->tree().parent(a->node->id);
  return p == 0 ? a->bridge->root() : a->bridge->object(p);
}

gint vl_get_index_in_parent(AtkObject* obj) {
  VlAccessible* a = self(obj);
  if (!a->node) return -1;
  const AccessibleId p = a->bridge->tree().parent(a->node->id);
  const auto kids = p == 0 ? a->bridge->tree().windows() : a->bridge->tree().children(p);
  auto it = std::find(kids.begin(), kids.end(), a->node->id);
  if (it == kids.end()) return -1;
  return gint(it - kids.begin()) + gint(p == 0 ? a->bridge->root_offset() : 0);
}

AtkRole vl_get_role(AtkObject* obj) {
  VlAccessible* a = self(obj);
  if (!a->node) return ATK_ROLE_APPLICATION;
  AccessibleInfo info;
  return a->bridge->describe(a, info) ? atk_role_of(info.role) : ATK_ROLE_INVALID;
}

AtkStateSet* vl_ref_state_set(AtkObject* obj) {
  AtkStateSet* set = atk_state_set_new();
  VlAccessible* a = self(obj);
  if (!a->node) return set;
  AccessibleInfo info;
  if (!a->bridge->describe(a, info)) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (const StateRow& r : kStates)
    if (info.states & r.bit) atk_state_set_add_state(set, r.atk);
  return set;
}

AtkRelationSet* vl_ref_relation_set(AtkObject* obj) {
  AtkRelationSet* set = atk_relation_set_new();
  VlAccessible* a = self(obj);
  AccessibleInfo info;
  if (!a->node || !a->bridge->describe(a, info) || info.group.empty()) return set;
  std::vector<AtkObject*> members;
  for (AccessibleId m : info.group)
    if (AtkObject* o = a->bridge->object(m)) members.push_back(o);
  AtkRelation* r = atk_relation_new(members.data(), gint(members.size()), ATK_RELATION_MEMBER_OF);
  atk_relation_set_add(set, r);
  g_object_unref(r);
  return set;
}

AtkAttributeSet* add_attribute(AtkAttributeSet* set, const char* name, const char* value) {
  auto* attr = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  attr->name = g_strdup(name);
  attr->value = g_strdup(value);
  return g_slist_append(set, attr);
}

AtkAttributeSet* vl_get_attributes(AtkObject* obj) {
  VlAccessible* a = self(obj);
  AtkAttributeSet* set = add_attribute(nullptr, "toolkit", "Vorlane");
  AccessibleInfo info;
  if (a->node && a->bridge->describe(a, info) && info.live_polite) {
    set = add_attribute(set, "live", "polite");
    set = add_attribute(set, "container-live", "polite");
  }
  return set;
}

void vl_finalize(GObject* obj);

GType type_of(Kind kind);

void vl_class_init(gpointer klass, gpointer) {
  auto* k = static_cast<AtkObjectClass*>(klass);
  k->get_name = vl_get_name;
  k->get_description = vl_get_description;
  k->get_n_children = vl_get_n_children;
  k->ref_child = vl_ref_child;
  k->get_parent = vl_get_parent;
  k->get_index_in_parent = vl_get_index_in_parent;
  k->get_role = vl_get_role;
  k->ref_state_set = vl_ref_state_set;
  k->ref_relation_set = vl_ref_relation_set;
  k->get_attributes = vl_get_attributes;
  G_OBJECT_CLASS(klass)->finalize = vl_finalize;
}

GObjectClass* g_parent_class = nullptr;

void vl_finalize(GObject* obj) {
  if (Node* n = self(obj)->node) n->~Node();
  self(obj)->node = nullptr;
  g_parent_class->finalize(obj);
}

// ---- AtkComponent

void vl_get_extents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  VlAccessible* a = self(c);
  AccessibleInfo info;
  *x = *y = *w = *h = 0;
  if (!a->bridge->describe(a, info)) return;
  *x = info.x, *y = info.y, *w = info.width, *h = info.height;
  if (coords != ATK_XY_WINDOW) return;
  // Relative to the window the node stands in.
  AccessibleId top = a->node->id;
  while (AccessibleId p = a->bridge->tree().parent(top)) top = p;
  AccessibleInfo win;
  if (a->bridge->tree().describe(top, win)) *x -= win.x, *y -= win.y;
}

gboolean vl_grab_focus(AtkComponent* c) {
  VlAccessible* a = self(c);
  return a->node && a->bridge->tree().grab_focus(a->node->id);
}

void component_init(gpointer iface, gpointer) {
  auto* i = static_cast<AtkComponentIface*>(iface);
  i->get_extents = vl_get_extents;
  i->grab_focus = vl_grab_focus;
}

// ---- AtkAction

gint vl_n_actions(AtkAction* act) {
  AccessibleInfo info;
  return self(act)->bridge->describe(self(act), info) ? gint(info.actions.size()) : 0;
}

gboolean vl_do_action(AtkAction* act, gint i) {
  VlAccessible* a = self(act);
  return a->node && a->bridge->tree().do_action(a->node->id, i);
}

const gchar* vl_action_name(AtkAction* act, gint i) {
  AccessibleInfo info;
  if (!self(act)->bridge->describe(self(act), info) || i < 0 ||
      std::size_t(i) >= info.actions.size())
    return nullptr;
  // The action names are few and fixed: kept for good, so the pointer stays valid.
  return g_intern_string(info.actions[std::size_t(i)].c_str());
}

void action_init(gpointer iface, gpointer) {
  auto* i = static_cast<AtkActionIface*>(iface);
  i->do_action = vl_do_action;
  i->get_n_actions = vl_n_actions;
  i->get_name = vl_action_name;
  i->get_localized_name = vl_action_name;
}

// ---- AtkText (offsets in characters)

std::string text_of(AtkText* t) {
  AccessibleInfo info;
  return self(t)->bridge->describe(self(t), info) ? info.text : std::string();
}

glong char_count(const std::string& s) { return g_utf8_strlen(s.c_str(), glong(s.size())); }

gchar* vl_get_text(AtkText* t, gint start, gint end) {
  const std::string s = text_of(t);
  const glong n = char_count(s);
  if (end < 0 || end > n) end = gint(n);
  if (start < 0) start = 0;
  if (start > end) start = end;
  return g_utf8_substring(s.c_str(), start, end);
}

gint vl_char_count(AtkText* t) { return gint(char_count(text_of(t))); }

gunichar vl_char_at(AtkText* t, gint offset) {
  const std::string s = text_of(t);
  if (offset < 0 || offset >= char_count(s)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(s.c_str(), offset));
}

gint vl_caret(AtkText* t) {
  AccessibleInfo info;
  return self(t)->bridge->describe(self(t), info) ? info.caret : 0;
}

// A character, or the line (to the next line break) around the offset for every coarser unit.
gchar* vl_string_at(AtkText* t, gint offset, AtkTextGranularity unit, gint* start, gint* end) {
  const std::string s = text_of(t);
  const gint n = gint(char_count(s));
  offset = std::clamp(offset, 0, n);
  if (unit == ATK_TEXT_GRANULARITY_CHAR) {
    *start = offset;
    *end = std::min(offset + 1, n);
  } else {
    gint a = 0, b = n;
    for (gint i = 0; i < n; ++i) {
      if (g_utf8_get_char(g_utf8_offset_to_pointer(s.c_str(), i)) != '\n') continue;
      if (i < offset) a = i + 1;
      else if (b == n) b = i + 1;
    }
    *start = a;
    *end = b;
  }
  return g_utf8_substring(s.c_str(), *start, *end);
}

gint vl_n_selections(AtkText* t) {
  AccessibleInfo info;
  return self(t)->bridge->describe(self(t), info) && info.selection_end > info.selection_start ? 1
                                                                                               : 0;
}

gchar* vl_get_selection(AtkText* t, gint i, gint* start, gint* end) {
  AccessibleInfo info;
  *start = *end = 0;
  if (i != 0 || !self(t)->bridge->describe(self(t), info) ||
      info.selection_end <= info.selection_start)
    return nullptr;
  *start = info.selection_start;
  *end = info.selection_end;
  return g_utf8_substring(info.text.c_str(), *start, *end);
}

gboolean vl_set_selection(AtkText* t, gint i, gint start, gint end) {
  VlAccessible* a = self(t);
  return i == 0 && a->node &&
         a->bridge->tree().set_selection(a->node->id, std::min(start, end), std::max(start, end));
}

gboolean vl_add_selection(AtkText* t, gint start, gint end) {
  return vl_set_selection(t, 0, start, end);
}

gboolean vl_remove_selection(AtkText* t, gint i) {
  const gint caret = vl_caret(t);
  return vl_set_selection(t, i, caret, caret);
}

gboolean vl_set_caret(AtkText* t, gint offset) { return vl_set_selection(t, 0, offset, offset); }

void text_init(gpointer iface, gpointer) {
  auto* i = static_cast<AtkTextIface*>(iface);
  i->get_text = vl_get_text;
  i->get_character_count = vl_char_count;
  i->get_character_at_offset = vl_char_at;
  i->get_caret_offset = vl_caret;
  i->get_string_at_offset = vl_string_at;
  i->get_n_selections = vl_n_selections;
  i->get_selection = vl_get_selection;
  i->set_selection = vl_set_selection;
  i->add_selection = vl_add_selection;
  i->remove_selection = vl_remove_selection;
  i->set_caret_offset = vl_set_caret;
}

// ---- AtkEditableText

bool replace_text(AtkEditableText* t, const std::string& s) {
  VlAccessible* a = self(t);
  return a->node && a->bridge->tree().set_text(a->node->id, s);
}

void vl_set_contents(AtkEditableText* t, const gchar* s) { replace_text(t, s ? s : ""); }

void vl_insert_text(AtkEditableText* t, const gchar* s, gint length, gint* position) {
  const std::string old = text_of(ATK_TEXT(t));
  const std::string piece = length < 0 ? std::string(s) : std::string(s, std::size_t(length));
  const glong n = char_count(old);
  const gint at = gint(std::clamp<glong>(*position, 0, n));
  const std::size_t byte = std::size_t(g_utf8_offset_to_pointer(old.c_str(), at) - old.c_str());
  if (replace_text(t, old.substr(0, byte) + piece + old.substr(byte)))
    *position = at + gint(char_count(piece));
}

void vl_delete_text(AtkEditableText* t, gint start, gint end) {
  const std::string old = text_of(ATK_TEXT(t));
  const glong n = char_count(old);
  start = gint(std::clamp<glong>(start, 0, n));
  end = gint(end < 0 ? n : std::clamp<glong>(end, start, n));
  const char* b = g_utf8_offset_to_pointer(old.c_str(), start);
  const char* e = g_utf8_offset_to_pointer(old.c_str(), end);
  replace_text(t, old.substr(0, std::size_t(b - old.c_str())) + std::string(e));
}

void editable_init(gpointer iface, gpointer) {
  auto* i = static_cast<AtkEditableTextIface*>(iface);
  i->set_text_contents = vl_set_contents;
  i->insert_text = vl_insert_text;
  i->delete_text = vl_delete_text;
}

void window_init(gpointer, gpointer) {}

// ---- AtkValue: a bar's or slider's number and range, as the toolkits' bars and scales tell
// theirs (read only: a slider is moved with its keys).

bool value_info(AtkValue* v, AccessibleInfo& info) {
  return self(v)->bridge->describe(self(v), info) && info.has_value;
}

void put_double(GValue* out, double d) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, d);
}

void vl_current_value(AtkValue* v, GValue* out) {
  AccessibleInfo info;
  put_double(out, value_info(v, info) ? info.value : 0);
}

void vl_minimum_value(AtkValue* v, GValue* out) {
  AccessibleInfo info;
  put_double(out, value_info(v, info) ? info.min_value : 0);
}

void vl_maximum_value(AtkValue* v, GValue* out) {
  AccessibleInfo info;
  put_double(out, value_info(v, info) ? info.max_value : 0);
}

void vl_value_and_text(AtkValue* v, gdouble* value, gchar** text) {
  AccessibleInfo info;
  *value = value_info(v, info) ? info.value : 0;
  if (text) *text = nullptr;
}

AtkRange* vl_range(AtkValue* v) {
  AccessibleInfo info;
  if (!value_info(v, info)) return nullptr;
  return atk_range_new(info.min_value, info.max_value, nullptr);
}

void value_init(gpointer iface, gpointer) {
  auto* i = static_cast<AtkValueIface*>(iface);
  i->get_current_value = vl_current_value;
  i->get_minimum_value = vl_minimum_value;
  i->get_maximum_value = vl_maximum_value;
  i->get_value_and_text = vl_value_and_text;
  i->get_range = vl_range;
}

// ---- AtkSelection: a list's rows, of which the one the keys act on is selected.

// The child index of the list's first row (its widget children come before).
bool selection_info(AtkSelection* s, AccessibleInfo& info, gint& first_row) {
  VlAccessible* a = self(s);
  if (!a->bridge->describe(a, info)) return false;
  first_row = gint(children_of(a).size()) - info.rows;
  return true;
}

gboolean vl_add_selection_row(AtkSelection* s, gint i) {
  AccessibleInfo info;
  gint first = 0;
  return selection_info(s, info, first) && i >= first &&
         self(s)->bridge->tree().select_row(self(s)->node->id, i - first);
}

gboolean vl_clear_selection(AtkSelection*) {
  return FALSE;
}  // one row is always where the keys act

AtkObject* vl_ref_selection(AtkSelection* s, gint i) {
  AccessibleInfo info;
  gint first = 0;
  if (i != 0 || !selection_info(s, info, first) || info.active_row < 0) return nullptr;
  AtkObject* row = self(s)->bridge->object(row_node(self(s)->node->id, info.active_row));
  return row ? ATK_OBJECT(g_object_ref(row)) : nullptr;
}

gint vl_selection_count(AtkSelection* s) {
  AccessibleInfo info;
  gint first = 0;
  return selection_info(s, info, first) && info.active_row >= 0 ? 1 : 0;
}

gboolean vl_is_child_selected(AtkSelection* s, gint i) {
  AccessibleInfo info;
  gint first = 0;
  return selection_info(s, info, first) && info.active_row >= 0 && i == first + info.active_row;
}

void selection_init(gpointer iface, gpointer) {
  auto* i = static_cast<AtkSelectionIface*>(iface);
  i->add_selection = vl_add_selection_row;
  i->clear_selection = vl_clear_selection;
  i->ref_selection = vl_ref_selection;
  i->get_selection_count = vl_selection_count;
  i->is_child_selected = vl_is_child_selected;
}

// ---- the types

GType register_type(const char* name, GType parent, bool component, bool window, bool action,
                    bool text, bool editable, bool value = false, bool selection = false) {
  const GTypeInfo info = {
      sizeof(VlAccessibleClass), nullptr, nullptr, vl_class_init, nullptr, nullptr,
      sizeof(VlAccessible),      0,       nullptr, nullptr};
  GType t = g_type_register_static(parent, name, &info, GTypeFlags(0));
  auto add = [&](bool want, GType iface, GInterfaceInitFunc init) {
    if (!want) return;
    const GInterfaceInfo ii = {init, nullptr, nullptr};
    g_type_add_interface_static(t, iface, &ii);
  };
  add(component, ATK_TYPE_COMPONENT, component_init);
  add(window, ATK_TYPE_WINDOW, window_init);
  add(action, ATK_TYPE_ACTION, action_init);
  add(text, ATK_TYPE_TEXT, text_init);
  add(editable, ATK_TYPE_EDITABLE_TEXT, editable_init);
  add(value, ATK_TYPE_VALUE, value_init);
  add(selection, ATK_TYPE_SELECTION, selection_init);
  return t;
}

GType type_of(Kind kind) {
  static const GType types[] = {
      register_type("VlAccessible", ATK_TYPE_OBJECT, true, false, false, false, false),
      register_type("VlAccessibleWindow", ATK_TYPE_OBJECT, true, true, false, false, false),
      register_type("VlAccessibleAction", ATK_TYPE_OBJECT, true, false, true, false, false),
      register_type("VlAccessibleLabel", ATK_TYPE_OBJECT, true, false, false, true, false),
      register_type("VlAccessibleEntry", ATK_TYPE_OBJECT, true, false, false, true, true),
      register_type("VlAccessibleValue", ATK_TYPE_OBJECT, true, false, false, false, false, true),
      register_type("VlAccessibleList", ATK_TYPE_OBJECT, true, false, false, false, false, false,
                    true),
  };
  return types[int(kind)];
}

GType root_type() {
  static const GType t =
      register_type("VlAccessibleApplication", ATK_TYPE_OBJECT, false, false, false, false, false);
  return t;
}

// ---- ATK's global hooks

// ---- Joined to a toolkit's root: its children first, then the box's windows.

gint (*g_host_n_children)(AtkObject*) = nullptr;
AtkObject* (*g_host_ref_child)(AtkObject*, gint) = nullptr;

gint joined_n_children(AtkObject* obj) {
  const gint own = g_host_n_children ? g_host_n_children(obj) : 0;
  if (!g_bridge || obj != g_bridge->root()) return own;
  return own + gint(g_bridge->created_windows().size());
}

AtkObject* joined_ref_child(AtkObject* obj, gint i) {
  const gint own = g_host_n_children ? g_host_n_children(obj) : 0;
  if (!g_bridge || obj != g_bridge->root() || i < own)
    return g_host_ref_child ? g_host_ref_child(obj, i) : nullptr;
  const auto ours = g_bridge->created_windows();
  if (std::size_t(i - own) >= ours.size()) return nullptr;
  AtkObject* w = g_bridge->object(ours[std::size_t(i - own)]);
  return w ? ATK_OBJECT(g_object_ref(w)) : nullptr;
}

AtkObject* util_get_root() { return g_bridge ? g_bridge->root() : nullptr; }

guint util_add_key_listener(AtkKeySnoopFunc func, gpointer data) {
  if (!g_bridge || !func) return 0;
  g_bridge->m_listening = true;
  const guint id = g_bridge->m_next_listener++;
  g_bridge->m_key_listeners.push_back({id, func, data});
  return id;
}

void util_remove_key_listener(guint id) {
  if (!g_bridge) return;
  auto& l = g_bridge->m_key_listeners;
  l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& k) { return k.id == id; }), l.end());
}

// ATK's own way of hooking listeners to signals, which serves as it is.
guint (*g_add_global_listener)(GSignalEmissionHook, const gchar*) = nullptr;

// atk-bridge hooks its event listeners here once the registry has embedded the application.
guint util_add_global_listener(GSignalEmissionHook listener, const gchar* event_type) {
  if (g_bridge) g_bridge->m_listening = true;
  return g_add_global_listener ? g_add_global_listener(listener, event_type) : 0;
}
const gchar* util_toolkit_name() { return "Vorlane"; }
const gchar* util_toolkit_version() { return "1"; }

// ---------------------------------------------------------------- the bridge

bool AtkBridge::start() {
  g_bridge = this;
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = util_get_root;
  util->get_toolkit_name = util_toolkit_name;
  util->get_toolkit_version = util_toolkit_version;
  util->add_key_event_listener = util_add_key_listener;
  util->remove_key_event_listener = util_remove_key_listener;
  g_add_global_listener = util->add_global_event_listener;
  util->add_global_event_listener = util_add_global_listener;
  g_parent_class = static_cast<GObjectClass*>(g_type_class_ref(ATK_TYPE_OBJECT));
  m_root = ATK_OBJECT(g_object_new(root_type(), nullptr));
  self(m_root)->bridge = this;
  self(m_root)->node = nullptr;
  atk_object_initialize(m_root, nullptr);
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    g_bridge = nullptr;
    return false;
  }
  return true;
}

bool AtkBridge::join() {
  AtkObject* root = atk_get_root();
  if (!root) return false;
  g_bridge = this;
  g_parent_class = static_cast<GObjectClass*>(g_type_class_ref(ATK_TYPE_OBJECT));
  m_root = ATK_OBJECT(g_object_ref(root));
  auto* k = ATK_OBJECT_GET_CLASS(root);
  g_host_n_children = k->get_n_children;
  g_host_ref_child = k->ref_child;
  k->get_n_children = joined_n_children;
  k->ref_child = joined_ref_child;
  m_joined = true;
  m_listening = true;  // the toolkit's bridge is registered and listening already
  return true;
}

guint AtkBridge::root_offset() const {
  return m_joined && g_host_n_children ? guint(g_host_n_children(m_root)) : 0;
}

// The windows, then their notifications, as the tree lists them.
std::vector<AccessibleId> AtkBridge::created_windows() const {
  std::vector<AccessibleId> out;
  for (const Shown& w : m_windows)
    if (w.created) out.push_back(w.id);
  const std::size_t n = out.size();
  AccessibleInfo info;
  for (std::size_t i = 0; i < n; ++i)
    if (m_tree->describe(notification_node(out[i]), info)) out.push_back(notification_node(out[i]));
  return out;
}

AtkObject* AtkBridge::object(AccessibleId id) {
  if (AtkObject* o = known(id)) return o;
  AccessibleInfo info;
  if (!m_tree->describe(id, info)) return nullptr;
  AtkObject* o = ATK_OBJECT(g_object_new(type_of(kind_of(info.role)), nullptr));
  VlAccessible* a = self(o);
  a->bridge = this;
  a->node = new (a->node_storage) Node{id, info, info.text, Clock::now()};
  atk_object_initialize(o, nullptr);
  m_objects[id] = o;
  return o;
}

void AtkBridge::notify(AccessibleId id, AccessibleChange change) {
  switch (change) {
    case AccessibleChange::Changed: m_dirty.insert(id); break;
    case AccessibleChange::Focus:
      m_focus = id;
      m_dirty.insert(id);
      break;
    case AccessibleChange::Shown: window_shown(id); break;
    case AccessibleChange::InputFocus:
      for (Shown& w : m_windows)
        if (w.id == id) w.input_focus = true;
      break;
    case AccessibleChange::InputFocusLost: input_focus_left(id); break;
    case AccessibleChange::Hidden: window_gone(id); break;
    case AccessibleChange::Destroyed: forget(id); break;
  }
}

// What is left when the host has gone: nothing.
class EmptyTree final : public AccessibleTree {
 public:
  std::vector<AccessibleId> windows() override { return {}; }
  std::vector<AccessibleId> children(AccessibleId) override { return {}; }
  AccessibleId parent(AccessibleId) override { return 0; }
  bool describe(AccessibleId, AccessibleInfo&) override { return false; }
  bool do_action(AccessibleId, int) override { return false; }
  bool grab_focus(AccessibleId) override { return false; }
  bool set_selection(AccessibleId, int, int) override { return false; }
  bool set_text(AccessibleId, const std::string&) override { return false; }
  bool select_row(AccessibleId, int) override { return false; }
};

void AtkBridge::host_gone() {
  static EmptyTree empty;
  m_tree = &empty;
  m_dirty.clear();
  m_windows.clear();
  m_key_listeners.clear();
  m_focus = m_told_focus = 0;
  for (auto& [id, obj] : m_objects) {
    *self(obj)->node = Node{};  // what it held goes now; the bus may hold the object longer
    g_object_unref(obj);
  }
  m_objects.clear();
}

// A window is announced in steps (greet), as a toolkit does: created and shown when the bus
// listens, activated when it has the input focus.
void AtkBridge::window_shown(AccessibleId id) {
  for (const Shown& w : m_windows)
    if (w.id == id) return;
  m_windows.push_back({id});
}

void AtkBridge::window_gone(AccessibleId id) {
  auto it =
      std::find_if(m_windows.begin(), m_windows.end(), [id](const Shown& w) { return w.id == id; });
  if (it == m_windows.end()) return;
  const bool created = it->created, was_active = it->activated;
  guint index = root_offset();
  for (auto o = m_windows.begin(); o != it; ++o) index += o->created ? 1 : 0;
  m_windows.erase(it);
  AtkObject* w = known(id);
  if (!w || !created) return;
  if (was_active) g_signal_emit_by_name(w, "deactivate");
  g_signal_emit_by_name(w, "destroy");
  g_signal_emit_by_name(m_root, "children-changed::remove", index, w);
}

bool AtkBridge::activated(AccessibleId window) const {
  for (const Shown& w : m_windows)
    if (w.id == window) return w.activated;
  return false;
}

AccessibleId AtkBridge::window_of(AccessibleId id) {
  if (const AccessibleId w = window_of_part(id)) return w;
  if (const AccessibleId owner = owner_of_row(id)) id = owner;
  for (int depth = 0; id > 0 && depth < 64; ++depth) {
    const AccessibleId p = m_tree->parent(id);
    if (p == 0) return id;
    id = p;
  }
  return 0;
}

// Created and shown; then, once the window system has given it the keyboard, activated, the
// focus of its control, and its active state: the order in which the desktop's toolkit tells
// a dialog, and the one a screen reader speaks a new window by.
void AtkBridge::greet() {
  guint index = root_offset();
  for (Shown& s : m_windows) {
    if (!s.created) {
      AtkObject* w = object(s.id);
      if (!w) continue;
      s.created = true;
      g_signal_emit_by_name(m_root, "children-changed::add", index, w);
      g_signal_emit_by_name(w, "create");
      atk_object_notify_state_change(w, ATK_STATE_SHOWING, TRUE);
    }
    ++index;
    if (s.activated || !s.input_focus) continue;
    AtkObject* w = object(s.id);
    AccessibleInfo info;
    if (!w || !m_tree->describe(s.id, info) || !(info.states & astate::Active)) continue;
    s.activated = true;
    g_signal_emit_by_name(w, "activate");
    if (m_focus && window_of(m_focus) == s.id) tell_focus();
    atk_object_notify_state_change(w, ATK_STATE_ACTIVE, TRUE);
    self(w)->node->told.states |= astate::Active;
  }
}

// Another program's window has the keyboard: this one is deactivated as a toolkit's is, and
// when the keyboard comes back, greet() activates it and tells its focus again.
void AtkBridge::input_focus_left(AccessibleId window) {
  for (Shown& s : m_windows) {
    if (s.id != window) continue;
    s.input_focus = false;
    if (!s.activated || !m_listening) return;
    s.activated = false;
    if (AtkObject* w = known(window)) {
      g_signal_emit_by_name(w, "deactivate");
      atk_object_notify_state_change(w, ATK_STATE_ACTIVE, FALSE);
      self(w)->node->told.states &= ~astate::Active;
    }
    if (m_told_focus && window_of(m_told_focus) == window) m_told_focus = 0;  // told again
  }
}

// The focus moves only within a window that has been activated: before, the activation tells it.
void AtkBridge::tell_focus() {
  if (m_focus == m_told_focus || (m_focus && !activated(window_of(m_focus)))) return;
  if (AtkObject* old = known(m_told_focus))
    atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
  if (AtkObject* now = object(m_focus))
    atk_object_notify_state_change(now, ATK_STATE_FOCUSED, TRUE);
  m_told_focus = m_focus;
}

void AtkBridge::forget(AccessibleId id) {
  m_dirty.erase(id);
  if (m_focus == id) m_focus = 0;
  if (m_told_focus == id) m_told_focus = 0;
  window_gone(id);
  std::vector<AccessibleId> parts = {id, message_node(id), icon_node(id), notification_node(id)};
  for (const auto& [k, obj] : m_objects)
    if (owner_of_row(k) == id) parts.push_back(k);
  for (AccessibleId k : parts) {
    m_dirty.erase(k);
    auto it = m_objects.find(k);
    if (it == m_objects.end()) continue;
    AtkObject* o = it->second;
    m_objects.erase(it);
    atk_object_notify_state_change(o, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(o);
  }
}

void AtkBridge::update(AccessibleId id) {
  AtkObject* obj = known(id);
  if (!obj) return;  // nobody has seen it yet: there is nothing to tell
  Node& node = *self(obj)->node;
  AccessibleInfo now;
  if (!m_tree->describe(id, now)) return;
  const bool window = now.role == AccessibleRole::Dialog;
  if (window && !activated(id)) now.states &= ~astate::Active;  // greet() tells it first
  const std::uint32_t changed = now.states ^ node.told.states;
  if ((changed & astate::Active) && window)
    g_signal_emit_by_name(obj, (now.states & astate::Active) ? "activate" : "deactivate");
  // A widget's focus is told by tell_focus(); a row's, where the keys act, as it moves.
  const bool row = row_of(id) >= 0;
  for (const StateRow& r : kStates)
    if ((changed & r.bit) && r.atk != ATK_STATE_SENSITIVE && r.atk != ATK_STATE_SHOWING &&
        (r.atk != ATK_STATE_FOCUSED || row))
      atk_object_notify_state_change(obj, r.atk, (now.states & r.bit) != 0);
  if (now.name != node.told.name) g_object_notify(G_OBJECT(obj), "accessible-name");
  if (now.has_value && now.value != node.told.value)
    g_object_notify(G_OBJECT(obj), "accessible-value");
  // Text is told by what has a text to read (a list's chosen rows are read as its rows).
  if (!ATK_IS_TEXT(obj)) now.has_text = false;
  if (now.has_text) announce_text(obj, node, now.text);
  if (now.has_text && (now.caret != node.told.caret))
    g_signal_emit_by_name(obj, "text-caret-moved", now.caret);
  if (now.has_text && (now.selection_start != node.told.selection_start ||
                       now.selection_end != node.told.selection_end))
    g_signal_emit_by_name(obj, "text-selection-changed");
  if (now.rows > 0 && now.active_row != node.told.active_row) tell_active_row(obj, id, now);
  if (!row) now.states = (now.states & ~astate::Focused) | (node.told.states & astate::Focused);
  node.told = now;
}

// The row where the keys act moved: the list's selection changed and its active row is
// another, as the desktop's list views tell it (a reader speaks the row it is given). A row
// nobody had seen yet tells its states here.
void AtkBridge::tell_active_row(AtkObject* list, AccessibleId id, const AccessibleInfo& now) {
  g_signal_emit_by_name(list, "selection-changed");
  if (now.active_row < 0) return;
  const AccessibleId rid = row_node(id, now.active_row);
  const bool fresh = !known(rid);
  AtkObject* row = object(rid);
  if (!row) return;
  if (fresh) {
    const AccessibleInfo& r = self(row)->node->told;
    atk_object_notify_state_change(row, ATK_STATE_SELECTED, (r.states & astate::Selected) != 0);
    if (r.states & astate::Focused) atk_object_notify_state_change(row, ATK_STATE_FOCUSED, TRUE);
  }
  g_signal_emit_by_name(list, "active-descendant-changed", row);
}

// Text that changed: the part that went and the part that came, between the common start and
// end. A live text (a counter) is told at most once a second; the latest text then. A message
// that is no live text changes only with its elements, which tell their own changes.
void AtkBridge::announce_text(AtkObject* obj, Node& node, const std::string& now) {
  if (now == node.announced) {
    node.announce_pending = false;
    return;
  }
  AccessibleInfo info;
  const bool live = m_tree->describe(node.id, info) && info.live_polite;
  if (!live && window_of_part(node.id)) {
    // A message that only reads an element's value anew: the element tells its own change,
    // as a toolkit's field does; a screen reader reading the message gets the new text.
    node.announced = now;
    node.announce_pending = false;
    return;
  }
  const auto t = Clock::now();
  if (live && !info.live_every_step && t < node.announced_at + kLiveInterval) {
    node.announce_pending = true;
    return;
  }
  const std::string& old = node.announced;
  std::size_t pre = 0;
  while (pre < old.size() && pre < now.size() && old[pre] == now[pre]) ++pre;
  while (pre > 0 && (static_cast<unsigned char>(now[pre]) & 0xC0) == 0x80)
    --pre;  // a whole character
  std::size_t suf = 0;
  while (suf < old.size() - pre && suf < now.size() - pre &&
         old[old.size() - 1 - suf] == now[now.size() - 1 - suf])
    ++suf;
  while (suf > 0 && (static_cast<unsigned char>(now[now.size() - suf]) & 0xC0) == 0x80) --suf;
  const gint at = gint(g_utf8_strlen(now.c_str(), glong(pre)));
  const std::string gone = old.substr(pre, old.size() - pre - suf);
  const std::string came = now.substr(pre, now.size() - pre - suf);
  if (!gone.empty())
    g_signal_emit_by_name(obj, "text-remove", at, gint(char_count(gone)), gone.c_str());
  if (!came.empty())
    g_signal_emit_by_name(obj, "text-insert", at, gint(char_count(came)), came.c_str());
  if (live) show_notification(window_of_part(node.id));
  node.announced = now;
  node.announced_at = t;
  node.announce_pending = false;
}

// A screen reader speaks a notification when it shows, and only a focused object's text as it
// changes: a live message's step is shown anew as its window's notification.
void AtkBridge::show_notification(AccessibleId window) {
  AtkObject* n = window ? object(notification_node(window)) : nullptr;
  if (!n) return;
  atk_object_notify_state_change(n, ATK_STATE_SHOWING, FALSE);
  atk_object_notify_state_change(n, ATK_STATE_SHOWING, TRUE);
}

void AtkBridge::flush() {
  if (!m_listening) return;  // nobody would hear it; what changed is told when somebody does
  greet();
  // A change of an element or a counter is a change of the message that shows its value.
  std::set<AccessibleId> dirty;
  for (const auto& [k, obj] : m_objects)  // a widget's rows change with it
    if (m_dirty.count(owner_of_row(k))) dirty.insert(k);
  for (AccessibleId id : m_dirty) {
    dirty.insert(id);
    AccessibleId top = id;
    while (top > 0) {
      const AccessibleId p = m_tree->parent(top);
      if (p == 0) break;
      top = p;
    }
    if (top > 0) dirty.insert(message_node(top));
  }
  m_dirty.clear();
  for (auto& [id, obj] : m_objects)
    if (self(obj)->node->announce_pending) dirty.insert(id);
  for (AccessibleId id : dirty) update(id);
  tell_focus();
}

// The screen reader hears the key first, as with the desktop's toolkits: atk-bridge asks it
// over the bus and waits for its answer. A key it claims (one of its own commands) is not the
// box's.
bool AtkBridge::key_event(const AccessibleKey& key) {
  flush();  // each key's edit and move told apart, before the next key is heard
  if (m_key_listeners.empty()) return false;
  AtkKeyEventStruct e{};
  e.type = key.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
  e.state = key.modifiers;
  e.keyval = key.keysym;
  e.keycode = guint16(key.keycode);
  e.timestamp = key.time_ms;
  e.string = const_cast<gchar*>(key.text.c_str());
  e.length = gint(key.text.size());
  bool claimed = false;
  const auto listeners = m_key_listeners;  // a listener may remove itself
  for (const KeyListener& l : listeners)
    if (l.func(&e, l.data)) claimed = true;
  return claimed;
}

// Joined to a toolkit, the GLib loop is the program's, with its own sources (the library's
// event descriptor among them): the program runs it (from the library's idle handler while a
// box waits), and the bridge only tells what changed.
int AtkBridge::prepare_wait(std::vector<int>& fds) {
  flush();
  if (!m_joined) wait_on_glib(fds);
  gint timeout = m_joined ? -1 : m_glib_timeout;
  // A live text held back is told when its interval is over.
  for (auto& [id, obj] : m_objects) {
    Node& node = *self(obj)->node;
    if (!node.announce_pending) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          node.announced_at + kLiveInterval - Clock::now())
                          .count();
    const gint ms = gint(std::max<long long>(0, left) + 1);
    timeout = timeout < 0 ? ms : std::min(timeout, ms);
  }
  return timeout;
}

void AtkBridge::wait_on_glib(std::vector<int>& fds) {
  m_glib_timeout = 0;
  for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {}
  GMainContext* ctx = g_main_context_default();
  if (!g_main_context_acquire(ctx)) return;  // another thread runs it: look again soon
  gint priority = 0;
  g_main_context_prepare(ctx, &priority);
  std::vector<GPollFD> polls(8);
  gint timeout = -1;
  gint n = g_main_context_query(ctx, priority, &timeout, polls.data(), gint(polls.size()));
  if (n > gint(polls.size())) {
    polls.resize(std::size_t(n));
    n = g_main_context_query(ctx, priority, &timeout, polls.data(), n);
  }
  g_main_context_check(ctx, priority, polls.data(),
                       std::min<gint>(n, gint(polls.size())));  // ends the round
  g_main_context_release(ctx);
  for (gint i = 0; i < n; ++i)
    if (polls[std::size_t(i)].events & G_IO_IN) fds.push_back(polls[std::size_t(i)].fd);
  m_glib_timeout = timeout;
}

void AtkBridge::dispatch() {
  // Bounded: a flood on the bus must not keep the windows from their input.
  if (!m_joined)
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {}
  flush();
}

}  // namespace
}  // namespace vl::host

extern "C" __attribute__((visibility("default"))) vl::host::AccessibilityBridge*
vl_accessibility_start(vl::host::AccessibleTree* tree) {
  if (vl::host::g_bridge) return nullptr;  // one bridge a process
  auto bridge = std::make_unique<vl::host::AtkBridge>(tree);
  if (!bridge->start()) return nullptr;
  return bridge.release();
}

extern "C" __attribute__((visibility("default"))) vl::host::AccessibilityBridge*
vl_accessibility_join(vl::host::AccessibleTree* tree) {
  if (vl::host::g_bridge) return nullptr;
  auto bridge = std::make_unique<vl::host::AtkBridge>(tree);
  if (!bridge->join()) return nullptr;
  return bridge.release();
}
