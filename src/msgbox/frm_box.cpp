// The box window: request, composition pass, counters and finishing.
#include "msgbox/frm_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "host/failure.h"
#include "host/host.h"
#include "host/system/library_context.h"
#include "host/system/numbers.h"
#include "host/system/utf8.h"
#include "msgbox/bas_msg_input.h"
#include "msgbox/builtin_icons.h"
#include "msgbox/icon_figures.h"
#include "msgbox/library_state.h"
#include "msgbox/spoken_words.h"
#include "services/error_handler.h"
#include "services/error_trap.h"
#include "vorlane/msg_input.h"

namespace vl {

namespace {
constexpr std::string_view kObject = "frmBox";
// How far a counter's glyphs may reach past its cleared rectangle (overhangs, smoothing).
constexpr int kRunSlack = 2;

using namespace vorlane;

// Button sets: the captions and results of CB1..CB3; an empty caption hides the button.
struct ButtonSpec {
  const char* caption;
  std::int32_t result;
};
constexpr ButtonSpec kButtonSets[6][3] = {
    /* cMIOKOnly            */ {{"OK", cMIOK}, {"", 0}, {"", 0}},
    /* cMIOKCancel          */ {{"OK", cMIOK}, {"Abbrechen", cMICancel}, {"", 0}},
    /* cMICancelRetryIgnore */
    {{"Abbrechen", cMICancel}, {"Wiederholen", cMIRetry}, {"Ignorieren", cMIIgnore}},
    /* cMIYesNoCancel       */ {{"Ja", cMIYes}, {"Nein", cMINo}, {"Abbrechen", cMICancel}},
    /* cMIYesNo             */ {{"Ja", cMIYes}, {"Nein", cMINo}, {"", 0}},
    /* cMIRetryCancel       */ {{"Wiederholen", cMIRetry}, {"Abbrechen", cMICancel}, {"", 0}},
};
constexpr int kShownButtons[6] = {1, 2, 3, 3, 2, 2};

// The button (1 to 3, 0 for none) that a default or escape value picks in a button set. The
// default and escape values share their numbers (cMIDefSecond is cMIEscSecond).
int pick_button(std::int32_t set, std::int32_t value) {
  const int shown = kShownButtons[set];
  if (shown == 1) return 1;
  if (value == cMIDefFirst) return 1;
  if (value == cMIDefSecond) return 2;
  if (value == cMIDefThird) return shown == 3 ? 3 : 1;
  return shown == 3 ? 0 : 1;
}

// The built-in pictures by icon: index into the picture arrays, 0 for none.
int builtin_picture_index(std::int32_t icon) {
  switch (icon) {
    case cMICritical: return 1;
    case cMIQuestion: return 2;
    case cMIExclamation: return 3;
    case cMIInformation: return 4;
    default: return 0;
  }
}

// The icons that have a built-in sound: the question has none.
bool icon_has_sound(std::int32_t icon) {
  return icon == cMINone || icon == cMICritical || icon == cMIExclamation || icon == cMIInformation;
}

constexpr const char* kClickNames[] = {"CB1_Click", "CB2_Click", "CB3_Click"};

// The boxes open now, in the order they opened.
struct OpenBoxes {
  std::vector<frmBox*> boxes;
};
std::vector<frmBox*>& open_boxes() { return library().part<OpenBoxes>().boxes; }

void forget_open_box(const frmBox* box) { std::erase(open_boxes(), box); }

// The display went away: every open box ends as one closed from the title bar does (Show
// returns 0), the latest first, and the loss is reported once as an error of the box.
void end_boxes_on_lost_display(const std::string& why) {
  std::vector<frmBox*> open = open_boxes();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (!is_open_box(*it)) continue;  // a box that ended with another one
    box_state().BoxResult = 0;
    (*it)->FinishBox();
  }
  if (!SilentError())
    ErrorHandler(err::DisplayLost, why, "Show", 0, std::string(kind_word(Kind::Form)),
                 std::string(kObject));
}

// A caption as the button draws it: "&" marks the next character and is not drawn, "&&" is one "&".
std::string caption_text(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}

}  // namespace

frmBox* open_box() { return open_boxes().empty() ? nullptr : open_boxes().back(); }

bool is_open_box(const frmBox* box) {
  return std::ranges::find(open_boxes(), box) != open_boxes().end();
}

frmBox::frmBox() {
  library().set_default_display_lost_handler(end_boxes_on_lost_display);
  scale_mode = host::ScaleMode::Pixels;
  create_constituents();
}

frmBox::~frmBox() { forget_open_box(this); }

void frmBox::create_constituents() {
  for (int i = 0; i < 3; ++i) {
    auto& b = add(std::make_unique<ctlButton>());
    b.Name = "CB" + std::to_string(i + 1);
    b.SetVisible(false);
    b.set_rect({0, 0, 75, 23});
    b.Click = [this, i] { button_clicked(i + 1); };
    b.InitProperties();
    m_cb[i] = &b;
  }
  for (const ElementKindRow& row : element_kind_rows()) {
    host::UserControl& first = add(row.make());
    first.Name = std::string(row.array_name);
    first.SetVisible(false);
    first.set_rect({0, 0, row.template_width, row.template_height});
    first.InitProperties();
    m_element_arrays.emplace_back().init(*this, first, row.make);
  }
  m_timer0 = &add(std::make_unique<host::Timer>());
  m_timer0->Name = "Timer1";
  Timer1.init(*this, *m_timer0, [] { return std::make_unique<host::Timer>(); });
}

