// The design-time tools on the headless host: the designer window opened for a stored
// vlMsgInput, its page Syntax and the tag builder dialog, driven by synthetic clicks and
// typing; what lands in the property file and on the clipboard.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "designtime/designer.h"
#include "designtime/frm_add_control.h"
#include "designtime/symbols.h"
#include "designtime/syntax_page.h"
#include "designtime/tag_text.h"
#include "fixtures/temp_folder.h"
#include "host/headless/headless_host.h"
#include "services/error_trap.h"

using namespace vl;
using namespace vl::host;
using Json = nlohmann::json;

namespace {

// Both controls carry a Text, and the first also has a Title and a ColorStyle, so that the apply
// tests can tell a changed Text from damage to its neighbours. Many expectations build on the
// literal "Hallo": a different text here breaks the caret and selection tests.
constexpr const char* kStoredFile = R"({
  "vlMsgInput1": {"Text": "Hallo", "Title": "Frage", "ColorStyle": 2},
  "vlMsgInput2": {"Text": "Zweiter"}
})";

// Each test gets a fresh host and a fresh copy of the stored file. Input is sent through h, while
// page() and editor() reach into the current designer, so they may be called only after open().
class DesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host comes first because h is taken from it. h does not own it and is valid only until
    // TearDown puts nullptr in its place.
    set_host(std::make_unique<HeadlessHost>());
    h = headless();
    SetSilentError(false);
    // TagText is shared by the dialog, the page and the tests. A tag left over from an earlier
    // test would otherwise pass for one built here.
    TagText.clear();
    path = folder.file("form.json");
    test::write_bytes(path, kStoredFile);
  }
  void TearDown() override {
    // The designer must go while the host its window was opened on still exists, so these two
    // lines keep their order.
    designer.reset();
    set_host(nullptr);
  }

  // Opens the designer for the stored control, as `vlmsg design` does, without waiting in it.
  Designer& open(const std::string& control = "vlMsgInput1") {
    // The new designer is built before the assignment destroys the previous one. Tests that open
    // in a loop therefore unload the old one first, so that two windows are not shown at once.
    designer = std::make_unique<Designer>(path, control);
    designer->Show(false);
    return *designer;
  }
  Syntax& page() { return designer->page(); }
  TextBox& editor() { return page().txtText(); }

  // Clicks into the editor behind the end of its last line: the caret goes there.
  void caret_to_end() {
    TextBox& e = editor();
    // The point lies 30 pixels in from the right and bottom edges, still inside the editor but
    // beyond a short text. With a text that fills the editor the click would land in the middle of
    // it.
    h->click(h->to_screen(e, {e.rect().width() - 30, e.rect().height() - 30}));
    h->key(vk::End, shift::Ctrl);  // the editor has no Ctrl+End: End of the last line
  }
  // The click gives the editor the focus, without which the keys would go elsewhere. Ctrl+A then
  // selects the stored text, so the first typed character replaces it.
  void select_all_and_type(const std::string& text) {
    h->click_on(editor());
    h->key('A', shift::Ctrl);
    h->type(text);
  }

  // The file is read again on each call, so the assertions see what was really written and not
  // what the designer holds in memory.
  Json file_json() { return Json::parse(test::read_bytes(path)); }
  // The stored Text of the control; an absent key is the default, the empty text.
  std::string stored_text(const std::string& control = "vlMsgInput1") {
    // A missing control makes at() throw and fails the test, while a missing Text key only gives
    // the empty string. A test expecting "" therefore accepts both a removed key and an empty
    // value.
    Json j = file_json();
    return j.at(control).contains("Text") ? j.at(control).at("Text").get<std::string>()
                                          : std::string();
  }

  test::SettingsSandbox settings;  // no error log of the user's is touched
  test::TempFolder folder;
  std::string path;
  HeadlessHost* h = nullptr;
  std::unique_ptr<Designer> designer;
};

// ---------------------------------------------------------------- the page's elements

