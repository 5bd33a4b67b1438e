// How the library's windows describe themselves to assistive technology (screen readers).
//
// The objects that paint also describe themselves: every widget fills an AccessibleInfo
// (role, name, states, text, actions) when asked, and the host answers a bridge's questions
// about the tree through AccessibleTree. The bridge to the desktop's accessibility bus lives in
// a module of its own (host/a11y/), loaded only when a bus is there, so that a program without
// one loads and runs nothing of it. Host and module meet only through the virtual calls and
// plain data below: the module needs no symbol of the library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl::host {

// A node of the tree: a widget's handle; for a window's message label the negated handle of
// the window, for its icon the negated handle less 2^32, for the notification of a counting
// message's steps the negated handle less 2 * 2^32, for row r of a widget that draws rows (a
// list's) the negated handle less (r + 3) * 2^32 (handles are below 2^31).
using AccessibleId = std::int64_t;
inline constexpr AccessibleId message_node(AccessibleId window) { return -window; }
inline constexpr AccessibleId icon_node(AccessibleId window) {
  return -(window + (AccessibleId(1) << 32));
}
inline constexpr AccessibleId notification_node(AccessibleId window) {
  return -(window + (AccessibleId(2) << 32));
}
inline constexpr AccessibleId row_node(AccessibleId widget, int row) {
  return -(widget + ((AccessibleId(row) + 3) << 32));
}
// The row a row node stands for; -1 for any other node.
inline constexpr int row_of(AccessibleId id) {
  return id < 0 && ((-id) >> 32) >= 3 ? int(((-id) >> 32) - 3) : -1;
}
// The widget a row node belongs to; 0 for any other node.
inline constexpr AccessibleId owner_of_row(AccessibleId id) {
  return row_of(id) >= 0 ? (-id) & 0xffffffff : 0;
}
// The window a message, icon or notification node belongs to; 0 for a widget's node or a row.
inline constexpr AccessibleId window_of_part(AccessibleId id) {
  return id >= 0 || row_of(id) >= 0 ? 0 : (-id) & 0xffffffff;
}

enum class AccessibleRole {
  None,  // not in the tree; its children stand in its place (frames, borders, timers)
  Dialog,
  Label,
  PushButton,
  CheckBox,
  RadioButton,
  Entry,  // a single-line text field
  Text,   // a multi-line text field
  List,
  PasswordText,  // a secret's field: its text is told as one bullet per character
  ProgressBar,
  Slider,
  ComboBox,
  ListItem,
  Icon,  // an image that stands for something (a box's icon), as the toolkits tell their images
  // A passing message read out when it shows: a counting message's latest step, shown anew
  // at each step that is announced (a screen reader speaks a notification as it appears).
  Notification,
};

// States as bits.
namespace astate {
inline constexpr std::uint32_t Enabled = 1u << 0, Visible = 1u << 1, Focusable = 1u << 2,
                               Focused = 1u << 3, Checked = 1u << 4, Pressed = 1u << 5,
                               Default = 1u << 6, Editable = 1u << 7, SingleLine = 1u << 8,
                               MultiLine = 1u << 9, Active = 1u << 10, Modal = 1u << 11,
                               Indeterminate = 1u << 12, Checkable = 1u << 13,
                               Selectable = 1u << 14, Selected = 1u << 15,
                               ManagesDescendants = 1u << 16;
}  // namespace astate

struct AccessibleInfo {
  AccessibleRole role = AccessibleRole::None;
  std::string name;
  std::string description;
  std::uint32_t states = 0;
  // Text of labels and text fields (UTF-8); caret and selection in characters.
  bool has_text = false;
  std::string text;
  int caret = 0, selection_start = 0, selection_end = 0;
  // The text changes often and on its own (a counter): announced politely, not at every step;
  // but at every step while live_every_step (a countdown's last steps).
  bool live_polite = false;
  bool live_every_step = false;
  // Names of the actions; action i is done by AccessibleTree::do_action(id, i).
  std::vector<std::string> actions;
  // Screen rectangle in pixels.
  int x = 0, y = 0, width = 0, height = 0;
  // Progress bars and sliders: the value and its range.
  bool has_value = false;
  double value = 0, min_value = 0, max_value = 0;
  // Radio buttons: every member of the group, this one included.
  std::vector<AccessibleId> group;
  // Widgets that draw rows (lists, drop-down lists): how many rows are children of the node
  // (after its widget children), and the row where the keys act (-1 none): the selection.
  int rows = 0;
  int active_row = -1;
};