ctlButton& frmBox::button(int position) { return *m_cb[std::clamp(position, 1, 3) - 1]; }

// ---------------------------------------------------------------- request

void frmBox::SetTitle(const std::string& Title, std::int32_t frmClose) {
  Trap t{kObject, Kind::Form, "SetTitle"};
  t([&] { SetCaption(Title); });
  t([&] {
    if (frmClose != -1) DisableCloseButton();
  });
}

void frmBox::DisableCloseButton() {
  Trap t{kObject, Kind::Form, "DisableCloseButton"};
  t([&] {
    int n = system_menu_items();
    // The close command and the separator above it are the last two items.
    if (n > 0) remove_system_menu_items_from(n - 2);
  });
}

void frmBox::SetIconID(std::int32_t i) {
  ensure_loaded();
  m_icon_id = i;
  m_own_picture = false;
}

void frmBox::SetImage(PictureRef img) {
  ensure_loaded();
  m_image = std::move(img);
  m_own_picture = true;
}

void frmBox::SetForeColor(Color lColor) {
  Trap t{kObject, Kind::Form, "SetForeColor"};
  t([&] { Form::SetForeColor(lColor); });
}

void frmBox::SetFont(FontRef oFont) {
  Trap t{kObject, Kind::Form, "SetFont"};
  t([&] { Form::SetFont(oFont); });
}

// ---------------------------------------------------------------- load, finish, unload

void frmBox::Form_Load() {
  Trap t{kObject, Kind::Form, "Form_Load"};
  t([&] {
    Activated = false;
    box_state().reset_on_box_load();
    Margin = kMargin;
  });
}

void frmBox::button_clicked(int position) {
  const Running running{*this};
  Trap t{kObject, Kind::Form, kClickNames[position - 1]};
  t([&] {
    const ButtonSpec& entry = kButtonSets[effective_buttons()][position - 1];
    box_state().BoxResult = entry.result;
    m_closed_by = caption_of(position);
  });
  t([&] { FinishBox(); });
}

void frmBox::CB1_Click() { button_clicked(1); }
void frmBox::CB2_Click() { button_clicked(2); }
void frmBox::CB3_Click() { button_clicked(3); }

namespace {
void put_value(std::vector<ElementValue>& list, bool& exists, std::size_t index, ElementValue v) {
  // A box finished before its first pass sized the lists still hands over what it holds.
  if (list.size() <= index) list.resize(index + 1);
  list[index] = std::move(v);
  exists = true;
}
}  // namespace

void frmBox::FinishBox() {
  const Running running{*this};
  Trap t{kObject, Kind::Form, "FinishBox"};
  BoxLibraryState& st = box_state();
  std::vector<std::size_t> next(element_kind_rows().size(), 0);
  for (const MadeElement& e : m_elements) {
    if (!e.control->Visible()) continue;
    t([&] {
      const ElementKindRow& row = *e.row;
      put_value(st.*row.values, st.*row.values_exist, next[element_kind_index(row.kind)]++,
                {e.control->Tag, row.value(*e.control),
                 row.texts ? row.texts(*e.control) : std::vector<std::string>{}});
    });
  }
  forget_open_box(this);
  t([&] { Unload(); });
}

void frmBox::Form_QueryUnload(int&, int unload_mode) {
  const Running running{*this};
  Trap t{kObject, Kind::Form, "Form_QueryUnload"};
  t([&] {
    Activated = false;
    m_markup.clear();
    for (host::Timer* timer : Timer1.items()) timer->SetTimerEnabled(false);
  });
  if (unload_mode == 0) {
    // Closed from the title bar: dismissed without a button, so Show returns 0.
    t([&] {
      box_state().BoxResult = 0;
      m_closed_by.clear();
      FinishBox();
    });
  }
  forget_open_box(this);
}

void frmBox::Form_Unload() {
  const Running running{*this};
  if (m_owner) Trap::ignore([&] { m_owner->box_unloaded(*this); });
}

// ---------------------------------------------------------------- window size

void frmBox::SetWindowWidth(float w) {
  Trap t{kObject, Kind::Form, "SetWindowWidth"};
  t([&] { SetFormWidth(FormWidth() - ScaleWidth() * TwipsPerPixel + w * TwipsPerPixel); });
}

void frmBox::SetWindowHeight(float h) {
  Trap t{kObject, Kind::Form, "SetWindowHeight"};
  t([&] { SetFormHeight(FormHeight() - ScaleHeight() * TwipsPerPixel + h * TwipsPerPixel); });
}

// ---------------------------------------------------------------- composition pass

