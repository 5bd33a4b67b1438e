// frmBox: the box window. It holds the box request (filled through its Set… operations),
// composes itself on activation (icon, text character by character, elements and counters
// where their tags stand, buttons, size, centring, sound), runs its counters, and on a button
// click, CloseBox or the title bar's close copies the element values and unloads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/ctl_button.h"
#include "controls/ctl_check.h"
#include "controls/ctl_option.h"
#include "controls/ctl_scroll_bar.h"
#include "controls/ctl_text.h"
#include "host/control_array.h"
#include "host/form.h"
#include "msgbox/builtin_icons.h"
#include "msgbox/element_kinds.h"
#include "msgbox/layout.h"
#include "msgbox/markup.h"

namespace vl {

// The control that receives TimerEvent from its box.
class frmBox;

class BoxOwner {
 public:
  virtual ~BoxOwner() = default;
  virtual void RaiseTimerEvent(const std::string& Name, double Value) = 0;
  // The box has composed itself for the first time (sized, placed, buttons shown).
  virtual void box_composed(frmBox&) {}
  // The box has been unloaded.
  virtual void box_unloaded(frmBox&) {}
};

// Composition constants, in pixels of the client area.
inline constexpr int kMargin = 12;
inline constexpr int kBoxIconSize = 32;
inline constexpr int kTextLeftWithIcon = 2 * kMargin + kBoxIconSize;  // 56
inline constexpr int kButtonAllowanceW = 12;
inline constexpr int kButtonAllowanceH = 9;
inline constexpr int kButtonGap = 8;
inline constexpr int kButtonEdge = 4;
inline constexpr int kIconBand = kMargin + kBoxIconSize + kMargin;  // 56
inline constexpr const char* kButtonSizeSample = "Wiederholen";

// The largest box a message makes: a screen shows far fewer characters, and each tag becomes a
// control or a timer of its own. Longer texts are refused when the box is asked for; tags past
// the limit show as nothing, the first of them reported.
inline constexpr std::size_t kMaxMessageChars = 100000;
// The longest button caption: a button is one line, and one of this many characters is
// already wider than any screen; each pixel of its width is memory in every row of the box.
inline constexpr std::size_t kMaxCaptionChars = 1000;
inline constexpr int kMaxTags = 1000;
// The largest text field, in pixels a side: wider than any screen, and each pixel is memory.
inline constexpr float kMaxElementSide = 4096;

// Layout facts of a composed box, for callers that show or test it.
struct BoxLayout {
  int client_width = 0, client_height = 0;
  float text_left = 0;
  float bottom = 0;
  // The window on the screen, frame included, in screen pixels.
  int window_left = 0, window_top = 0, window_width = 0, window_height = 0;
  // A box taller than the screen's work area leaves is that tall (client_height) and scrolls
  // its message: the client height it would have had, the height of the message's view above
  // the buttons, how far the view can move and where it stands (all 0 range when it fits).
  int whole_client_height = 0;
  int view_height = 0;
  int scroll_range = 0;
  int scroll = 0;
  float icon_left = 0;    // where the icon stands (when there is one)
  bool mirrored = false;  // a right-to-left dialog, the first button rightmost
};

class frmBox : public host::Form {
 public:
  frmBox();
  ~frmBox() override;