TEST_F(DesignTest, PageElementsStandAtTheirPlacesInTwips) {
  open();
  // The numbers are twips, each a multiple of 15 and so a whole pixel. That is why the floats can
  // be compared exactly: 5685 twips are 379 pixels.
  struct Row {
    const char* name;
    Widget* w;
    float left, top, width, height;
  };
  Syntax& p = page();
  const Row rows[] = {
      {"Label1", &p.Label1(), 120, 120, 5685, 480},
      {"Label2", &p.Label2(), 120, 840, 540, 240},
      {"cmdChoose(0)", &p.cmdChoose(0), 5640, 720, 375, 375},
      {"cmdChoose(1)", &p.cmdChoose(1), 6120, 720, 375, 375},
      {"cmdChoose(2)", &p.cmdChoose(2), 6600, 720, 375, 375},
      {"cmdChoose(3)", &p.cmdChoose(3), 7080, 720, 375, 375},
      {"txtText", &p.txtText(), 120, 1200, 7380, 3570},
      {"Label3", &p.Label3(), 120, 4920, 6645, 480},
      {"Command1", &p.Command1(), 3600, 5280, 3855, 375},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.w->Left(), r.left) << r.name << " stands at the wrong left edge";
    EXPECT_EQ(r.w->Top(), r.top) << r.name << " stands at the wrong top edge";
    EXPECT_EQ(r.w->Width(), r.width) << r.name << " has the wrong width";
    EXPECT_EQ(r.w->Height(), r.height) << r.name << " has the wrong height";
  }
  // rect() counts pixels, unlike Left to Height above, and has to be converted: 510 pixels times
  // 15 are 7650 twips.
  EXPECT_EQ(p.rect().width() * TwipsPerPixel, 7650) << "the page is 7650 twips wide";
  EXPECT_EQ(p.rect().height() * TwipsPerPixel, 5790) << "the page is 5790 twips high";
  EXPECT_EQ(p.Caption(), "Syntax");
  EXPECT_TRUE(p.txtText().MultiLine && p.txtText().ScrollBars)
      << "the editor is multi-line with both scroll bars";
  EXPECT_EQ(p.Label1().Caption,
            "Mit diesem Editor können Sie auf einfachste Weise komplizierteste Codes erzeugen");
  EXPECT_EQ(p.Label2().Caption, "Text:");
  EXPECT_EQ(
      p.Label3().Caption,
      "Achtung: Multiline-Texte können nur im Code zugewiesen werden! (Text wird dabei gelöscht)");
  EXPECT_EQ(p.Command1().Caption, "Code in Zwischenablage kopieren");
  EXPECT_EQ(p.Label1().Font->Name, "Verdana");
}

TEST_F(DesignTest, PictureButtonsCarryTooltipsAndSymbolsOfTheirSizes) {
  open();
  struct Row {
    const char* tip;
    int w, h;
  };
  // The rows follow the index of cmdChoose, which is also the kind of tag the button builds.
  const Row rows[] = {{"CheckBox einfügen", 13, 13},
                      {"OptionButton einfügen", 13, 13},
                      {"TextBox einfügen", 17, 17},
                      {"Timer einfügen", 17, 21}};
  for (int i = 0; i < 4; ++i) {
    CommandButton& b = page().cmdChoose(i);
    EXPECT_EQ(b.ToolTipText, rows[i].tip);
    // The picture is dereferenced right below, so a missing one has to end the test here.
    ASSERT_TRUE(b.Picture) << "cmdChoose(" << i << ") shows no picture";
    EXPECT_EQ(b.Picture->Width(), rows[i].w) << b.ToolTipText;
    EXPECT_EQ(b.Picture->Height(), rows[i].h) << b.ToolTipText;
  }
  // The symbol is on screen: the button's centre shows the picture's centre pixel.
  Picture shot = designer->render(false);
  CommandButton& b = page().cmdChoose(2);
  Point c = h->to_screen(b, {b.rect().width() / 2, b.rect().height() / 2});
  // The rendered picture starts at the designer's own corner while the button's centre is in
  // screen coordinates; subtracting this origin brings both together.
  Point o = h->to_screen(*designer, {0, 0});
  // The button is 25 pixels wide and the symbol 17: centred, the symbol starts at 4, and its
  // middle pixel 8 falls on 12, which is also 25 / 2.
  const Picture& sym = *b.Picture;
  EXPECT_EQ(shot.at(c.x - o.x, c.y - o.y), sym.at(sym.Width() / 2, sym.Height() / 2))
      << "the text field symbol is not drawn in the middle of its button";
}