void frmBox::Form_Activate() {
  // A pass that lets messages run may be activated again inside itself; that one waits.
  if (m_composing) return;
  m_composing = true;
  const Running running{*this};
  const bool first = !Activated;
  Trap t{kObject, Kind::Form, "Form_Activate"};
  t([&] { surface().Cls(); });
  if (first) {
    if (!is_open_box(this)) open_boxes().push_back(this);
    t([&] {
      SetFormLeft(float(host::host().screen_width() * TwipsPerPixel));
      SetFormTop(float(host::host().screen_height() * TwipsPerPixel));
      if (Caption().empty()) SetCaption(host::App().EXEName);
      SetFormWidth(float(host::host().screen_width() * TwipsPerPixel));
      SetFormHeight(float(host::host().screen_height() * TwipsPerPixel));
    });
  }
  t([&] {
    m_screen_client_width =
        float(host::host().screen_width()) - (FormWidth() / TwipsPerPixel - ScaleWidth());
    m_client_height_limit =
        float(host::host().work_area().height()) - (FormHeight() / TwipsPerPixel - ScaleHeight());
  });
  // A mirrored box's icon stands at its right edge, known once the box is laid out.
  if (!m_mirrored) Trap::ignore([&] { draw_icon(); });
  t([&] {
    m_height_a = surface().TextHeight("A");
    box_state().reset_counts();
    m_markup.current_element = 0;
    m_markup.current_timer = 0;
  });
  t([&] { read_tags(first); });
  if (first) t([&] { name_elements(); });
  t([&] { lay_out(); });
  if (m_mirrored) Trap::ignore([&] { draw_icon(); });
  t([&] { paint_text(); });
  if (first) t([&] { place_elements(); });
  t([&] { host::host().DoEvents(); });
  if (first && loaded()) {
    t([&] { setup_buttons(); });
    t([&] {
      SetWindowWidth(float(m_plan.client_width));
      SetWindowHeight(float(m_plan.client_height));
    });
    t([&] { set_up_scrolling(); });
    t([&] { focus_default_button(); });
    t([&] { focus_chosen_control(); });
    t([&] { place_buttons(); });
    t([&] { centre(); });
    t([&] { box_state().size_value_lists(); });
    t([&] { play_box_sound(); });
    t([&] { Activated = true; });
    if (!Activated && loaded()) rescue_layout();
  }
  m_layout = {client_width(), client_height(), m_plan.text_left, m_plan.button_top};
  m_layout.icon_left = m_plan.icon_left;
  m_layout.mirrored = m_mirrored;
  m_layout.whole_client_height = m_plan.whole_client_height;
  m_layout.view_height = int(m_plan.view_height);
  m_layout.scroll_range = int(m_plan.scroll_range);
  m_layout.scroll = m_scroll;
  // Asking an unloaded window for its place would load it again.
  if (loaded()) {
    m_layout.window_left = int(FormLeft()) / TwipsPerPixel;
    m_layout.window_top = int(FormTop()) / TwipsPerPixel;
    m_layout.window_width = int(FormWidth()) / TwipsPerPixel;
    m_layout.window_height = int(FormHeight()) / TwipsPerPixel;
  }
  invalidate();
  m_composing = false;
  if (first && m_owner && loaded()) Trap::ignore([&] { m_owner->box_composed(*this); });
}

bool frmBox::draw_icon() {
  Surface& s = surface();
  const auto size = float(kBoxIconSize);
  const float top = float(Margin) - float(m_scroll);  // the icon scrolls with the message
  const float m = m_mirrored ? m_plan.icon_left : float(Margin);
  if (m_own_picture) {
    if (m_image) s.PaintPicture(*m_image, m, top, size, size);
    window_icon = m_image;
    window_icon_mask = nullptr;
    window_icon_at = nullptr;
    return true;
  }
  const int index = builtin_picture_index(m_icon_id);
  window_icon = index ? builtin_icon(index) : nullptr;
  window_icon_mask = index ? builtin_icon_mask(index) : nullptr;
  window_icon_at = nullptr;
  if (index)
    window_icon_at = [index](int size) {
      const IconImages& figure = icon_figure(index, size);
      return std::pair<const Picture*, const Picture*>{&figure.picture, &figure.mask};
    };
  if (index == 0) return false;
  if (!s.has_device_raster()) {
    s.PaintPicture(*builtin_icon_mask(index), m, top, size, size, RasterOp::MergePaint);
    s.PaintPicture(*builtin_icon(index), m, top, size, size, RasterOp::SrcAnd);
    return true;
  }
  // A device raster gets the figure drawn at its own size, not the 32 pixels enlarged.
  const int x = Margin, y = Margin - m_scroll;
  const IconImages& big = icon_figure(index, s.device_span(y, y + kBoxIconSize));
  s.PaintPicture(*builtin_icon_mask(index), big.mask, x, y, RasterOp::MergePaint);
  s.PaintPicture(*builtin_icon(index), big.picture, x, y, RasterOp::SrcAnd);
  return true;
}

// Walks the tags of the text: every pass counts the elements by kind; the first pass also reads
// the records and makes an element or timer for each tag, in text order, not yet placed.
void frmBox::read_tags(bool first_pass) {
  if (first_pass) m_scan = MarkupText(m_text);
  if (m_plain) return;  // a plain text has no tags
  std::size_t pos = 0;
  const std::size_t end = m_scan.size();
  while (pos < end && loaded()) {
    MarkupItem item = m_scan.next_item(pos);
    if (item.length == 0) break;
    if (item.kind == ItemKind::ElementTag) read_element(pos, first_pass);
    if (item.kind == ItemKind::CounterTag && first_pass) read_counter(pos);
    pos = item.start + item.length;
  }
}

void frmBox::read_element(std::size_t pos, bool first_pass) {
  auto height_a = [this] { return int(m_height_a); };
  m_markup.SplitObj(m_scan, pos, first_pass, height_a);
  std::size_t idx = m_markup.current_element;
  if (idx >= m_markup.Objs.size()) return;
  BoxElement& rec = m_markup.Objs[idx];
  m_markup.current_element = idx + 1;
  if (rec.Kind == ElementKind::None) return;  // a tag of no known kind shows as nothing
  if (first_pass && tag_allowed()) rec.Control = ObjectAdd(rec);
}

