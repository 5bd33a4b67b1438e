// The tag builder dialog: rows by kind, width after the widest hint, centring, and the tag.
#include "designtime/frm_add_control.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "designtime/tag_text.h"
#include "host/host.h"
#include "host/system/numbers.h"
#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::string_view kObject = "frmAddControl";

// Layout in twips, the dialog's scale unit.
constexpr float kRowTop = 120;
constexpr float kRowStep = 480;
constexpr float kCaptionLeft = 120;
constexpr float kFieldLeft = 1440;
constexpr float kFieldWidth = 3015;
constexpr float kFieldHeight = 375;
constexpr float kHintLeft = 4560;
constexpr float kRightMargin = 120;  // client area beyond the widest hint
constexpr float kButtonLeft = 120;
constexpr float kButtonWidth = 1455;
constexpr float kButtonHeight = 375;
constexpr float kApplyTop = 2640;
constexpr float kCancelTop = 3120;
constexpr int kClientHeightPx = 3600 / TwipsPerPixel;
constexpr int kDesignWidthPx = 9000 / TwipsPerPixel;  // until the first activation sets it

constexpr Color kWindowBack = 0x80000005;  // system colour of window backgrounds
constexpr Color kFaceBack = 0x8000000F;    // system colour of button faces

// Caption and hint of each row a kind uses, top to bottom.
struct RowText {
  const char* caption;
  const char* hint;
};
constexpr RowText kCheckRows[] = {{"Name:", "zB. myControl1"}, {"Value:", "0 für aus, 1 für ein"}};
constexpr RowText kTextRows[] = {
    {"Name:", "zB. myText1"},
    {"Value:", "der anzuzeigende Text"},
    {"Width:", "Breite in Pixel, mind. 50, zB. 64"},
    {"Height:", "Höhe in Pixel, 0 für Mindesthöhe"},
    {"Align:", "Ausrichtung; 0 für links, 1 für rechts, 2 für zentriert"},
};
constexpr RowText kTimerRows[] = {
    {"Name:", "zB. myTimer1"},
    {"Start:", "Ausgangswert, zB. 10"},
    {"Interval:", "Intervall, in dem Event ausgeführt wird"},
    {"Event:", "Wert, um den Value im Intervall verändert wird, zB. -1"},
};

struct KindRows {
  const RowText* rows;
  int count;
};
KindRows rows_of(int kind) {
  switch (kind) {
    case tag_kind::Check:
    case tag_kind::Option: return {kCheckRows, 2};
    case tag_kind::Text: return {kTextRows, 5};
    case tag_kind::Timer: return {kTimerRows, 4};
    default: return {nullptr, 0};
  }
}

FontRef dialog_font() { return make_font("Verdana", 9.75); }

[[noreturn]] void out_of_range() { raise(err::SubscriptOutOfRange); }
}  // namespace

frmAddControl::frmAddControl() {
  scale_mode = host::ScaleMode::Twips;
  set_rect({0, 0, kDesignWidthPx, kClientHeightPx});
  create_elements();
}

// The controls in the order of keyboard focus: the entry fields top to bottom, then
// "Übernehmen", then "Abbrechen". Labels take no focus.
void frmAddControl::create_elements() {
  FontRef font = dialog_font();
  SetFont(font);
  SetCaption("Control hinzufügen");
  auto row_label = [&](const char* name, int i, float left) -> host::Label* {
    auto& l = add(std::make_unique<host::Label>());
    l.Name = name;
    l.set_array_index(i);
    l.Font = font;
    l.AutoSize = true;
    l.Move(left, kRowTop + kRowStep * float(i), 0, 0);
    return &l;
  };
  for (int i = 0; i < kRows; ++i) {
    m_lbl[std::size_t(i)] = row_label("lbl", i, kCaptionLeft);
    m_desc[std::size_t(i)] = row_label("desc", i, kHintLeft);
  }
  for (int i = 0; i < kRows; ++i) {
    auto& t = add(std::make_unique<host::TextBox>());
    t.Name = "txt";
    t.set_array_index(i);
    t.Font = font;
    t.Move(kFieldLeft, kRowTop + kRowStep * float(i), kFieldWidth, kFieldHeight);
    m_txt[std::size_t(i)] = &t;
  }
  m_command1 = &add(std::make_unique<host::CommandButton>());
  m_command1->Name = "Command1";
  m_command1->Caption = "Übernehmen";
  m_command1->Font = font;
  m_command1->Move(kButtonLeft, kApplyTop, kButtonWidth, kButtonHeight);
  m_command1->SetDefault(true);
  m_command1->Click = [this] { Command1_Click(); };
  m_command2 = &add(std::make_unique<host::CommandButton>());
  m_command2->Name = "Command2";
  m_command2->Caption = "Abbrechen";
  m_command2->Font = font;
  m_command2->Move(kButtonLeft, kCancelTop, kButtonWidth, kButtonHeight);
  m_command2->SetCancel(true);
  m_command2->Click = [this] { Command2_Click(); };
}

