// The markup property page: editor, tag insertion, code export and applying.
#include "designtime/syntax_page.h"

#include "designtime/symbols.h"
#include "designtime/tag_text.h"
#include "host/host.h"
#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::string_view kObject = "Syntax";
constexpr std::string_view kLineBreak = "\r\n";
constexpr int kEnter = 13;

// Where each element stands, in twips: left, top, width, height.
struct Place {
  float left, top, width, height;
};
constexpr Place kLabel1 = {120, 120, 5685, 480};
constexpr Place kLabel2 = {120, 840, 540, 240};
constexpr Place kChoose[4] = {
    {5640, 720, 375, 375}, {6120, 720, 375, 375}, {6600, 720, 375, 375}, {7080, 720, 375, 375}};
constexpr Place kTxtText = {120, 1200, 7380, 3570};
constexpr Place kLabel3 = {120, 4920, 6645, 480};
constexpr Place kCommand1 = {3600, 5280, 3855, 375};

// The tooltip of each cmdChoose button, which also captions the dialog it opens.
constexpr const char* kChooseTips[4] = {"CheckBox einfügen", "OptionButton einfügen",
                                        "TextBox einfügen", "Timer einfügen"};

constexpr Color kPageBack = 0x8000000F;  // button face

void place(host::Widget& w, const Place& p) { w.Move(p.left, p.top, p.width, p.height); }
}  // namespace

Syntax::Syntax() {
  m_scale = host::ScaleMode::Twips;
  set_rect({0, 0, int(kWidth) / TwipsPerPixel, int(kHeight) / TwipsPerPixel});
  surface().SetBackColor(kPageBack);
  create_elements();
}

void Syntax::create_elements() {
  FontRef font = make_font("Verdana", 9.75);
  surface().SetFont(font);
  auto label = [&](const char* name, const Place& p, const char* caption) -> host::Label& {
    auto& l = add(std::make_unique<host::Label>());
    l.Name = name;
    l.Font = font;
    l.WordWrap = true;
    l.TabStop = false;
    place(l, p);
    l.SetCaption(caption);
    return l;
  };
  m_label1 =
      &label("Label1", kLabel1,
             "Mit diesem Editor können Sie auf einfachste Weise komplizierteste Codes erzeugen");
  m_label2 = &label("Label2", kLabel2, "Text:");
  for (int i = 0; i < 4; ++i) {
    auto& b = add(std::make_unique<host::CommandButton>());
    b.Name = "cmdChoose";
    b.set_array_index(i);
    b.Font = font;
    b.ToolTipText = kChooseTips[i];
    b.Picture = std::make_shared<Picture>(choose_symbol(i));
    b.DevicePicture = [i](int width, int height) { return choose_symbol_at(i, width, height); };
    place(b, kChoose[i]);
    b.Click = [this, i] { cmdChoose_Click(i); };
    m_choose[std::size_t(i)] = &b;
  }
  m_txt = &add(std::make_unique<host::TextBox>());
  m_txt->Name = "txtText";
  m_txt->Font = font;
  m_txt->MultiLine = true;
  m_txt->ScrollBars = true;
  place(*m_txt, kTxtText);
  m_txt->Change = [this] { txtText_Change(); };
  m_txt->KeyPress = [this](int& ascii) { txtText_KeyPress(ascii); };
  m_label3 = &label(
      "Label3", kLabel3,
      "Achtung: Multiline-Texte können nur im Code zugewiesen werden! (Text wird dabei gelöscht)");
  m_command1 = &add(std::make_unique<host::CommandButton>());
  m_command1->Name = "Command1";
  m_command1->Caption = "Code in Zwischenablage kopieren";
  m_command1->Font = font;
  place(*m_command1, kCommand1);
  m_command1->Click = [this] { Command1_Click(); };
}

host::CommandButton& Syntax::cmdChoose(int index) const {
  if (index < 0 || index > 3) raise(err::SubscriptOutOfRange);
  return *m_choose[std::size_t(index)];
}

void Syntax::SetChanged(bool changed) {
  if (changed == m_changed) return;
  m_changed = changed;
  if (ChangedChanged) ChangedChanged();
}

host::Widget& Syntax::first_selected() const {
  if (SelectedControls.empty() || !SelectedControls.front()) raise(err::SubscriptOutOfRange);
  return *SelectedControls.front();
}

// ---------------------------------------------------------------- handlers

void Syntax::PropertyPage_SelectionChanged() {
  Trap t{kObject, Kind::PropertyPage, "PropertyPage_SelectionChanged"};
  t([&] {
    std::string text = first_selected().get("Text").as_string();
    // Like the platform's text box: assigning the text it already holds is no change.
    if (text != txtText().Text()) txtText().SetText(std::move(text));
  });
}

void Syntax::txtText_Change() {
  Trap t{kObject, Kind::PropertyPage, "txtText_Change"};
  t([&] { SetChanged(true); });
  t([&] { m_code = txtText().Text(); });
}

// Enter puts CR LF in place of the selection. The editor would add a line break of its own
// for the same key, so the page takes the key's character away once it has put its own in:
// one Enter, one line break.
void Syntax::txtText_KeyPress(int& KeyAscii) {
  Trap t{kObject, Kind::PropertyPage, "txtText_KeyPress"};
  t([&] {
    if (KeyAscii != kEnter) return;
    txtText().SetSelText(kLineBreak);
    KeyAscii = 0;
  });
}

void Syntax::cmdChoose_Click(int Index) {
  Trap t{kObject, Kind::PropertyPage, "cmdChoose_Click"};
  t([&] { TagText.clear(); });
  t([&] {
    m_dialog = std::make_unique<frmAddControl>();
    m_dialog->SetCaption(cmdChoose(Index).ToolTipText);
    m_dialog->TagKind = std::to_string(Index);
  });
  t([&] {
    if (!m_dialog) return;
    if (DialogOpening) DialogOpening(*m_dialog);
    m_dialog->Show(true);
  });
  // The dialog is done with, however it closed; a new one is loaded for every tag. A wait
  // that ended with the dialog still open (a headless input script ran out) counts as
  // "Abbrechen".
  t([&] {
    if (m_dialog && m_dialog->loaded()) m_dialog->Unload();
    m_dialog.reset();
  });
  t([&] { txtText().SetFocus(); });
  t([&] { txtText().SetSelText(TagText); });
}

void Syntax::Command1_Click() {
  Trap t{kObject, Kind::PropertyPage, "Command1_Click"};
  t([&] { copy_code_to_clipboard(); });
}

void Syntax::copy_code_to_clipboard() {
  host::host().clipboard_clear();
  host::host().clipboard_set_text(m_code);
}

void Syntax::PropertyPage_ApplyChanges() {
  Trap t{kObject, Kind::PropertyPage, "PropertyPage_ApplyChanges"};
  bool multi_line = false;
  t([&] { multi_line = txtText().Text().find(kLineBreak) != std::string::npos; });
  if (!t) return;
  if (!multi_line) {
    t([&] { first_selected().set("Text", host::Variant(txtText().Text())); });
    return;
  }
  t([&] { first_selected().set("Text", host::Variant("")); });
  t([&] { m_code = generate_code(txtText().Text()); });
  t([&] { copy_code_to_clipboard(); });
}

}  // namespace vl
