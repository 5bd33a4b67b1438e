// Base of forms and controls (Widget) and the user control.
//
// Geometry: a widget's rectangle is kept in pixels of its parent's client area. The extender
// properties Left/Top/Width/Height speak the parent's scale unit (a form's ScaleMode; user
// controls count in twips unless they set pixels). Forms speak twips for their outer
// rectangle, frame included, and their ScaleMode for ScaleWidth/ScaleHeight.
#pragma once

#include "host/accessible.h"
#include "host/variant.h"

namespace vl::host {

class Form;
class Host;
class PropertyBag;

// Base of forms and controls: a window with a handle, a rectangle, a surface, visibility,
// enabled state, children in creation order and the event entry points.
class Widget {
 public:
  Widget();
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  Handle hWnd() const { return m_handle; }
  // A short word for the kind of control, for tests and diagnostics ("Form", "TextBox", ...).
  virtual std::string_view kind() const = 0;

  // --- Extender ---
  std::string Name;
  std::string Tag;
  // Index inside a control array; raises error 343 for a control outside an array.
  std::int32_t Index() const;
  bool in_array() const { return m_index >= 0; }
  void set_array_index(std::int32_t i) { m_index = i; }

  // In the parent's scale unit.
  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;
  void SetLeft(float v);
  void SetTop(float v);
  virtual void SetWidth(float v);
  virtual void SetHeight(float v);
  void Move(float left, std::optional<float> top = {}, std::optional<float> width = {},
            std::optional<float> height = {});

  // In pixels of the parent's client area.
  const Rect& rect() const { return m_rect; }
  void set_rect(const Rect& r);

  bool Visible() const { return m_visible; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return m_enabled; }
  virtual void SetEnabled(bool e);
  // Visible and enabled, with every ancestor.
  bool effectively_visible() const;
  bool effectively_enabled() const;

  bool Default() const { return m_default; }
  void SetDefault(bool d);
  bool Cancel() const { return m_cancel; }
  void SetCancel(bool c) { m_cancel = c; }
  bool TabStop = true;
  void SetFocus();
  bool has_focus() const;
  // 0 brings the widget to the front of its siblings' drawing order, 1 sends it to the back.
  void ZOrder(int position = 0);
  const std::vector<Widget*>& draw_order() const { return m_draw_order; }

  Widget* Parent() const { return m_parent; }
  Form* form();  // the top-level form holding this widget (itself for a form)
  const std::vector<Widget*>& children() const { return m_children; }

  // Adds a child that this widget owns, at the end of the creation and tab order.
  template <class T>
  T& add(std::unique_ptr<T> child) {
    T& ref = *child;
    adopt(std::move(child));
    return ref;
  }
  void remove_child(Widget& child);  // destroys it

  // --- Drawing ---
  Surface& surface() { return m_surface; }
  const Surface& surface() const { return m_surface; }
  // Marks the widget as changed so the back end presents it again.
  void invalidate();
  // The same for some rectangles of the widget only (its own pixels): what lies outside them
  // is as it was presented.
  void invalidate_areas(const std::vector<Rect>& areas);

  // --- Calls and properties by name; each raises error 438 when the name is unknown. ---
  virtual Variant call(std::string_view method, const std::vector<Variant>& args);
  virtual Variant get(std::string_view property);
  virtual void set(std::string_view property, const Variant& value);

