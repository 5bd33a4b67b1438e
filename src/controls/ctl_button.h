// ctlButton: the library's push button in the XP look. This file holds its properties, their
// storage in the property bag, the flags that make up its state and the handling of mouse,
// keyboard, focus, access keys, the container's default-button mark and the hover timer.
// The face is drawn by the painter in button_painter.h from a snapshot of that state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/button_painter.h"
#include "controls/color_styles.h"
#include "controls/property_write.h"
#include "host/intrinsics.h"
#include "host/system/property_bag.h"

namespace vl {

// The run-time state of a button, none of it stored.
struct ButtonFlags {
  std::string mouse_state;    // "down" while pressed by a mouse button or the space bar
  bool hover = false;         // the pointer is over the button
  bool hover_look = false;    // the face was repainted for the pointer being over it
  bool key = false;           // the space bar is held
  bool frame = false;         // the focus frame shows
  bool default_flag = false;  // the container marks this button as its default button
  bool loading = false;       // properties are being loaded: painting does nothing
  bool down() const { return mouse_state == kMouseDown; }
  static constexpr std::string_view kMouseDown = "down";
};

class ctlButton : public host::UserControl {
 public:
  ctlButton();
  ~ctlButton() override;

  // --- Properties (none checks its value) ---
  const std::string& Caption() const { return m_caption; }
  void SetCaption(std::string caption);
  // Reading gives the button's own copy; setting keeps a copy of the given font.
  FontRef Font() const { return m_font; }
  void SetFont(FontRef font);
  Color ForeColor() const { return m_fore_color; }
  void SetForeColor(Color color);
  PictureRef Picture() const { return m_picture; }
  void SetPicture(PictureRef picture);
  std::int16_t ColorStyle() const { return m_color_style; }
  void SetColorStyle(std::int16_t style);
  Color CornerColor() const { return m_corner_color; }
  void SetCornerColor(Color color);
  bool MoveCaptionAtDown() const { return m_move_caption_at_down; }
  // Does not repaint: the change shows at the next repaint.
  void SetMoveCaptionAtDown(bool move);
  std::int32_t hwnd() const;

  // The one event; the container's handler.
  std::function<void()> Click;

  // --- Property bag ---
  void InitProperties() override;
  void ReadProperties(host::PropertyBag& bag) override;
  void WriteProperties(host::PropertyBag& bag) override;

  // --- Host events ---
  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_move(int button, int shift, float x, float y) override;
  void on_mouse_up(int button, int shift, float x, float y) override;
  void on_click() override;
  void on_key_down(int key, int shift) override;
  void on_key_up(int key, int shift) override;
  void on_got_focus() override;
  void on_lost_focus() override;
  void on_access_key_press(int key) override;
  // The focused button is the default while it has the focus: Enter presses it.
  bool is_push_button() const override { return true; }
  void on_ambient_changed(std::string_view name) override;
  void on_resize() override;
  void on_paint() override;
  // The disabled face shows at once: the host repaints the button when its enabled state changes.
  void SetEnabled(bool enabled) override;
  // A push button named by its caption, marked when it is the default one; its action
  // "click" clicks it.
  void describe(host::AccessibleInfo& info) const override;
  bool accessible_action(int index) override;

  // Properties and calls by name, for containers that reach the button late-bound.
  host::Variant get(std::string_view property) override;
  void set(std::string_view property, const host::Variant& value) override;

  // Repaints the whole face (nothing while loading).
  void Redraw();

  // The access key of a caption: the character after the last single "&", else the first
  // character; empty for none. Never fails.
  static std::string GetAccessKey(std::string_view caption);

  // --- For tests and the sample renderer ---
  const ButtonFlags& flags() const { return m_flags; }
  // Sets the flags directly, as the event handlers would have left them, without painting.
  void set_flags(const ButtonFlags& flags) { m_flags = flags; }
  // Repaints that really drew (those skipped while loading do not count).
  int redraw_count() const { return m_redraws; }
  host::Timer& mouse_in_timer() { return tmrMouseIn; }
  // The picture's size as Image1 holds it.
  int image_width() const { return Image1.width; }
  int image_height() const { return Image1.height; }
  const std::string& label_caption() const { return Label1.caption; }
  ButtonPaintState paint_state() const;

 private:
  // How this button's property setters go on after storing (property_write.h).
  WriteSteps steps(Then then, std::function<void()> apply = {});
  // The host events under the names their failures are reported with.
  void UserControl_MouseDown(int button);
  void UserControl_MouseMove(int button);
  void UserControl_MouseUp();
  void UserControl_KeyDown(int key);
  void UserControl_KeyUp(int key);
  void UserControl_AccessKeyPress(int key);
  void UserControl_AmbientChanged(std::string_view name);
  void tmrMouseIn_Timer();
  void DrawAdded();
  void draw_frame(std::string_view word);
  void start_hover_timer();
  void stop_hover_timer();
  void raise_click();
  FontRef container_font() const;
  Color container_back_color() const;

  // Constituents fixed at design time.
  struct FontCarrier {
    FontRef Font;
  };
  struct CaptionLabel {
    std::string caption;
  };
  struct ImageBox {
    int width = 0, height = 0;
  };
  host::Timer& tmrMouseIn;
  FontCarrier lblFont;
  CaptionLabel Label1;
  ImageBox Image1;

  std::string m_caption;
  FontRef m_font;
  Color m_fore_color = 0;
  PictureRef m_picture;
  std::int16_t m_color_style = cXPBlue;
  Color m_corner_color = 0x8000000F;
  bool m_move_caption_at_down = false;

  ButtonFlags m_flags;
  int m_redraws = 0;
};

}  // namespace vl