  // --- The box request ---
  // Sets the caption; unless frmClose is -1 the close command is removed.
  void SetTitle(const std::string& Title, std::int32_t frmClose = -1);
  void DisableCloseButton();
  void SetText(const std::string& s) {
    ensure_loaded();
    m_text = s;
  }
  void SetButtons(std::int32_t b) {
    ensure_loaded();
    m_buttons = b;
  }
  void SetDefault(std::int32_t d) {
    ensure_loaded();
    m_default = d;
  }
  void SetEscape(std::int32_t e) {
    ensure_loaded();
    m_escape = e;
  }
  void SetUserControl(BoxOwner* owner) {
    ensure_loaded();
    m_owner = owner;
  }
  // Own captions of CB1..CB3 (empty entries keep the set's); the results stay the set's.
  void SetCaptions(std::vector<std::string> c) {
    ensure_loaded();
    m_captions = std::move(c);
  }
  // The text as it is: no tag is read.
  void SetPlain(bool p) {
    ensure_loaded();
    m_plain = p;
  }
  // A dialog of a right-to-left language: the icon and the message's block mirrored, the
  // first button rightmost (see LayoutRequest::mirrored).
  void SetMirrored(bool m) {
    ensure_loaded();
    m_mirrored = m;
  }
  // The control focused when the box opens: "" or "default" the default button,
  // "first-field" the first text field, else the first element of that name; the default
  // button when the choice names nothing in the box.
  void SetFocusChoice(std::string choice) {
    ensure_loaded();
    m_focus_choice = std::move(choice);
  }
  // Lines wrap at this client width (pixels) when it is narrower than the screen's; 0: the
  // screen's.
  void SetWrapWidth(float w) {
    ensure_loaded();
    m_wrap_width = w;
  }
  // The client area is at least this wide (pixels); 0: as wide as its content.
  void SetLeastWidth(float w) {
    ensure_loaded();
    m_least_width = w;
  }
  // Stretches of the text drawn in the font's bold or italic face, where it has one.
  void SetFaces(std::vector<FaceSpan> faces) {
    ensure_loaded();
    m_faces = std::move(faces);
  }
  void SetIconID(std::int32_t i);
  void SetImage(PictureRef img);
  void SetForeColor(Color lColor);
  void SetFont(FontRef oFont);
  std::int16_t ColorStyle = 0;
  bool PlaySound = true;
  std::string Sound;

  // Copies the values of all input elements into the value lists and unloads the window.
  void FinishBox();
  void CB1_Click();
  void CB2_Click();
  void CB3_Click();
  void Timer1_Timer(int index);
  // Sets the value of the element `name` (the first of that name in tag order) while the box
  // is open, from text as a user would (the kind's set_from_text). False for no such element
  // or a value the element cannot take.
  bool SetValue(const std::string& name, const std::string& value);
  // Replaces the message while the box is open (a progress dialog's changing line). The new
  // text holds the same tags in the same order, so every element and counter stays as it is,
  // its value included; the box is composed anew, elements and buttons move to their new
  // places and the window takes the new height, never narrower than it was (the buttons do
  // not jump sideways as the line changes). False, with nothing changed, when the box is not
  // open or the tags differ.
  bool ReplaceText(const std::string& text, std::vector<FaceSpan> faces);

  // --- Window events ---
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int unload_mode) override;
  void Form_Unload() override;

  void SetWindowWidth(float w);
  void SetWindowHeight(float h);

  // --- A message taller than the screen scrolls ---
  // PageUp and PageDown move the view a page whatever has the focus; the wheel over the box and
  // the arrow keys on its scroll bar move it by lines; an element that gets the focus is
  // brought into view.
  bool form_key(int vkey, int shift) override;
  bool on_mouse_wheel(int steps) override;
  void focus_moved(host::Widget* now) override;
  // The scroll bar beside the message, or null when the message fits.
  ctlScrollBar* scroll_bar() const { return m_scroll_bar; }

  bool Activated = false;

  // --- For the tool and tests ---
  // Runs each time the keyboard focus has moved to another control of the box.
  std::function<void()> FocusMoved;
  ctlButton& button(int position);  // 1 to 3
  const BoxMarkup& markup() const { return m_markup; }
  BoxMarkup& markup() { return m_markup; }
  const BoxLayout& layout() const { return m_layout; }
  // The plan of the last composition pass.
  const BoxPlan& plan() const { return m_plan; }
  // The box laid out in character cells (one cell a character, two for a wide one), from the
  // same plan as in a window; an empty view (no cells) before the first composition pass.
  std::optional<host::CellBox> cell_box(int max_columns, int max_rows = 0) override;
  // The caption of the button that closed the box, or empty.
  const std::string& closed_by() const { return m_closed_by; }
  std::int32_t buttons() const { return m_buttons; }
  // Whether one of the box's own handlers (a counter step, a click, a composition pass, its
  // finish or unload) is on the stack: the owner must not release the box before it returns.
  bool running() const { return m_running > 0; }

  // The message as a screen reader reads it: its characters and line breaks, each element's
  // current value and each counter's number where their tags stand.
  host::AccessibleMessage accessible_message() const override;
  // The icon, named by its kind in the user's language; an own picture has no name.
  host::AccessibleImage accessible_image() const override;