  // --- Events, in the widget's own pixels ---
  virtual void on_mouse_down(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
  virtual void on_mouse_move(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
  virtual void on_mouse_up(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
  virtual void on_click() {}
  virtual void on_key_down(int /*key*/, int /*shift*/) {}
  virtual void on_key_up(int /*key*/, int /*shift*/) {}
  // The mouse wheel turned by `steps` notches (positive away from the user, up) while the
  // pointer was over the widget. Returns whether it used them; else its parent is asked.
  virtual bool on_mouse_wheel(int /*steps*/) { return false; }
  // A typed character (UTF-8, one code point); code 13 for Enter, 8 for Backspace.
  virtual void on_key_press(int /*ascii*/, std::string_view /*utf8*/) {}
  virtual void on_got_focus() {}
  virtual void on_lost_focus() {}
  // Alt plus one of the AccessKeys, or 13 / 27 when Enter / Esc reaches the default or cancel
  // button.
  virtual void on_access_key_press(int /*key*/) {}
  virtual void on_ambient_changed(std::string_view /*name*/) {}
  virtual void on_resize() {}
  virtual void on_paint() {}
  // Intrinsic controls paint themselves from their state whenever the window is composed;
  // user controls paint when they decide to and keep their pixels.
  virtual bool paints_on_render() const { return false; }

  // Whether the widget takes the keyboard focus (visible, enabled, TabStop and focusable kind).
  virtual bool accepts_focus() const { return false; }
  // Letters (upper case) that Alt presses on this widget.
  virtual std::string access_keys() const { return {}; }
  // A text field: typed characters edit it (the back end readies dead keys and compose
  // sequences when one takes the focus).
  virtual bool takes_text() const { return false; }
  // Up and Down act inside it (a list, a slider, a scroll bar): a back end that moves the
  // focus with them elsewhere (the terminal) hands them to it instead.
  virtual bool takes_arrows() const { return false; }
  // Whether Enter goes to this widget instead of the default button.
  virtual bool wants_return() const { return false; }
  // Whether Esc goes to this widget instead of the cancel button (an open drop-down closes).
  virtual bool wants_escape() const { return false; }
  // A push button: while it has the focus it is the form's default, and Enter presses it
  // rather than the button marked Default.
  virtual bool is_push_button() const { return false; }
  // False for a control without a window of its own (the timer): never drawn, never hit,
  // not part of a layout.
  virtual bool has_window() const { return true; }
  // A mouse click on this widget sends the focus to it.
  virtual bool focus_on_click() const { return accepts_focus(); }

  // --- Accessibility (host/accessible.h) ---
  // What assistive technology is told of the widget: its role, name and own states; the host
  // adds where it is, whether it is enabled, shown and focused. No role by default: the
  // widget's children stand in its place.
  virtual void describe(AccessibleInfo& /*info*/) const {}
  // Text drawn on the widget's own surface that is read as a label of its own (a box's message).
  virtual AccessibleMessage accessible_message() const { return {}; }
  // A picture drawn on the widget's own surface that is read as an image (a box's icon).
  virtual AccessibleImage accessible_image() const { return {}; }
  // Does action `index` of those describe() names; false when there is no such action.
  virtual bool accessible_action(int /*index*/) { return false; }
  // A row the widget draws (describe() counts them in `rows`): its role, name and own
  // states, and where it stands in the widget's client pixels (no size: out of view). False
  // for no such row.
  virtual bool describe_row(int /*row*/, AccessibleInfo& /*info*/) const { return false; }
  // Makes the row the one the keys act on, as a click on it would; false for no such row.
  virtual bool choose_row(int /*row*/) { return false; }
  // The name read instead of the one describe() gives, when the container knows a better one
  // (the words beside a box's element); empty: describe()'s.
  std::string AccessibleName;

 protected:
  // The scale unit of this widget's client area, for its children's extender properties.
  virtual ScaleMode child_scale() const { return ScaleMode::Pixels; }
  virtual void on_rect_changed(const Rect& old_rect);
  void adopt(std::unique_ptr<Widget> child);

 private:
  friend class Host;
  Handle m_handle;
  std::int32_t m_index = -1;
  Rect m_rect;
  bool m_visible = true;
  bool m_enabled = true;
  bool m_default = false;
  bool m_cancel = false;
  Widget* m_parent = nullptr;
  std::vector<Widget*> m_children;    // creation order
  std::vector<Widget*> m_draw_order;  // back to front
  std::vector<std::unique_ptr<Widget>> m_owned;
  Surface m_surface;
};

// A user control: a widget that paints itself on its own surface and keeps properties in the
// host's property bag.
class UserControl : public Widget {
 public:
  std::string_view kind() const override { return "UserControl"; }
  // Ambient.UserMode: False while a designer shows the control.
  bool Ambient_UserMode() const;
  std::string AccessKeys;
  std::string access_keys() const override { return AccessKeys; }
  bool accepts_focus() const override {
    return TabStop && effectively_visible() && effectively_enabled();
  }
  // Reports a changed property to the host (a designer marks the form as changed).
  void PropertyChanged(std::string_view name);
  // Number of PropertyChanged reports so far (tests and designers read it).
  int property_changes() const { return m_property_changes; }

  virtual void InitProperties() {}
  virtual void ReadProperties(PropertyBag& /*bag*/) {}
  virtual void WriteProperties(PropertyBag& /*bag*/) {}

 protected:
  ScaleMode child_scale() const override { return m_scale; }
  ScaleMode m_scale = ScaleMode::Twips;

 private:
  int m_property_changes = 0;
};

}  // namespace vl::host
