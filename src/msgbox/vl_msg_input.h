// vlMsgInput as a control of the library's toolkit: its eleven properties with their
// storage in the property bag, Show, CloseBox, the value queries and TimerEvent. The public
// class vorlane::vlMsgInput (vorlane/msg_input.h) wraps one of these.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/system/property_bag.h"
#include "host/widget.h"
#include "msgbox/frm_box.h"
#include "services/class_registry.h"
#include "vorlane/msg_input.h"

namespace vl {

class vlMsgInputControl : public host::UserControl, public BoxOwner {
 public:
  vlMsgInputControl();
  ~vlMsgInputControl() override;

  // Defaults of a control placed new.
  static constexpr Color kDefaultBackColor = 0x8000000F;

  Color BackColor() const { return m_back_color; }
  void SetBackColor(Color c);
  bool ShowModal() const { return m_show_modal; }
  void SetShowModal(bool b);
  std::int16_t ColorStyle() const { return m_color_style; }
  void SetColorStyle(std::int16_t s);
  FontRef Font() const { return m_font; }
  void SetFont(const FontRef& f);  // keeps a copy
  Color ForeColor() const { return m_fore_color; }
  void SetForeColor(Color c);
  PictureRef Icon() const { return m_icon; }
  void SetIcon(PictureRef p);
  const std::string& Title() const { return m_title; }
  void SetTitle(const std::string& s);
  const std::string& Text() const { return m_text; }
  void SetText(const std::string& s);
  bool AllowClose() const { return m_allow_close; }
  void SetAllowClose(bool b);
  bool PlaySound() const { return m_play_sound; }
  void SetPlaySound(bool b);
  const std::string& Sound() const { return m_sound; }
  void SetSound(const std::string& s);

  std::int32_t Show(const vorlane::ShowArgs& args);
  void CloseBox(std::int32_t nResult);
  bool GetCheckValue(const std::string& Name) const;
  bool GetOptionValue(const std::string& Name) const;
  std::string GetTextValue(const std::string& Name) const;
  vorlane::Value GetValue(const std::string& Name) const;
  std::vector<std::string> GetTextValues(const std::string& Name) const;
  bool SetValue(const std::string& Name, const std::string& Value);
  void About();

  void RaiseTimerEvent(const std::string& Name, double Value) override;
  void box_composed(frmBox& box) override;
  void box_unloaded(frmBox& box) override;
  std::function<void(const std::string&, double)> TimerEvent;
  std::function<void(std::int32_t)> BoxFinished;
  // Called with the box right after its first composition pass (rendering, layout reports).
  std::function<void(frmBox&)> BoxComposed;
  // The box of this control shown last and not finished yet, if any.
  frmBox* box() const { return m_shown.empty() ? nullptr : m_shown.back(); }
  // Lines of the next boxes wrap at this client width in pixels (0: at the screen's width).
  float wrap_width = 0;
  // The client area of the next boxes is at least this wide in pixels (0: as its content).
  float least_width = 0;
  // Stretches of the next boxes' text drawn bold or italic (code points of the text).
  std::vector<FaceSpan> text_faces;

  void InitProperties() override;
  void ReadProperties(host::PropertyBag& bag) override;
  void WriteProperties(host::PropertyBag& bag) override;
  void on_resize() override;
  void on_paint() override;
  host::Variant get(std::string_view property) override;
  void set(std::string_view property, const host::Variant& value) override;

 private:
  void fill_request(frmBox& box, const vorlane::ShowArgs& args);

  Color m_back_color = kDefaultBackColor;
  bool m_show_modal = true;
  std::int16_t m_color_style = 0;
  FontRef m_font;
  Color m_fore_color = 0;
  PictureRef m_icon;
  std::string m_title;
  std::string m_text;
  bool m_allow_close = true;
  bool m_play_sound = true;
  std::string m_sound;
  // Each Show makes a box of its own: a modal Show owns its box until it returns, so a Show
  // from a handler inside a box leaves that box waiting underneath. A box shown without
  // waiting lives here until it finishes or the next Show replaces it.
  void retire(std::unique_ptr<frmBox> box);
  void release_retired();
  frmBox* own_open_box() const;
  std::vector<frmBox*> m_shown;  // this control's boxes not finished yet, oldest first
  std::unique_ptr<frmBox> m_non_modal;
  // Unloaded boxes not released yet: one of their handlers may still be on the stack (a box
  // that unloads inside its own counter step or click). Released by a later Show once they
  // are done, or with the control.
  std::vector<std::unique_ptr<frmBox>> m_retired;
  bool m_non_modal_open = false;
  LiveObject m_live;
  bool m_resizing = false;
};

// The font of a control placed new: Tahoma 8.25 pt.
FontRef default_box_font();

}  // namespace vl