void frmBox::read_counter(std::size_t pos) {
  m_markup.SplitTimer(m_scan, pos);
  if (!m_markup.Timers.empty() && tag_allowed()) {
    BoxTimer& rec = m_markup.Timers.back();
    rec.Control = ObjectAdd(rec);
  }
}

bool frmBox::tag_allowed() {
  if (m_tags_made < kMaxTags) {
    ++m_tags_made;
    return true;
  }
  if (!m_tag_limit_reported) {
    m_tag_limit_reported = true;
    Trap t{kObject, Kind::Form, "ObjectAdd"};
    t([] {
      raise(err::InvalidCall, "Zu viele Elemente und Zähler im Meldungstext (höchstens " +
                                  std::to_string(kMaxTags) +
                                  "); die weiteren werden nicht angezeigt");
    });
  }
  return false;
}

namespace {
// The box font in a face: its own bold or italic face where it has one. A face it lacks, which
// the raster would make up by thickening or slanting the upright one, is left out: such a
// stretch shows in the upright face.
FontRef font_in_face(const FontRef& base, TextFace face) {
  if (!base || face == TextFace::Regular) return base;
  const std::string upright = font_file(*base);
  FontRef f = base->Clone();
  if (face == TextFace::Bold || face == TextFace::BoldItalic) {
    FontRef bold = base->Clone();
    bold->Weight = 700;
    if (font_file(*bold) != upright) f->Weight = 700;
  }
  if (face == TextFace::Italic || face == TextFace::BoldItalic) {
    FontRef italic = base->Clone();
    italic->Italic = true;
    if (font_file(*italic) != upright) f->Italic = true;
  }
  return f;
}

// The surface draws in another font for as long as the scope lasts.
class FontScope {
 public:
  FontScope(Surface& s, const FontRef& font) : m_s(s), m_kept(s.Font()) {
    if (font) m_s.SetFont(font);
  }
  ~FontScope() { m_s.SetFont(m_kept); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  Surface& m_s;
  FontRef m_kept;
};

// The box font as the layout measures it, in the surface's font or in one of its faces.
class SurfaceMetrics final : public TextMetrics {
 public:
  explicit SurfaceMetrics(Surface& s, FontRef face = nullptr) : m_s(s), m_face(std::move(face)) {}
  float run_width(std::u32string_view run) const override {
    FontScope f(m_s, m_face);
    return m_s.TextWidth(utf8::encode(run));
  }
  float line_height() const override { return m_s.TextHeight("A"); }
  std::vector<float> run_advances(std::u32string_view run) const override {
    FontScope f(m_s, m_face);
    return m_s.TextAdvances(run);
  }
  bool right_to_left(std::u32string_view text) const override { return starts_right_to_left(text); }
  const TextMetrics& in_face(TextFace face) const override {
    if (face == TextFace::Regular || m_face) return *this;
    std::unique_ptr<SurfaceMetrics>& m = m_faces[std::size_t(face)];
    if (!m) m = std::make_unique<SurfaceMetrics>(m_s, font_in_face(m_s.Font(), face));
    return *m;
  }