// What a widget says about itself. The message label of a box is described by its window.
struct AccessibleMessage {
  bool present = false;
  std::string text;
  bool live = false;                        // it changes on its own (counters)
  bool final_steps = false;                 // a countdown is in its last ten steps
  int x = 0, y = 0, width = 0, height = 0;  // in the window's client pixels
};

// A picture a widget shows beside its text (a box's icon), named by what it stands for.
struct AccessibleImage {
  bool present = false;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;  // in the window's client pixels
};

// The host's side: the tree and what can be done to it. Called by the bridge on the host's
// user-interface thread only (the bridge runs inside the host's loop).
class AccessibleTree {
 public:
  virtual ~AccessibleTree() = default;
  // The shown windows, in the order they were created.
  virtual std::vector<AccessibleId> windows() = 0;
  virtual std::vector<AccessibleId> children(AccessibleId id) = 0;
  // 0 for a window.
  virtual AccessibleId parent(AccessibleId id) = 0;
  // False when the node is gone.
  virtual bool describe(AccessibleId id, AccessibleInfo& info) = 0;
  // Runs action `index` as the user's own input would, soon after the call returns (the
  // action of a box's button closes the box). False for no such node or action.
  virtual bool do_action(AccessibleId id, int index) = 0;
  virtual bool grab_focus(AccessibleId id) = 0;
  // Text fields: sets the caret (start == end) or a selection, in characters.
  virtual bool set_selection(AccessibleId id, int start, int end) = 0;
  // Text fields: replaces the whole text, as typing would.
  virtual bool set_text(AccessibleId id, const std::string& text) = 0;
  // Lists: makes the row the one the keys act on, as a click would. False for no such row.
  virtual bool select_row(AccessibleId id, int row) = 0;
};

// What the host tells the bridge.
enum class AccessibleChange {
  Changed,         // look again: states, name or text may differ (coalesced until dispatch)
  Focus,           // the node has the keyboard focus now
  Shown,           // a window appeared
  InputFocus,      // the window system gave a shown window the keyboard (it is mapped and focused)
  InputFocusLost,  // the window system gave the keyboard to another program's window
  Hidden,          // a window went away
  Destroyed,
};

// A key as the window system gave it, for a screen reader to hear before the host handles it.
struct AccessibleKey {
  bool press = true;
  std::uint32_t keysym = 0;     // the X keysym of the key at the state's level
  std::uint32_t keycode = 0;    // the window system's code of the key (X key codes)
  std::uint32_t modifiers = 0;  // X modifier bits: Shift 1, Lock 2, Control 4, Mod1 (Alt) 8, ...
  std::uint32_t time_ms = 0;    // the window system's time stamp
  std::string text;             // what it types, UTF-8 (empty for a function key)
};

// The bridge's side, made by the module's entry point.
class AccessibilityBridge {
 public:
  virtual ~AccessibilityBridge() = default;
  virtual void notify(AccessibleId id, AccessibleChange change) = 0;
  // True when a screen reader claims the key (its own command): the host then leaves it alone.
  virtual bool key_event(const AccessibleKey& key) = 0;
  // Before the loop sleeps: the descriptors the bus is read through (the loop wakes when one
  // is readable) and how long the loop may sleep at most, in milliseconds (-1: no limit).
  virtual int prepare_wait(std::vector<int>& fds) = 0;
  // Answers the bus's requests and sends pending events, without waiting.
  virtual void dispatch() = 0;
  // The host is going away: from now on the tree is empty.
  virtual void host_gone() = 0;
};

class Host;
// The tree of a host's shown windows, as the bridge reads it.
std::unique_ptr<AccessibleTree> make_accessible_tree(Host& host);

// A caption as it is read: the access key's "&" dropped, "&&" read as one "&".
std::string spoken_caption(std::string_view caption);

// The module's entry point: returns a bridge, or null when no accessibility bus answers.
using AccessibilityStart = AccessibilityBridge* (*)(AccessibleTree* tree);
inline constexpr const char* kAccessibilityStartSymbol = "vl_accessibility_start";
// The same, inside a program whose toolkit has bridged the process to the bus already: the
// box's windows join the toolkit's application (children of its ATK root).
inline constexpr const char* kAccessibilityJoinSymbol = "vl_accessibility_join";
inline constexpr const char* kAccessibilityModule = "libvorlane_a11y.so";

}  // namespace vl::host