// At a device scale the picture buttons draw their symbols at that size, not enlarged: the
// stopwatch's device pixels are the symbol drawn at twice its size.
TEST_F(DesignTest, AtADeviceScaleThePictureButtonsDrawTheirSymbolsLarger) {
  const DeviceScaleScope two(2);
  open();
  const Picture shot = designer->render_device(false);
  CommandButton& b = page().cmdChoose(3);
  const Point o = h->to_screen(*designer, {0, 0});
  const Point at = h->to_screen(b, {(b.rect().width() - b.Picture->Width()) / 2,
                                    (b.rect().height() - b.Picture->Height()) / 2});
  const Picture want = choose_symbol_at(3, 2 * b.Picture->Width(), 2 * b.Picture->Height());
  const int left = 2 * (at.x - o.x), top = 2 * (at.y - o.y);
  ASSERT_GE(shot.Width(), left + want.Width());
  ASSERT_GE(shot.Height(), top + want.Height());
  int differ = 0;
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x) differ += shot.at(left + x, top + y) != want.at(x, y);
  EXPECT_EQ(differ, 0) << "the stopwatch is not drawn at 34 x 42 device pixels";
}

// ---------------------------------------------------------------- opening and editing

TEST_F(DesignTest, OpeningThePageShowsTheStoredTextAndOffersApply) {
  // The second control is opened by name, so a designer that ignored the name and took the first
  // one would show "Hallo" and fail.
  open("vlMsgInput2");
  EXPECT_EQ(editor().Text(), "Zweiter");
  EXPECT_EQ(page().code_buffer(), "Zweiter")
      << "every change of the editor text goes to the code buffer";
  EXPECT_TRUE(page().Changed()) << "the editor text changed from empty to the stored text";
  EXPECT_TRUE(designer->cmdApply().Enabled()) << "the environment offers Apply for a changed page";
}

TEST_F(DesignTest, ACopyButtonClickPutsThePlainEditorTextOnTheClipboard) {
  open();
  // The old content makes a copy that never happened show up as "vorher" instead of as an empty
  // clipboard.
  h->clipboard_set_text("vorher");
  select_all_and_type("Ein \"neuer\" Text");
  h->click_on(page().Command1());
  // The quotes come back single. They are doubled only in the code that applying a multi-line text
  // generates.
  EXPECT_EQ(h->clipboard_get_text(), "Ein \"neuer\" Text");
  EXPECT_EQ(stored_text(), "Hallo") << "copying does not apply";
}

TEST_F(DesignTest, EnterGivesExactlyOneLineBreakInPlaceOfTheSelection) {
  open();
  caret_to_end();
  h->key(vk::Return);
  h->type("Welt");
  // The break is the pair CR LF, which counts as two characters in SelStart and SelLength.
  EXPECT_EQ(editor().Text(), "Hallo\r\nWelt");
  // A selection is replaced by the line break.
  editor().SetSelStart(1);
  // Start 1 and length 3 cover "all" in "Hallo", so the break ends up between "H" and "o" and the
  // later line stays as it was.
  editor().SetSelLength(3);
  h->key(vk::Return);
  EXPECT_EQ(editor().Text(), "H\r\no\r\nWelt");
}