host::Label& frmAddControl::lbl(int i) const {
  if (i < 0 || i >= kRows) out_of_range();
  return *m_lbl[std::size_t(i)];
}
host::TextBox& frmAddControl::txt(int i) const {
  if (i < 0 || i >= kRows) out_of_range();
  return *m_txt[std::size_t(i)];
}
host::Label& frmAddControl::desc(int i) const {
  if (i < 0 || i >= kRows) out_of_range();
  return *m_desc[std::size_t(i)];
}

// TagKind read as a number: a whole number 0 to 3 names a kind; anything else (also a text
// that is no number) is a kind the dialog does not know, for which it enables nothing and
// builds no tag.
int frmAddControl::tag_kind_number() const {
  std::optional<double> n = parse_number(TagKind);
  if (!n || *n != std::floor(*n) || *n < tag_kind::Check || *n > tag_kind::Timer) return -1;
  return int(*n);
}

void frmAddControl::Form_Load() {
  Trap t{kObject, Kind::Form, "Form_Load"};
  t([&] { m_activated = false; });
}

void frmAddControl::Form_Activate() {
  Trap t{kObject, Kind::Form, "Form_Activate"};
  bool first = false;
  t([&] {
    first = !m_activated;
    m_activated = true;
  });
  if (!t || !first) return;
  t([&] { set_up_rows(); });
  t([&] { fit_width_and_centre(); });
  // As the platform does for a new window: the focus starts on the first control that takes it.
  t([&] {
    if (auto order = tab_order(); !order.empty() && !focused()) set_focus_to(order.front());
  });
}

void frmAddControl::set_up_rows() {
  for (int i = 0; i < kRows; ++i) {
    lbl(i).SetEnabled(false);
    txt(i).SetEnabled(false);
    txt(i).BackColor = kFaceBack;
    desc(i).SetEnabled(false);
    lbl(i).SetCaption("");
    desc(i).SetCaption("");
    txt(i).SetText("");
  }
  const KindRows rows = rows_of(tag_kind_number());
  for (int i = 0; i < rows.count; ++i) {
    MakeEnabled(i);
    lbl(i).SetCaption(rows.rows[i].caption);
    desc(i).SetCaption(rows.rows[i].hint);
  }
}

// The client area ends 120 twips to the right of the widest hint; then the dialog is centred
// on the screen.
void frmAddControl::fit_width_and_centre() {
  float widest = 0;
  for (int i = 0; i < kRows; ++i)
    if (desc(i).Width() > widest) widest = desc(i).Width();
  SetFormWidth(FormWidth() - ScaleWidth() + desc(0).Left() + widest + kRightMargin);
  const float screen_w = float(host::host().screen_width() * TwipsPerPixel);
  const float screen_h = float(host::host().screen_height() * TwipsPerPixel);
  SetFormTop((screen_h - FormHeight()) / 2);
  SetFormLeft((screen_w - FormWidth()) / 2);
}

void frmAddControl::MakeEnabled(int i) {
  Trap t{kObject, Kind::Form, "MakeEnabled"};
  t([&] { lbl(i).SetEnabled(true); });
  t([&] {
    txt(i).SetEnabled(true);
    txt(i).BackColor = kWindowBack;
  });
  t([&] { desc(i).SetEnabled(true); });
}

void frmAddControl::Command1_Click() {
  Trap t{kObject, Kind::Form, "Command1_Click"};
  t([&] {
    const int k = tag_kind_number();
    if (k < 0) return;  // a kind the dialog does not know leaves TagText as it was
    std::array<std::string, kRows> fields;
    for (int i = 0; i < kRows; ++i) fields[std::size_t(i)] = txt(i).Text();
    TagText = build_tag(k, fields);
  });
  // After a failure the dialog stays open, so the developer can correct and try again.
  t([&] { Unload(); });
}

void frmAddControl::Command2_Click() {
  Trap t{kObject, Kind::Form, "Command2_Click"};
  t([&] { Unload(); });
}

}  // namespace vl