 private:
  Surface& m_s;
  FontRef m_face;  // null: the surface's own font
  mutable std::array<std::unique_ptr<SurfaceMetrics>, 4> m_faces;
};
}  // namespace

LayoutRequest frmBox::layout_request() const {
  LayoutRequest r;
  r.text = &m_scan;
  for (const BoxElement& e : m_markup.Objs) {
    ElementBox box;
    const ElementKindRow* row = element_kind_row(e.Kind);
    if (e.Control)
      box = std::pair{float(e.Control->rect().width()),
                      float(row && row->laid_out_height ? row->laid_out_height(*e.Control)
                                                        : e.Control->rect().height())};
    r.elements.push_back(box);
  }
  for (const BoxTimer& c : m_markup.Timers) r.counters.push_back(utf8::decode(counter_text(c)));
  r.icon = m_own_picture || m_icon_id != 0;
  r.buttons = shown_buttons();
  r.limits.screen_client_width = m_screen_client_width;
  r.limits.wrap_width = m_wrap_width;
  r.limits.least_client_width = m_least_width;
  r.limits.client_height = m_client_height_limit;
  r.plain = m_plain;
  r.mirrored = m_mirrored;
  r.faces = m_faces;
  if (!m_captions.empty())
    for (int i = 1; i <= r.buttons; ++i)
      r.button_captions.push_back(utf8::decode(caption_text(caption_of(i))));
  return r;
}

void frmBox::lay_out() {
  LayoutRequest r = layout_request();
  r.limits.least_client_width = std::max(r.limits.least_client_width, m_kept_width);
  m_plan = plan_box(r, SurfaceMetrics(surface()));
}

void frmBox::paint_text() {
  Surface& s = surface();
  for (const TextRun& run : m_plan.runs) {
    s.CurrentX = run.x;
    s.CurrentY = run.y - float(m_scroll);
    if (run.face == TextFace::Regular) {
      s.Print(utf8::encode(run.text));
    } else {
      FontScope f(s, font_in_face(s.Font(), run.face));
      s.Print(utf8::encode(run.text));
    }
  }
}

// Elements stand where the first plan put them, also when a counter before them grows.
void frmBox::place_elements() {
  for (std::size_t i = 0; i < m_markup.Objs.size() && i < m_plan.elements.size(); ++i) {
    host::Widget* w = m_markup.Objs[i].Control;
    const std::optional<PlanRect>& r = m_plan.elements[i];
    if (!w || !r) continue;
    Trap t{kObject, Kind::Form, "ObjectAdd"};
    t([&] {
      w->Move(r->left, r->top);
      w->SetVisible(true);
    });
  }
}

// ---------------------------------------------------------------- elements and counters

host::Widget* frmBox::ObjectAdd(const BoxElement& rec) {
  Trap t{kObject, Kind::Form, "ObjectAdd"};
  host::Widget* made = nullptr;
  t([&] {
    const ElementKindRow* row = element_kind_row(rec.Kind);
    if (!row) return;
    host::ControlArray<host::UserControl>& array = m_element_arrays[element_kind_index(rec.Kind)];
    host::UserControl& control = array.Load(array.UBound() + 1);
    row->set_up(control, rec, *this);
    made = &control;
    m_elements.push_back({row, &control});
  });
  return made;
}

host::Timer* frmBox::ObjectAdd(const BoxTimer& rec) {
  Trap t{kObject, Kind::Form, "ObjectAdd"};
  host::Timer* timer = nullptr;
  t([&] {
    int k = int(m_markup.Timers.size()) - 1;
    timer = k == 0 ? m_timer0 : &Timer1.Load(k);
    timer->Tick = [this](int index) { Timer1_Timer(index); };
  });
  t([&] {
    double interval = std::fabs(rec.Interval);
    if (interval > 65535) raise(err::InvalidPropertyValue);
    timer->SetInterval(round_half_even(interval));
    timer->SetTimerEnabled(rec.step_valid);
  });
  return timer;
}

void frmBox::Timer1_Timer(int index) {
  const Running running{*this};
  Trap t{kObject, Kind::Form, "Timer1_Timer"};
  t([&] {
    if (index < 0 || std::size_t(index) >= m_markup.Timers.size()) return;
    BoxTimer& rec = m_markup.Timers[std::size_t(index)];
    rec.Value = rec.Value + rec.Step;
    const std::string name = rec.Name;
    const double value = rec.Value;
    follow_counter(m_markup, name, value);
    // Without an owner control the event has nobody to reach; the step goes on.
    if (m_owner) m_owner->RaiseTimerEvent(name, value);
  });
  if (!t) return;
  t([&] { host::host().DoEvents(); });
  t([&] { recompose_soon(); });
}

namespace {
// The tags of a message as written, in order.
std::vector<std::string> tags_of(const MarkupText& text) {
  std::vector<std::string> out;
  for (std::size_t pos = 0; pos < text.size();) {
    const MarkupItem item = text.next_item(pos);
    if (item.length == 0) break;
    if (item.kind == ItemKind::ElementTag || item.kind == ItemKind::CounterTag)
      out.push_back(text.utf8(item.start, item.length));
    pos = item.start + item.length;
  }
  return out;
}
}  // namespace

bool frmBox::ReplaceText(const std::string& text, std::vector<FaceSpan> faces) {
  if (!Activated || !loaded() || m_composing) return false;
  MarkupText scan(text);
  if (!m_plain && tags_of(scan) != tags_of(m_scan)) return false;
  m_text = text;
  m_scan = std::move(scan);
  m_faces = std::move(faces);
  m_kept_width = float(client_width());
  // The window takes its new size first: the text is painted onto a surface that holds it.
  Trap t{kObject, Kind::Form, "ReplaceText"};
  t([&] { lay_out(); });
  t([&] {
    SetWindowWidth(float(m_plan.client_width));
    SetWindowHeight(float(m_plan.client_height));
  });
  Form_Activate();
  t([&] { place_elements(); });
  t([&] { set_up_scrolling(); });
  t([&] { place_buttons(); });
  return true;
}

bool frmBox::SetValue(const std::string& name, const std::string& value) {
  for (const BoxElement& rec : m_markup.Objs) {
    const ElementKindRow* row = element_kind_row(rec.Kind);
    if (rec.Control && row && rec.Name == name) return row->set_from_text(*rec.Control, value);
  }
  return false;
}

// Every counter due in one loop round steps first; the box is then composed once with all the
// new values, not once per counter (a thousand 1 ms counters would compose it a thousand times
// a round).
void frmBox::recompose_soon() {
  if (m_recompose_posted || !Activated || !loaded()) return;
  m_recompose_posted = true;
  const host::Handle self = hWnd();
  host::host().after_ticks([self] {
    auto* box = dynamic_cast<frmBox*>(host::host().widget(self));
    if (!box) return;
    box->m_recompose_posted = false;
    Trap t{kObject, Kind::Form, "Timer1_Timer"};
    t([&] {
      if (box->Activated && box->loaded() && !box->redraw_counters()) box->Form_Activate();
    });
  });
}

// A counter whose new value is as wide as the old one is redrawn alone: nothing else of the box
// moves, so a step costs the counter's few characters, not the whole text composed again, and
// only their rectangles go to the screen. False when a counter changed its width: the box is
// then composed anew.
bool frmBox::redraw_counters() {
  if (m_composing) return false;
  Surface& s = surface();
  std::vector<std::pair<TextRun*, std::u32string>> changed;
  for (TextRun& run : m_plan.runs) {
    if (run.counter < 0 || std::size_t(run.counter) >= m_markup.Timers.size()) continue;
    std::u32string shown = utf8::decode(counter_text(m_markup.Timers[std::size_t(run.counter)]));
    if (shown == run.text) continue;
    if (s.TextWidth(utf8::encode(shown)) != run.width) return false;
    changed.emplace_back(&run, std::move(shown));
  }
  std::vector<Rect> areas;
  for (auto& [run, shown] : changed) {
    const int left = int(std::floor(run->x)), top = int(std::floor(run->y));
    const Rect cleared{left, top, int(std::ceil(run->x + run->width)), top + int(m_height_a)};
    s.fill_rect(cleared, s.BackColor());
    s.CurrentX = run->x;
    s.CurrentY = run->y;
    s.Print(utf8::encode(shown));
    run->text = std::move(shown);
    // Glyphs may reach a little past their advance and the line: those pixels go along.
    areas.push_back({cleared.left - kRunSlack, cleared.top - kRunSlack, cleared.right + kRunSlack,
                     cleared.bottom + kRunSlack});
  }
  if (!areas.empty()) invalidate_areas(areas);
  return true;
}

// ---------------------------------------------------------------- buttons and size

std::int32_t frmBox::effective_buttons() const {
  // A button set outside the six is shown as a single OK button.
  return m_buttons >= 0 && m_buttons <= 5 ? m_buttons : 0;
}

int frmBox::shown_buttons() const { return kShownButtons[effective_buttons()]; }

void frmBox::setup_buttons() {
  const int shown = shown_buttons();
  for (int i = 0; i < 3; ++i) m_cb[i]->SetVisible(i < shown);
  Trap::ignore([&] {
    int w = int(surface().TextWidth(kButtonSizeSample)) + kButtonAllowanceW;
    int h = int(surface().TextHeight(kButtonSizeSample)) + kButtonAllowanceH;
    // Own captions longer than the sample widen all buttons alike: the plan knows by how much.
    if (!m_captions.empty() && !m_plan.buttons.empty()) w = int(m_plan.buttons[0].width);
    for (ctlButton* b : m_cb) b->Move(b->Left(), b->Top(), float(w), float(h));
  });
  Trap::ignore([&] {
    for (ctlButton* b : m_cb) {
      b->SetFont(Font());
      b->SetColorStyle(ColorStyle);
      b->SetForeColor(ForeColor());
      b->SetCornerColor(BackColor());
    }
  });
  for (ctlButton* b : m_cb) {
    b->SetDefault(false);
    b->SetCancel(false);
  }
  const std::int32_t set = effective_buttons();
  for (int i = 0; i < shown; ++i) m_cb[i]->SetCaption(caption_of(i + 1));
  if (int d = pick_button(set, m_default)) m_cb[d - 1]->SetDefault(true);
  if (int e = pick_button(set, m_escape)) m_cb[e - 1]->SetCancel(true);
}

std::string frmBox::caption_of(int position) const {
  const std::size_t i = std::size_t(position - 1);
  if (i < m_captions.size() && !m_captions[i].empty()) return m_captions[i];
  return kButtonSets[effective_buttons()][i].caption;
}

void frmBox::place_buttons() {
  host::host().DoEvents();
  if (!loaded()) return;
  for (std::size_t i = 0; i < m_plan.buttons.size() && i < 3; ++i) {
    const PlanRect& r = m_plan.buttons[i];
    m_cb[i]->Move(r.left, r.top);
  }
}

void frmBox::focus_default_button() {
  for (ctlButton* b : m_cb) {
    if (b->Default()) {
      if (b->accepts_focus()) b->SetFocus();
      return;
    }
  }
}

// ---------------------------------------------------------------- scrolling

// The band below the view covers elements scrolled under the buttons (which stand above it),
// so the message shows only in its view; the scroll bar stands above both.
void frmBox::set_up_scrolling() {
  if (!m_plan.scroll_bar) return;
  const PlanRect& bar = *m_plan.scroll_bar;
  make_scroll_widgets();
  m_band->SetBackColor(BackColor());
  m_band->set_rect({0, int(m_plan.view_height), client_width(), client_height()});
  m_band->SetVisible(true);
  m_scroll_bar->set_rect({int(bar.left), int(bar.top), int(bar.right()), int(bar.bottom())});
  const int line = std::max(1, int(m_height_a));
  m_scroll_bar->SetRange(int(m_plan.scroll_range), std::max(line, int(m_plan.view_height) - line),
                         line);
  m_scroll_bar->SetVisible(true);
  m_band->ZOrder(0);
  for (ctlButton* b : m_cb) b->ZOrder(0);
  m_scroll_bar->ZOrder(0);
}

// The terminal makes them too when only its view scrolls (then they take no room).
void frmBox::make_scroll_widgets() {
  if (m_band) return;
  m_band = &add(std::make_unique<host::PictureBox>());
  m_band->Name = "ButtonBand";
  m_band->SetVisible(false);
  m_scroll_bar = &add(std::make_unique<ctlScrollBar>());
  m_scroll_bar->Name = "MessageScroll";
  m_scroll_bar->set_rect({0, 0, 0, 0});
  m_scroll_bar->Change = [this](int position) { scroll_to(position); };
}

// Elements move with the view by the change; text, icon and counters are painted anew.
void frmBox::scroll_to(int position) {
  const int delta = position - m_scroll;
  if (delta == 0) return;
  m_scroll = position;
  for (const BoxElement& e : m_markup.Objs)
    if (e.Control) e.Control->Move(e.Control->Left(), e.Control->Top() - float(delta));
  if (Activated && loaded()) Form_Activate();
}

bool frmBox::form_key(int vkey, int shift) {
  if (host::on_terminal()) return cell_scroll_key(vkey);
  if (!m_scroll_bar || (vkey != host::vk::Prior && vkey != host::vk::Next)) return false;
  m_scroll_bar->on_key_down(vkey, shift);
  return true;
}

bool frmBox::on_mouse_wheel(int steps) {
  return m_scroll_bar && m_scroll_bar->on_mouse_wheel(steps);
}

// The terminal's view moves by its own lines: a page is the view less one line; Up, Down,
// Home and End while the scroll mark has the focus.
bool frmBox::cell_scroll_key(int vkey) {
  if (m_cell_range <= 0) return false;
  const int page = std::max(1, m_cell_view - 1);
  const bool on_mark = m_scroll_bar && focused() == m_scroll_bar;
  int to = m_cell_scroll;
  if (vkey == host::vk::Prior) to -= page;
  else if (vkey == host::vk::Next) to += page;
  else if (on_mark && vkey == host::vk::Up) --to;
  else if (on_mark && vkey == host::vk::Down) ++to;
  else if (on_mark && vkey == host::vk::Home) to = 0;
  else if (on_mark && vkey == host::vk::End) to = m_cell_range;
  else return false;
  m_cell_scroll = std::clamp(to, 0, m_cell_range);
  invalidate();
  return true;
}

void frmBox::focus_moved(host::Widget* now) {
  if (FocusMoved && now && loaded()) FocusMoved();
  if (!m_scroll_bar || !now || !Activated) return;
  host::Widget* w = now;
  while (w->Parent() && w->Parent() != this) w = w->Parent();
  if (w == m_scroll_bar || w == m_band || std::ranges::find(m_cb, w) != std::end(m_cb)) return;
  if (host::on_terminal()) {
    for (std::size_t i = 0; i < m_markup.Objs.size() && i < m_cell_elements.size(); ++i)
      if (m_markup.Objs[i].Control == w && m_cell_elements[i]) {
        const int top = int(m_cell_elements[i]->top);
        if (top < m_cell_scroll) m_cell_scroll = top;
        else if (top >= m_cell_scroll + m_cell_view) m_cell_scroll = top - m_cell_view + 1;
        invalidate();
      }
    return;
  }
  const Rect r = w->rect();
  const int view = int(m_plan.view_height);
  if (r.top < 0) m_scroll_bar->SetValue(m_scroll + r.top - Margin / 2);
  else if (r.bottom > view) m_scroll_bar->SetValue(m_scroll + r.bottom - view + Margin / 2);
}

// Without a choice the default button keeps the focus it got by the composition's rule.
void frmBox::focus_chosen_control() {
  if (m_focus_choice.empty() || m_focus_choice == "default") return;
  const bool first_field = m_focus_choice == "first-field";
  for (const BoxElement& e : m_markup.Objs) {
    if (!e.Control || !e.Control->Visible()) continue;
    if (first_field ? e.Kind != ElementKind::Text : e.Name != m_focus_choice) continue;
    // A text field takes the focus in its inner text box.
    host::Widget* target = e.Control;
    if (auto* field = dynamic_cast<ctlText*>(target)) target = &field->Text1;
    if (!target->accepts_focus() || !target->effectively_enabled()) continue;
    target->SetFocus();
    return;
  }
}

void frmBox::centre() {
  // The screen that holds the pointer, or the parent window the box belongs to.
  const Rect area = host::host().centring_area(*this);
  const ScreenPoint at =
      centred_on_screen(area.width(), area.height(), int(FormWidth()) / TwipsPerPixel,
                        int(FormHeight()) / TwipsPerPixel);
  SetFormLeft(float((area.left + at.x) * TwipsPerPixel));
  SetFormTop(float((area.top + at.y) * TwipsPerPixel));
}

void frmBox::play_box_sound() {
  if (!PlaySound) return;
  if (FileExists(Sound)) {
    PlayMusic(Sound);
    return;
  }
  // The sound resources are numbered icon + 1.
  if (!m_own_picture && icon_has_sound(m_icon_id)) PlayResSound(m_icon_id + 1);
}

// A first pass that failed must still leave a box the user can see and close: it gets its
// buttons (an OK button at least), a size that holds them, and its place in the middle.
void frmBox::rescue_layout() {
  Trap::ignore([&] {
    if (!m_cb[0]->Visible()) setup_buttons();
  });
  Trap::ignore([&] {
    ButtonRowRequest row;
    row.shown = shown_buttons();
    row.button_width = m_cb[0]->Width();
    row.button_height = m_cb[0]->Height();
    row.top = std::max(m_plan.button_top, float(kIconBand));
    row.client_width =
        std::max(m_plan.widest + float(Margin), 3 * m_cb[0]->Width() + 4 * kButtonGap);
    row.client_height = m_cb[0]->Height() + row.top + float(Margin);
    const ButtonRow placed = place_button_row(row, Spacing{});
    m_plan.buttons = placed.buttons;
    m_plan.button_top = placed.top;
    SetWindowWidth(float(placed.client_width));
    SetWindowHeight(float(placed.client_height));
    place_buttons();
  });
  Trap::ignore([&] { focus_default_button(); });
  Trap::ignore([&] { centre(); });
  Trap::ignore([&] { box_state().size_value_lists(); });
  Activated = true;
}

}  // namespace vl