TEST_F(DesignTest, TheEditorsKeysActAtTheCaretAfterTypingAndTagInsertion) {
  open();
  caret_to_end();
  h->type(" Welt");
  // Each key moves the free end of the selection one letter back from the caret. Typing "Leute"
  // afterwards replaces the four letters selected.
  for (int i = 0; i < 4; ++i) h->key(vk::Left, shift::Shift);
  EXPECT_EQ(editor().SelText(), "Welt")
      << "Shift+Left four times selects the last four letters typed";
  h->type("Leute");
  EXPECT_EQ(editor().Text(), "Hallo Leute");
  // A tag goes in at the caret, and the caret follows it.
  h->script([&] { h->click_on(page().dialog()->Command1()); });
  // The click does not return until the dialog has closed. The step that presses the dialog's
  // button therefore has to be queued beforehand, to run inside the dialog's own loop.
  h->click_on(page().cmdChoose(3));
  const std::string tag = TagText;
  // With an empty tag, tag.size() - 1 below would wrap round and the comparison would say nothing
  // useful.
  ASSERT_FALSE(tag.empty());
  // Backspace takes away just the closing ">" of the tag. This shows that the focus is back in the
  // editor and the caret stands directly behind the tag.
  h->key(vk::Back);
  EXPECT_EQ(editor().Text(), "Hallo Leute" + tag.substr(0, tag.size() - 1));
}

// ---------------------------------------------------------------- applying

TEST_F(DesignTest, ApplyingAOneLineTextStoresItUnchangedAndLeavesTheClipboard) {
  open();
  h->clipboard_set_text("vorher");
  // The text has double quotes, single quotes and angle brackets on one line: none of them may be
  // doubled or escaped on the way into the file.
  select_all_and_type("Sag \"ja\" <Obj Check Name='c1' Value='1'>");
  h->click_on(designer->cmdApply());
  EXPECT_EQ(stored_text(), "Sag \"ja\" <Obj Check Name='c1' Value='1'>");
  EXPECT_EQ(h->clipboard_get_text(), "vorher") << "a one-line text does not touch the clipboard";
  EXPECT_FALSE(page().Changed());
  EXPECT_FALSE(designer->cmdApply().Enabled()) << "after applying there is nothing left to apply";
  Json j = file_json();
  EXPECT_EQ(j["vlMsgInput1"]["Title"], "Frage")
      << "the control's other properties stay in the file";
  EXPECT_EQ(j["vlMsgInput1"]["ColorStyle"], 2);
  EXPECT_EQ(j["vlMsgInput2"]["Text"], "Zweiter") << "the file's other controls stay";
}

TEST_F(DesignTest, ApplyingAMultiLineTextEmptiesTheTextAndPutsCodeOnTheClipboard) {
  open();
  h->clipboard_set_text("vorher");
  select_all_and_type("Sag \"Hallo\"");
  h->key(vk::Return);
  h->type("Welt");
  h->click_on(designer->cmdApply());
  // Each line becomes a quoted literal with its inner quotes doubled, and the lines are joined by
  // vbCrLf and a line continuation. Sag "Hallo" gives "Sag ""Hallo""", whose last three quotes are
  // the doubled inner one and the closing one.
  const std::string code = "\"Sag \"\"Hallo\"\"\" & vbCrLf & _\r\n\"Welt\"";
  EXPECT_EQ(stored_text(), "") << "a multi-line text can only be assigned in code";
  EXPECT_EQ(h->clipboard_get_text(), code);
  EXPECT_EQ(editor().Text(), "Sag \"Hallo\"\r\nWelt") << "the editor keeps the text";
  // The copy button now hands out the generated code, until the next edit.
  h->clipboard_set_text("");
  // The clipboard was emptied just before, so the code found now can only come from this click and
  // not from the earlier Apply.
  h->click_on(page().Command1());
  EXPECT_EQ(h->clipboard_get_text(), code);
  h->click_on(editor());
  // An edit puts the plain editor text back into the code buffer, so the next copy no longer hands
  // out the generated code.
  h->type("!");
  h->click_on(page().Command1());
  EXPECT_EQ(h->clipboard_get_text(), editor().Text());
}

TEST_F(DesignTest, ATextEndingWithALineBreakEndsTheCodeWithTwoQuotes) {
  open();
  caret_to_end();
  h->key(vk::Return);
  h->click_on(designer->cmdApply());
  // "Hallo" and a trailing break make two lines, the second of them empty. The empty line still
  // needs its literal, since the code would otherwise end in a dangling continuation.
  EXPECT_EQ(h->clipboard_get_text(), "\"Hallo\" & vbCrLf & _\r\n\"\"");
}