 private:
  void create_constituents();
  bool draw_icon();
  void read_tags(bool first_pass);
  std::string caption_of(int position) const;
  void read_element(std::size_t pos, bool first_pass);
  void read_counter(std::size_t pos);
  void name_elements();
  LayoutRequest layout_request() const;
  // How the buttons take a terminal's width: as wide as in a window, each as wide as the widest
  // caption, with less room round the caption, or one above the other.
  enum class ButtonCells { Window, Caption, Tight, Stacked };
  LayoutRequest cell_request(int max_columns, ButtonCells buttons = ButtonCells::Window);
  host::CellItem element_cells(const ElementKindRow& row, host::Widget& w, const PlanRect& at);
  host::CellItem button_cells(ctlButton& b, const PlanRect& at);
  void lay_out();
  void paint_text();
  void place_elements();
  host::Widget* ObjectAdd(const BoxElement& rec);
  host::Timer* ObjectAdd(const BoxTimer& rec);
  bool tag_allowed();
  void setup_buttons();
  void place_buttons();
  void focus_default_button();
  void focus_chosen_control();
  void set_up_scrolling();
  void make_scroll_widgets();
  void scroll_to(int position);
  bool cell_scroll_key(int vkey);
  std::optional<host::CellItem> scroll_cells(const BoxPlan& plan);
  void centre();
  void play_box_sound();
  void rescue_layout();
  void button_clicked(int position);
  int shown_buttons() const;
  std::int32_t effective_buttons() const;

  // Constituents.
  ctlButton* m_cb[3] = {};
  host::Timer* m_timer0 = nullptr;
  // One control array per element kind, in the order of element_kind_rows().
  std::vector<host::ControlArray<host::UserControl>> m_element_arrays;
  host::ControlArray<host::Timer> Timer1;
  // Every element made, with its kind, in the order of the tags.
  struct MadeElement {
    const ElementKindRow* row;
    host::Widget* control;
  };
  std::vector<MadeElement> m_elements;

  // The request.
  std::string m_text;
  std::int32_t m_buttons = 0, m_default = 0, m_escape = 0;
  std::int32_t m_icon_id = 0;
  std::vector<std::string> m_captions;
  bool m_plain = false;
  bool m_mirrored = false;
  std::string m_focus_choice;
  float m_wrap_width = 0;
  float m_least_width = 0;
  float m_kept_width = 0;  // a window whose text was replaced stays this wide (pixels)
  std::vector<FaceSpan> m_faces;
  PictureRef m_image;
  bool m_own_picture = false;
  BoxOwner* m_owner = nullptr;

  // Composition state.
  BoxMarkup m_markup;
  MarkupText m_scan;
  int Margin = kMargin;
  bool m_composing = false;
  bool m_recompose_posted = false;  // a composition after counter steps waits in the loop
  void recompose_soon();
  bool redraw_counters();
  int m_tags_made = 0;
  bool m_tag_limit_reported = false;
  float m_screen_client_width = 0;  // the client width a screen-wide window has
  float m_client_height_limit = 0;  // the client height the work area leaves
  ctlScrollBar* m_scroll_bar = nullptr;
  host::PictureBox* m_band = nullptr;     // hides the elements scrolled below the view
  int m_scroll = 0;                       // pixels of the message above the view
  int m_cell_scroll = 0;                  // the same in the terminal, in lines
  int m_cell_view = 0, m_cell_range = 0;  // of the last cell view
  std::vector<std::optional<PlanRect>> m_cell_elements;  // where the last cell view put them
  float m_height_a = 0;                                  // text height of "A" in the box font
  BoxPlan m_plan;
  BoxLayout m_layout;
  std::string m_closed_by;
  int m_running = 0;
  // Marks the box as running for the life of a handler.
  struct Running {
    explicit Running(frmBox& b) : box(b) { ++box.m_running; }
    ~Running() { --box.m_running; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    frmBox& box;
  };
};

// The box that is open now (shown and not finished), if any: of boxes open one inside the
// other (a handler of one box showing the next), the one opened last.
frmBox* open_box();
// Whether the box is open (composed and not finished).
bool is_open_box(const frmBox* box);

}  // namespace vl