namespace vl {

namespace {
// An element as the message reads it: what it is and its state, in the user's language, as a
// screen reader speaks a control ("check box, not checked", "radio button, selected", "text
// field, Anna", "list, Rot"); a password as its bullets, a bar as its percentage. A kind without
// words of its own reads as its value.
std::string element_reading(const BoxElement& rec) {
  const ElementKindRow* row = element_kind_row(rec.Kind);
  if (!row || !rec.Control) return {};
  const std::string value = row->reading ? row->reading(*rec.Control)
                                         : ElementValue{{}, row->value(*rec.Control)}.as_text();
  const ElementValue::Variant v = row->value(*rec.Control);
  switch (rec.Kind) {
    case ElementKind::Check: {
      const auto* n = std::get_if<std::int32_t>(&v);
      const Spoken state = !n || *n == 0 ? Spoken::NotChecked
                           : *n == 1     ? Spoken::Checked
                                         : Spoken::PartlyChecked;
      return spoken_element(Spoken::CheckBox, spoken(state));
    }
    case ElementKind::Option: {
      const auto* on = std::get_if<bool>(&v);
      return spoken_element(Spoken::RadioButton,
                            spoken(on && *on ? Spoken::Selected : Spoken::NotSelected));
    }
    case ElementKind::Text:
      return spoken_element(Spoken::TextField, value.empty() ? spoken(Spoken::Empty) : value);
    case ElementKind::Password:
      return spoken_element(Spoken::PasswordField, value.empty() ? spoken(Spoken::Empty) : value);
    case ElementKind::Progress: return spoken_element(Spoken::ProgressBar, value);
    case ElementKind::Slider: return spoken_element(Spoken::Slider, value);
    case ElementKind::List:
    case ElementKind::Combo: {
      // The chosen rows' texts, as the control reads them itself.
      host::AccessibleInfo info;
      rec.Control->describe(info);
      return spoken_element(rec.Kind == ElementKind::List ? Spoken::List : Spoken::ComboBox,
                            info.text.empty() ? spoken(Spoken::Empty) : info.text);
    }
    default: return value;
  }
}
}  // namespace

host::AccessibleImage frmBox::accessible_image() const {
  host::AccessibleImage m;
  const int index = m_own_picture ? 0 : builtin_picture_index(m_icon_id);
  if (!Activated || (!index && !(m_own_picture && m_image))) return m;
  constexpr Spoken kNames[] = {Spoken::IconCritical, Spoken::IconQuestion, Spoken::IconExclamation,
                               Spoken::IconInformation};
  m.present = true;
  if (index) m.name = spoken(kNames[index - 1]);
  m.x = Margin;
  m.y = Margin - m_scroll;
  m.width = m.height = kBoxIconSize;
  return m;
}

host::AccessibleMessage frmBox::accessible_message() const {
  host::AccessibleMessage m;
  if (!Activated) return m;
  m.present = true;
  m.live = !m_markup.Timers.empty();
  // A countdown's last ten steps are each told: the seconds left matter then.
  for (const BoxTimer& c : m_markup.Timers)
    if (c.step_valid && c.Interval > 0 && c.Step < 0 && c.Value >= 0 && c.Value <= -10 * c.Step)
      m.final_steps = true;
  std::size_t pos = 0, element = 0, counter = 0;
  while (pos < m_scan.size()) {
    const MarkupItem item = m_scan.next_item(pos);
    if (item.length == 0) break;
    switch (item.kind) {
      case ItemKind::ElementTag:
        if (element < m_markup.Objs.size()) m.text += element_reading(m_markup.Objs[element++]);
        break;
      case ItemKind::CounterTag:
        if (counter < m_markup.Timers.size()) m.text += counter_text(m_markup.Timers[counter++]);
        break;
      case ItemKind::LineBreak: m.text += '\n'; break;
      case ItemKind::Character: m.text += m_scan.utf8(item.start, item.length); break;
    }
    pos = item.start + item.length;
  }
  float left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  for (const TextRun& run : m_plan.runs) {
    const float h = m_height_a;
    if (!any) left = run.x, top = run.y, right = run.x + run.width, bottom = run.y + h;
    any = true;
    left = std::min(left, run.x), top = std::min(top, run.y);
    right = std::max(right, run.x + run.width), bottom = std::max(bottom, run.y + h);
  }
  m.x = int(left), m.y = int(top), m.width = int(right - left), m.height = int(bottom - top);
  return m;
}

}  // namespace vl