TEST_F(DesignTest, OkAppliesAndClosesTheTitleBarClosesWithoutApplying) {
  open();
  select_all_and_type("Neu");
  h->click_on(designer->cmdOK());
  EXPECT_FALSE(designer->loaded()) << "OK closes the designer";
  EXPECT_EQ(stored_text(), "Neu");

  // The second round reads the file again and so starts from "Neu", the text that OK has just
  // stored.
  open();
  select_all_and_type("Verworfen");
  designer->request_close();
  EXPECT_FALSE(designer->loaded());
  EXPECT_EQ(stored_text(), "Neu") << "closing from the title bar applies nothing";
}

TEST_F(DesignTest, AFileThatCannotBeWrittenKeepsTheChangesToApply) {
  open();
  select_all_and_type("Neu");
  // The designer has to be open already, as it reads the file when it is built. The file is
  // removed first because a folder cannot be created under a name that is taken.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // the file's place is taken by a folder
  h->click_on(designer->cmdOK());
  EXPECT_TRUE(designer->loaded()) << "OK must not close when the text could not be stored";
  EXPECT_TRUE(page().Changed()) << "the change is still to be applied";
  // The count must hold before element 0 is read.
  ASSERT_EQ(h->message_boxes().size(), 1u) << "the failure is reported once";
  EXPECT_NE(h->message_boxes()[0].text.find("Apply"), std::string::npos)
      << h->message_boxes()[0].text;
}

TEST_F(DesignTest, AStoredFileWithoutTheControlCannotBeOpened) {
  // Both refusals come from the constructor: first a good file without the named control, then a
  // path with no file behind it.
  EXPECT_THROW(Designer(path, "vlMsgInput9"), Failure);
  EXPECT_THROW(Designer(folder.file("missing.json"), ""), Failure);
  // This designer is local and ends with the test body, so it is gone before TearDown removes the
  // host.
  Designer first(path, "");
  EXPECT_EQ(first.control_name(), "vlMsgInput1")
      << "without a name the file's first control is edited";
}

TEST_F(DesignTest, AControlWithoutTextIsReportedByThePage) {
  Form f;
  f.set_rect({0, 0, 600, 450});
  // The page stands on a plain form here, without a designer, so the test can hand it a selection
  // that the designer would not offer.
  Syntax& p = f.add(std::make_unique<Syntax>());
  Label& not_a_box = f.add(std::make_unique<Label>());
  // A Label has a Caption but no Text, so reading the selected control's text has to fail.
  p.SelectedControls = {&not_a_box};
  f.Show();
  p.PropertyPage_SelectionChanged();
  // Exactly one box means that showing the form reports nothing and the failure comes from the
  // selection change alone.
  ASSERT_EQ(h->message_boxes().size(), 1u);
  const std::string& report = h->message_boxes()[0].text;
  EXPECT_NE(report.find("Module: Eigenschaftenseite Syntax"), std::string::npos) << report;
  EXPECT_NE(report.find("/PropertyPage_SelectionChanged"), std::string::npos) << report;
  EXPECT_NE(report.find("Error no.: 438"), std::string::npos) << report;
}

// ---------------------------------------------------------------- inserting tags

struct TagCase {
  // The index passed to cmdChoose.
  int button;
  const char* caption;
  std::vector<const char*> typed;  // one entry per enabled row
  const char* tag;
  // Captions and hints run parallel to typed and need at least as many entries, because the checks
  // index them with every row that typed covers.
  std::vector<const char*> captions;
  std::vector<const char*> hints;
};

// Beyond the plain values, the cases cover a name with a blank, "opt A", and letters outside
// ASCII, "Grüße", which have to pass through typing, tag and file unchanged.
const TagCase kTagCases[] = {
    {0,
     "CheckBox einfügen",
     {"myControl1", "1"},
     "<Obj Check Name='myControl1' Value='1'>",
     {"Name:", "Value:"},
     {"zB. myControl1", "0 für aus, 1 für ein"}},
    {1,
     "OptionButton einfügen",
     {"opt A", "0"},
     "<Obj Option Name='opt A' Value='0'>",
     {"Name:", "Value:"},
     {"zB. myControl1", "0 für aus, 1 für ein"}},
    {2,
     "TextBox einfügen",
     {"t1", "Grüße", "64", "0", "2"},
     "<Obj Text Name='t1' Value='Grüße' Width='64' Height='0' Align='2'>",
     {"Name:", "Value:", "Width:", "Height:", "Align:"},
     {"zB. myText1", "der anzuzeigende Text", "Breite in Pixel, mind. 50, zB. 64",
      "Höhe in Pixel, 0 für Mindesthöhe",
      "Ausrichtung; 0 für links, 1 für rechts, 2 für zentriert"}},
    {3,
     "Timer einfügen",
     {"myTimer1", "10", "1000", "-1"},
     "<Timer Name='myTimer1' Start='10' Interval='1000' Event='-1'>",
     {"Name:", "Start:", "Interval:", "Event:"},
     {"zB. myTimer1", "Ausgangswert, zB. 10", "Intervall, in dem Event ausgeführt wird",
      "Wert, um den Value im Intervall verändert wird, zB. -1"}},
};

// What the dialog looked like while it was open.
struct DialogSeen {
  // Stays false when the scripted look never ran, which tells a dialog that did not open from one
  // with wrong content.
  bool opened = false;
  std::string caption;
  std::vector<bool> enabled;
  std::vector<std::string> captions, hints;
  // The unresolved colour values as set on the fields, not the colours on screen.
  std::vector<Color> field_backs;
  int client_width = 0;
  // These four are twips, whereas client_width is in pixels.
  float left = 0, top = 0, width = 0, height = 0;
};

// Copies everything out, because the dialog no longer exists when the assertions run. It must be
// called from a scripted step while the dialog is open.
DialogSeen look_at(frmAddControl& d) {
  DialogSeen s;
  s.opened = true;
  s.caption = d.Caption();
  for (int i = 0; i < frmAddControl::kRows; ++i) {
    // A row counts as enabled only if its field, its label and its hint all are.
    s.enabled.push_back(d.txt(i).Enabled() && d.lbl(i).Enabled() && d.desc(i).Enabled());
    s.captions.push_back(d.lbl(i).Caption);
    s.hints.push_back(d.desc(i).Caption);
    s.field_backs.push_back(d.txt(i).BackColor);
  }
  s.client_width = d.client_width();
  s.left = d.FormLeft();
  s.top = d.FormTop();
  s.width = d.FormWidth();
  s.height = d.FormHeight();
  return s;
}