namespace vl {

namespace {
std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
}  // namespace

// The elements have no captions of their own: the message's words beside them are. A screen
// reader names a check box or option button by the words that follow it up to the next tag or
// line break ("<Obj Option ...> eins"), a text field by the words before it since the last tag
// or line break ("Name: <Obj Text ...>"); an element with no words there keeps its element name.
void frmBox::name_elements() {
  std::string run;                  // the words since the last tag or line break
  host::Widget* waiting = nullptr;  // the check box or option button that wants the next words
  auto end_run = [&] {
    if (waiting && !trimmed(run).empty()) waiting->AccessibleName = trimmed(run);
    waiting = nullptr;
  };
  std::size_t pos = 0, element = 0;
  while (pos < m_scan.size()) {
    const MarkupItem item = m_scan.next_item(pos);
    if (item.length == 0) break;
    if (item.kind == ItemKind::Character) {
      run += m_scan.utf8(item.start, item.length);
    } else {
      end_run();
      if (item.kind == ItemKind::ElementTag && element < m_markup.Objs.size()) {
        const BoxElement& e = m_markup.Objs[element++];
        const ElementKindRow* row = element_kind_row(e.Kind);
        if (e.Control && row) {
          host::Widget& named = row->part(*e.Control);
          if (row->caption == ElementCaption::After) waiting = &named;
          else if (!trimmed(run).empty()) named.AccessibleName = trimmed(run);
        }
      }
      run.clear();
    }
    pos = item.start + item.length;
  }
  end_run();
}

}  // namespace vl