TEST_F(DesignTest, EachKindOfTagIsBuiltInTheDialogAndInsertedAtTheCaret) {
  // The same font and size as the dialog's hints, or the measured widths would not match its
  // layout.
  const FontRef verdana = make_font("Verdana", 9.75);
  for (const TagCase& c : kTagCases) {
    SCOPED_TRACE(c.caption);
    // The previous round applied its tag to the file, so each round puts the original back before
    // opening.
    test::write_bytes(path, kStoredFile);
    open();
    caret_to_end();
    DialogSeen seen;
    // The steps are queued now and run later in the dialog's loop. page().dialog() is looked up
    // inside each step because there is no dialog yet.
    h->script([&] { seen = look_at(*page().dialog()); });
    for (std::size_t row = 0; row < c.typed.size(); ++row) {
      // row is captured by value: the loop has ended and its variable is gone by the time the
      // steps run.
      h->script([&, row] { h->click_on(page().dialog()->txt(int(row))); });
      h->script([&, row] { h->type(c.typed[row]); });
    }
    h->script([&] { h->click_on(page().dialog()->Command1()); });
    h->click_on(page().cmdChoose(c.button));

    ASSERT_TRUE(seen.opened) << "the button opened no dialog";
    EXPECT_EQ(page().dialog(), nullptr) << "the dialog is gone once it closed";
    EXPECT_EQ(h->script_left(), 0u);
    EXPECT_EQ(seen.caption, c.caption) << "the dialog carries the button's tooltip as its caption";
    for (int i = 0; i < frmAddControl::kRows; ++i) {
      const bool used = std::size_t(i) < c.typed.size();
      EXPECT_EQ(seen.enabled[std::size_t(i)], used) << "row " << i;
      EXPECT_EQ(seen.captions[std::size_t(i)], used ? c.captions[std::size_t(i)] : "")
          << "row " << i;
      EXPECT_EQ(seen.hints[std::size_t(i)], used ? c.hints[std::size_t(i)] : "") << "row " << i;
      // A usable field keeps the window background and an unused one takes the button face, both
      // given as system colour values.
      EXPECT_EQ(seen.field_backs[std::size_t(i)], used ? 0x80000005u : 0x8000000Fu) << "row " << i;
    }
    // The client area ends 120 twips (8 pixels) right of the widest hint at 4560 twips.
    int widest = 0;
    for (const char* hint : c.hints) widest = std::max(widest, text_width(*verdana, hint));
    // The hint column starts at 4560 / 15 = 304 pixels. A widest hint of 200 pixels would thus
    // give 304 + 200 + 8 = 512.
    EXPECT_EQ(seen.client_width, 4560 / 15 + widest + 8)
        << "the dialog's width does not follow the widest hint";
    // Centred on the 1024 x 768 screen: the margins on either side differ by a pixel at most.
    EXPECT_NEAR(seen.left, 1024 * 15 - seen.left - seen.width, 15)
        << "the dialog is not centred across";
    // The tolerance of 15 twips is one pixel, for heights that do not halve evenly: 301 of 768
    // pixels leave 467, split into 233 and 234.
    EXPECT_NEAR(seen.top, 768 * 15 - seen.top - seen.height, 15)
        << "the dialog is not centred from top to bottom";

    EXPECT_EQ(TagText, c.tag);
    EXPECT_EQ(editor().Text(), std::string("Hallo") + c.tag) << "the tag goes in at the caret";
    EXPECT_EQ(page().code_buffer(), editor().Text());
    EXPECT_TRUE(editor().has_focus()) << "the editor has the focus back";
    h->click_on(designer->cmdApply());
    EXPECT_EQ(stored_text(), std::string("Hallo") + c.tag);
    // Closes this round's window before the next open() builds another designer.
    designer->Unload();
  }
}

TEST_F(DesignTest, TheDialogIsNarrowerForACheckBoxThanForATextField) {
  open();
  std::map<int, int> width;
  for (int kind : {0, 1, 2, 3}) {
    // The width is read in one step and Esc pressed in a later one, since Esc ends the dialog and
    // with it the chance to look.
    h->script([&, kind] { width[kind] = page().dialog()->client_width(); });
    h->script([&] { h->key(vk::Escape); });
    h->click_on(page().cmdChoose(kind));
  }
  EXPECT_LT(width[0], width[2]);
  // The width follows the widest hint only; the differing captions of the two dialogs play no
  // part.
  EXPECT_EQ(width[0], width[1]) << "check box and option button have the same hints";
}

TEST_F(DesignTest, TabGoesThroughTheEnabledFieldsThenTheButtons) {
  open();
  std::vector<std::string> seen;
  // Notes the focused widget by name, with its index if it belongs to a control array, as in
  // "txt0". A dash stands for no focus.
  auto note = [&] {
    Widget* f = page().dialog()->focused();
    seen.push_back(f ? f->Name + (f->in_array() ? std::to_string(f->Index()) : "") : "-");
  };
  h->script(note);
  // Four Tabs lead from txt0 through txt1 and both buttons back to txt0. The disabled rows are
  // passed over, and the order wraps round at the end.
  for (int i = 0; i < 4; ++i)
    h->script([&] {
      h->key(vk::Tab);
      note();
    });
  h->script([&] { h->key(vk::Escape); });
  h->click_on(page().cmdChoose(0));
  EXPECT_EQ(seen, (std::vector<std::string>{"txt0", "txt1", "Command1", "Command2", "txt0"}));
}

TEST_F(DesignTest, EnterInTheDialogAppliesItsDefaultButton) {
  open();
  caret_to_end();
  // Nothing is clicked first: the dialog opens with the focus in its Name field.
  h->script([&] { h->type("c"); });
  h->script([&] { h->key(vk::Return); });
  h->click_on(page().cmdChoose(0));
  EXPECT_EQ(editor().Text(), "Hallo<Obj Check Name='c' Value=''>")
      << "empty fields give empty values";
}

TEST_F(DesignTest, EmptyFieldsOfATextFieldStillGiveAllFiveAttributes) {
  open();
  caret_to_end();
  h->script([&] { h->click_on(page().dialog()->Command1()); });
  h->click_on(page().cmdChoose(2));
  EXPECT_EQ(editor().Text(), "Hallo<Obj Text Name='' Value='' Width='' Height='' Align=''>");
}

// Every way of closing the dialog but "Übernehmen" inserts nothing and removes the selection.
TEST_F(DesignTest, CancellingTheDialogInsertsNothingAndRemovesTheSelection) {
  struct Way {
    const char* name;
    std::function<void(frmAddControl&)> close;
  };
  // Each way gets the dialog handed in when its step runs, as none is open while this table is
  // built.
  const Way ways[] = {
      {"Abbrechen", [&](frmAddControl& d) { h->click_on(d.Command2()); }},
      {"Esc", [&](frmAddControl&) { h->key(vk::Escape); }},
      {"close button", [&](frmAddControl& d) { d.request_close(); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    // The file needs no restoring between rounds, because nothing is applied here.
    open();
    editor().SetFocus();
    editor().SetSelStart(1);
    editor().SetSelLength(3);  // "all"
    // Something is typed before cancelling, so the test shows that filled fields are dropped too.
    h->script([&] { h->type("verworfen"); });
    h->script([&] { w.close(*page().dialog()); });
    h->click_on(page().cmdChoose(3));
    EXPECT_EQ(TagText, "");
    // "Hallo" loses the selected "all" to an empty tag, and "Ho" is left.
    EXPECT_EQ(editor().Text(), "Ho");
    EXPECT_EQ(page().dialog(), nullptr);
    designer->Unload();
  }
}

// ---------------------------------------------------------------- the dialog alone

TEST_F(DesignTest, ADialogOfAnUnknownKindEnablesNothingAndLeavesTagText) {
  frmAddControl d;
  d.TagKind = "7";
  // Set before Show, so the check below covers both opening the dialog and pressing its button.
  TagText = "vorher";
  d.Show();
  for (int i = 0; i < frmAddControl::kRows; ++i) {
    EXPECT_FALSE(d.txt(i).Enabled()) << "row " << i;
    EXPECT_EQ(d.lbl(i).Caption, "") << "row " << i;
  }
  // With no hint the widest width is 0, which leaves 304 + 8 = 312 pixels.
  EXPECT_EQ(d.client_width(), 4560 / 15 + 8)
      << "no hint: the client area ends 120 twips after the hint column";
  h->click_on(d.Command1());
  EXPECT_EQ(TagText, "vorher");
  EXPECT_FALSE(d.loaded()) << "Übernehmen closes the dialog also for an unknown kind";
}

TEST_F(DesignTest, ALaterActivationOfTheDialogChangesNothing) {
  frmAddControl d;
  d.TagKind = "1";
  d.Show();
  h->type("name");
  const int width = d.client_width();
  // Another form has to take the activation first, or activating the dialog again would be no
  // change.
  Form other;
  other.Show();
  h->activate(&d);
  EXPECT_EQ(d.txt(0).Text(), "name") << "the fields keep what was typed";
  EXPECT_EQ(d.client_width(), width);
}

TEST_F(DesignTest, DisabledRowsShowTheButtonFaceOnScreen) {
  frmAddControl d;
  d.TagKind = "0";
  d.Show();
  Picture shot = d.render(false);
  // The fields are left empty, so the pixel in a field's middle is its background and not part of
  // a letter.
  auto centre = [&](int row) {
    const Rect& r = d.txt(row).rect();
    return shot.at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  // Kind 0 uses two rows, so row 1 is the last enabled one and row 2 the first disabled one.
  // resolve_color turns the system colour values into the colours a picture holds.
  EXPECT_EQ(centre(1), resolve_color(0x80000005)) << "an enabled field shows the window background";
  EXPECT_EQ(centre(2), resolve_color(0x8000000F)) << "a disabled field shows the button face";
}

}  // namespace
