// The message box end to end: a host shows boxes through the public API while a script
// drives the headless screen as a user would, and reads back what the user did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/headless/headless_host.h"
#include "host/system/property_bag.h"
#include "msgbox/builtin_sounds.h"
#include "msgbox/frm_box.h"
#include "msgbox/icon_figures.h"
#include "msgbox/library_state.h"
#include "msgbox/vl_msg_input.h"
#include "services/error_trap.h"
#include "support/box_fixture.h"
#include "vorlane/msg_input.h"

using namespace vl;
using namespace vorlane;
using vl::host::HeadlessHost;

namespace {

// Queues what the user does and then calls Show, which runs the actions in order while it waits.
// One of the queued actions has to end a modal box, by a key, a click or FinishBox.
class MsgBoxTest : public BoxFixture {
 protected:
  // Queues a user action for the time the box is open.
  void then(std::function<void(frmBox&)> action) {
    // The open box is looked up when the action runs, not when it is queued, because Show has not
    // made it yet at that time. The action is captured by value since it outlives this call.
    h->script([this, action] {
      frmBox* b = open_box();
      ASSERT_NE(b, nullptr) << "the box should be open";
      action(*b);
    });
  }
  void press_key(int vkey, int mods = 0) {
    then([this, vkey, mods](frmBox&) { h->key(vkey, mods); });
  }
  // Takes a function that picks the widget instead of the widget itself: the buttons exist only
  // once Show has built the box.
  void click(std::function<vl::host::Widget&(frmBox&)> target) {
    then([this, target](frmBox& b) { h->click_on(target(b)); });
  }
};

// Reads layout facts while the box is open.
struct Probe {
  BoxLayout layout;
  Rect buttons[3];
  bool shown[3] = {};
  std::string captions[3];
  bool is_default[3] = {};
  bool is_cancel[3] = {};
  void read(frmBox& b) {
    layout = b.layout();
    for (int i = 0; i < 3; ++i) {
      // Buttons are numbered from 1 in the box and from 0 in these arrays. Hidden buttons are read
      // too, so look at shown before using a position.
      buttons[i] = b.button(i + 1).rect();
      shown[i] = b.button(i + 1).Visible();
      captions[i] = b.button(i + 1).Caption();
      is_default[i] = b.button(i + 1).Default();
      is_cancel[i] = b.button(i + 1).Cancel();
    }
  }
};

TEST_F(MsgBoxTest, OneLineMessageStandsOnTheIconBand) {
  Probe p;
  then([&](frmBox& b) { p.read(b); });
  press_key(vl::host::vk::Return);
  ctl->Show({.sText = "Hallo Welt", .sTitle = "Titel"});
  // The width comes from the caption "Wiederholen" for every button, whatever its own caption; the
  // single button here says something else and still has it.
  const int bw = text_width(*make_font("Tahoma", 8.25), "Wiederholen") + 12;
  const int bh = text_height(*make_font("Tahoma", 8.25)) + 9;
  EXPECT_EQ(p.buttons[0].top, 56) << "the button row of a one-line message stands at 56";
  EXPECT_EQ(p.buttons[0].width(), bw) << "buttons are as wide as \"Wiederholen\" plus 12";
  EXPECT_EQ(p.buttons[0].height(), bh);
  // The 68 is made up of the 56 pixels above the button and 12 below it.
  EXPECT_EQ(p.layout.client_height, bh + 68);
  EXPECT_EQ(p.buttons[0].left, (p.layout.client_width - bw) / 2) << "a single button is centred";
  EXPECT_EQ(p.layout.text_left, 12.f) << "without an icon the text starts at the margin";
}

TEST_F(MsgBoxTest, EmptyMessageIsAsWideAsItsButtonPlusEight) {
  Probe p;
  then([&](frmBox& b) { p.read(b); });
  press_key(vl::host::vk::Return);
  ctl->Show({.sText = ""});
  // The button decides the width when there is no text: 4 pixels stay free on each side of it.
  EXPECT_EQ(p.layout.client_width, p.buttons[0].width() + 8);
  EXPECT_EQ(p.buttons[0].left, 4);
}

TEST_F(MsgBoxTest, ThreeButtonsInAWideBoxStartAtAThirdOfTheWidth) {
  Probe p;
  then([&](frmBox& b) { p.read(b); });
  press_key(vl::host::vk::Escape);
  // Wide enough that the text, not the row of buttons, sets the width of the box.
  std::string wide(120, 'W');
  ctl->Show({.sText = wide, .eButtons = cMIYesNoCancel, .eButtonEsc = cMIEscThird});
  const int cw = p.layout.client_width;
  const int bw = p.buttons[0].width();
  // The first button ends 4 pixels before a third of the width. The sum is done in float and cut
  // at the end: for a width of 1000 and buttons of 80 it is 333.33 - 4 - 80 = 249.33, so 249, and
  // the others follow at 337 and 425. Whole-number steps on the way could differ by a pixel.
  EXPECT_EQ(p.buttons[0].left, int(float(cw) / 3 - 4 - float(bw)));
  EXPECT_EQ(p.buttons[1].left, p.buttons[0].left + bw + 8);
  EXPECT_EQ(p.buttons[2].left, p.buttons[1].left + bw + 8);
}

TEST_F(MsgBoxTest, LinesBreakAtCrLfAndAnEmptyLineAdvancesOneTextHeight) {
  Probe one, three;
  then([&](frmBox& b) { one.read(b); });
  press_key(vl::host::vk::Return);
  ctl->Show({.sText = "a"});
  then([&](frmBox& b) { three.read(b); });
  press_key(vl::host::vk::Return);
  ctl->Show({.sText = "a\r\n\r\nb\r\nc"});
  const int th = text_height(*make_font("Tahoma", 8.25));
  // Four lines: the button row is the top of the last line plus a text height plus the margin.
  EXPECT_EQ(three.buttons[0].top, 12 + 3 * th + th + 12);
  // The same sum for one line, 12 + text height + 12, would be far less than 56 in this small
  // font. The button row does not rise above 56, so short messages do not follow the formula.
  EXPECT_EQ(one.buttons[0].top, 56);
}

// One button set with its default and escape choices, and the result each key must give.
struct KeyCase {
  std::int32_t set, def, esc;
  std::int32_t enter_result, esc_result;  // 0: the key does nothing (the box stays open)
};

class ButtonSetTest : public MsgBoxTest, public ::testing::WithParamInterface<KeyCase> {};

// Shows the same box twice, once closed by Enter and once by Esc, since one key already ends a
// box.
TEST_P(ButtonSetTest, EnterAndEscGiveTheResultsOfTheTables) {
  const KeyCase c = GetParam();
  press_key(vl::host::vk::Return);
  // A key without effect leaves the box open and Show waiting, so a second queued action ends it.
  // FinishBox sets no result, which makes Show return 0.
  if (c.enter_result == 0) then([](frmBox& b) { b.FinishBox(); });
  std::int32_t r =
      ctl->Show({.sText = "x", .eButtons = c.set, .eButtonDef = c.def, .eButtonEsc = c.esc});
  EXPECT_EQ(r, c.enter_result) << "Enter in button set " << c.set << " with default " << c.def;
  press_key(vl::host::vk::Escape);
  if (c.esc_result == 0) then([](frmBox& b) { b.FinishBox(); });
  // Clears the result of the first box, so that a 0 expected from Esc cannot be met or spoilt by
  // what Enter left behind.
  box_state().BoxResult = 0;
  r = ctl->Show({.sText = "x", .eButtons = c.set, .eButtonDef = c.def, .eButtonEsc = c.esc});
  EXPECT_EQ(r, c.esc_result) << "Esc in button set " << c.set << " with escape " << c.esc;
}

// Besides the plain pairs the table holds the choices that do not fit. A default or escape button
// the set lacks falls back to the first one: the third of Yes/No gives Yes, and default 7 gives
// Retry. The unknown set 9 behaves as OK alone. With escape value 1 in the Yes/No/Cancel set, Esc
// does nothing.
INSTANTIATE_TEST_SUITE_P(
    Tables, ButtonSetTest,
    ::testing::Values(KeyCase{cMIOKOnly, cMIDefFirst, cMIEscFirst, cMIOK, cMIOK},
                      KeyCase{cMIOKOnly, cMIDefThird, cMIEscSecond, cMIOK, cMIOK},
                      KeyCase{cMIOKCancel, cMIDefFirst, cMIEscFirst, cMIOK, cMIOK},
                      KeyCase{cMIOKCancel, cMIDefSecond, cMIEscSecond, cMICancel, cMICancel},
                      KeyCase{cMIYesNoCancel, cMIDefThird, 1, cMICancel, 0},
                      KeyCase{cMIYesNo, cMIDefThird, cMIEscThird, cMIYes, cMIYes},
                      KeyCase{cMICancelRetryIgnore, cMIDefSecond, cMIEscThird, cMIRetry, cMIIgnore},
                      KeyCase{cMIRetryCancel, 7, cMIEscSecond, cMIRetry, cMICancel},
                      KeyCase{9, cMIDefFirst, cMIEscFirst, cMIOK, cMIOK}));

// The position counts from 1 at the left. The caption serves the failure message and is not
// compared with the button.
struct ClickCase {
  std::int32_t set;
  int position;
  std::int32_t result;
  const char* caption;
};
class ClickTest : public MsgBoxTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ClickingAButtonReturnsItsResult) {
  const ClickCase c = GetParam();
  click([&](frmBox& b) -> vl::host::Widget& { return b.button(c.position); });
  std::int32_t r = ctl->Show({.sText = "x", .eButtons = c.set});
  EXPECT_EQ(r, c.result) << "clicking \"" << c.caption << "\"";
}

// The same result can sit at different places: Cancel is first in Cancel/Retry/Ignore but second
// in OK/Cancel. The cases therefore tie the result to the set as well as to the position.
INSTANTIATE_TEST_SUITE_P(
    Tables, ClickTest,
    ::testing::Values(ClickCase{cMIOKCancel, 2, cMICancel, "Abbrechen"},
                      ClickCase{cMICancelRetryIgnore, 1, cMICancel, "Abbrechen"},
                      ClickCase{cMICancelRetryIgnore, 3, cMIIgnore, "Ignorieren"},
                      ClickCase{cMIYesNoCancel, 2, cMINo, "Nein"},
                      ClickCase{cMIRetryCancel, 1, cMIRetry, "Wiederholen"}));

TEST_F(MsgBoxTest, CaptionsOfTheButtonSets) {
  Probe p;
  then([&](frmBox& b) { p.read(b); });
  press_key(vl::host::vk::Return);
  ctl->Show({.sText = "x", .eButtons = cMICancelRetryIgnore});
  EXPECT_EQ(p.captions[0], "Abbrechen");
  EXPECT_EQ(p.captions[1], "Wiederholen");
  EXPECT_EQ(p.captions[2], "Ignorieren");
  EXPECT_TRUE(p.shown[2]);
}

TEST_F(MsgBoxTest, TitleBarCloseDismissesTheBoxWithResultZero) {
  // With no box open this just stores a result. Show has to clear it, or the title bar close,
  // which sets none of its own, would hand back Retry.
  ctl->CloseBox(cMIRetry);  // an earlier result must not come back
  // Alt+F4 stands for the close command of the title bar.
  then([&](frmBox&) { h->key(vl::host::vk::F4, vl::host::shift::Alt); });
  EXPECT_EQ(ctl->Show({.sText = "<Obj Check Name='c' Value='1'>"}), 0);
  EXPECT_TRUE(ctl->GetCheckValue("c")) << "values of a box closed from its title bar are readable";
}

TEST_F(MsgBoxTest, WithoutAllowCloseAltF4DoesNothing) {
  ctl->SetAllowClose(false);
  bool still_open = false;
  then([&](frmBox&) { h->key(vl::host::vk::F4, vl::host::shift::Alt); });
  // Queued between Alt+F4 and Return, so it sees the box after the close attempt and before Return
  // ends it in the normal way.
  then([&](frmBox&) { still_open = open_box() != nullptr; });
  press_key(vl::host::vk::Return);
  EXPECT_EQ(ctl->Show({.sText = "x"}), cMIOK);
  EXPECT_TRUE(still_open) << "Alt+F4 must not close a box whose close command is removed";
}

TEST_F(MsgBoxTest, CountdownClosesTheBoxThroughCloseBox) {
  std::vector<double> seen;
  ctl->TimerEvent = [&](const std::string& name, double value) {
    EXPECT_EQ(name, "t");
    seen.push_back(value);
    // Closes the box from inside the counter's own event. The counter starts at 10 and steps by -1
    // each second, so this happens at the third step, after 9 and 8.
    if (value == 7) ctl->CloseBox(cMIRetry);
  };
  then([&](frmBox&) { h->advance(10000); });
  std::int32_t r =
      ctl->Show({.sText = "Noch <Timer Name='t' Start='10' Interval='1000' Event='-1'> s "
                          "<Obj Check Name='c' Value='1'>"});
  EXPECT_EQ(r, cMIRetry);
  EXPECT_EQ(seen, (std::vector<double>{9, 8, 7}));
  // The clock runs the full ten seconds although the box closed after three. The seven seconds
  // left bring no more events, as the list of seen values shows.
  EXPECT_EQ(h->now_ms(), 10000u);
  EXPECT_TRUE(ctl->GetCheckValue("c"));
}

TEST_F(MsgBoxTest, NegativeIntervalStepsEveryHalfSecondAndPassesZero) {
  std::vector<double> seen;
  ctl->TimerEvent = [&](const std::string&, double v) { seen.push_back(v); };
  then([&](frmBox&) { h->advance(1500); });
  then([&](frmBox& b) { b.FinishBox(); });
  // The sign of the interval is ignored and half a second is used: three steps in 1500 ms. The
  // counter starts at 1 and does not stop at zero, so it reports 0, -1 and -2.
  ctl->Show({.sText = "<Timer Name='n' Start='1' Interval='-500' Event='-1'>"});
  EXPECT_EQ(seen, (std::vector<double>{0, -1, -2}));
}

TEST_F(MsgBoxTest, GrowingCounterPushesTheFollowingTextRight) {
  // The "x" after the counter moves by the width of the added digit.
  auto find_x = [](const Picture& pic, int y0, int y1, int from) {
    for (int x = pic.Width() - 1; x >= from; --x)
      for (int y = y0; y < y1; ++y)
        if (pic.at(x, y) == 0) return x;
    return -1;
  };
  int before = 0, after = 0;
  then([&](frmBox& b) { before = find_x(b.render(false), 12, 25, 0); });
  // One step from 9 to 10 brings the second digit.
  then([&](frmBox&) { h->advance(1000); });
  then([&](frmBox& b) {
    after = find_x(b.render(false), 12, 25, 0);
    b.FinishBox();
  });
  // The "x" stands directly after the tag, so nothing but the counter's width can move it.
  ctl->Show({.sText = "<Timer Name='n' Start='9' Interval='1000' Event='1'>x"});
  const auto font = make_font("Tahoma", 8.25);
  EXPECT_EQ(after - before, text_width(*font, "10") - text_width(*font, "9"));
}

TEST_F(MsgBoxTest, ValuesOfEveryElementKindAfterClicksAndTyping) {
  const std::string text =
      "<Obj Check Name='a' Value='0'> A<Obj Check Name='a' Value='1'>\r\n"
      "<Obj Option Name='x' Value='1'> X <Obj Option Name='y' Value='0'> Y\r\n"
      "<Obj Text Name='t' Value='ab' Width='80' Height='0' Align='0'>";
  then([&](frmBox& b) {
    auto controls = b.Controls();
    std::vector<vl::host::Widget*> checks, options, texts;
    for (auto* w : controls) {
      // The box also holds hidden controls that serve as templates. Without this test they would
      // be counted among the check boxes, options and fields.
      if (!w->Visible()) continue;
      if (dynamic_cast<ctlCheck*>(w)) checks.push_back(w);
      if (dynamic_cast<ctlOption*>(w)) options.push_back(w);
      if (dynamic_cast<ctlText*>(w)) texts.push_back(w);
    }
    ASSERT_EQ(checks.size(), 2u);
    ASSERT_EQ(options.size(), 2u);
    ASSERT_EQ(texts.size(), 1u);
    h->click_on(*checks[0]);
    h->click_on(*options[1]);
    auto* field = static_cast<ctlText*>(texts[0]);
    // The typing goes to a text box inside the field, not to the field itself. The loop looks for
    // that child by its type, because the field may have other children.
    auto* inner = field->children().empty() ? nullptr : field->children()[0];
    for (auto* c : field->children())
      if (dynamic_cast<vl::host::TextBox*>(c)) inner = c;
    ASSERT_NE(inner, nullptr);
    // The click gives the inner box the focus, and End puts the caret after "ab" wherever the
    // click set it. The typed letters are then appended to give "abcä".
    h->click(h->to_screen(*inner, {inner->rect().width() - 2, 2}));
    h->key(vl::host::vk::End);
    h->type("cä");
    // Hands Enter (13) straight to the first button, so the end of the box does not depend on what
    // the focused field does with the key.
    b.button(1).on_access_key_press(13);
  });
  EXPECT_EQ(ctl->Show({.sText = text}), cMIOK);
  EXPECT_TRUE(ctl->GetCheckValue("a"))
      << "the first check box of a name answers: it was clicked on";
  EXPECT_FALSE(ctl->GetOptionValue("x")) << "clicking Y clears X";
  EXPECT_TRUE(ctl->GetOptionValue("y"));
  EXPECT_EQ(ctl->GetTextValue("t"), "abcä");
  EXPECT_EQ(ctl->GetTextValue("T"), "") << "names compare exactly";
  EXPECT_FALSE(ctl->GetCheckValue("t")) << "a text field's name is no check box";
}

TEST_F(MsgBoxTest, ElementsStandWhereTheirTagsAreAndTallFieldsPushTheNextLine) {
  Rect field, check;
  int next_line_button_top = 0;
  then([&](frmBox& b) {
    for (auto* w : b.Controls()) {
      // Skips the hidden templates, whose rectangles would otherwise overwrite those of the
      // elements shown.
      if (!w->Visible()) continue;
      if (dynamic_cast<ctlText*>(w)) field = w->rect();
      if (dynamic_cast<ctlCheck*>(w)) check = w->rect();
    }
    next_line_button_top = b.button(1).rect().top;
    b.FinishBox();
  });
  // The field follows "ab" and the check box follows the field without a space, so their left
  // edges can be worked out from the text width and the field's right edge alone.
  ctl->Show(
      {.sText =
           "ab<Obj Text Name='t' Value='' Width='60' Height='40' Align='0'><Obj Check Name='c' "
           "Value='0'>\r\nz"});
  const auto font = make_font("Tahoma", 8.25);
  const int th = text_height(*font);
  EXPECT_EQ(field.left, 12 + text_width(*font, "ab"));
  EXPECT_EQ(field.top, 12);
  EXPECT_EQ(field.width(), 60);
  EXPECT_EQ(field.height(), 40);
  EXPECT_EQ(check.left, field.right) << "the check box follows the field";
  // Line two starts (40 - text height) lower than it would without the field.
  EXPECT_EQ(next_line_button_top, 12 + th + (40 - th) + th + 12);
}

TEST_F(MsgBoxTest, SoundFollowsTheIconAndTheSoundSetting) {
  ctl->SetPlaySound(true);
  struct Case {
    std::int32_t icon;
    int resource;  // 0: no sound
  };
  // No icon still has a sound, while the question icon has none. The two must not be treated
  // alike.
  for (Case c : {Case{cMIInformation, 65}, Case{cMICritical, 17}, Case{cMINone, 1},
                 Case{cMIExclamation, 49}, Case{cMIQuestion, 0}}) {
    // The host keeps its record across the boxes of this loop, so silence shows as an unchanged
    // count, not as an empty list.
    std::size_t before = h->sounds().size();
    press_key(vl::host::vk::Return);
    ctl->Show({.sText = "x", .eIcons = c.icon});
    if (c.resource == 0) {
      EXPECT_EQ(h->sounds().size(), before) << "icon " << c.icon << " has no sound";
      continue;
    }
    ASSERT_EQ(h->sounds().size(), before + 1) << "icon " << c.icon;
    EXPECT_EQ(h->sounds().back().bytes, builtin_sound(c.resource)) << "icon " << c.icon;
    // A built-in sound is played from a temporary file. The record keeps its path, and by the time
    // Show returns the file must have been removed.
    EXPECT_FALSE(std::filesystem::exists(h->sounds().back().path)) << "the temporary file is gone";
  }
}

// A program that shows many boxes on the headless back end (a test suite, a Python script)
// keeps a bounded record: the last boxes' sounds, and the bytes of the last sound only.
TEST_F(MsgBoxTest, TheHeadlessRecordOfManyBoxesStaysBounded) {
  ctl->SetPlaySound(true);
  constexpr std::size_t kept = vl::host::HeadlessHost::kRecordsKept;
  for (int i = 0; i < 300; ++i) {
    press_key(vl::host::vk::Return);
    // The last round has an odd i, 299, so the last sound is that of the information icon. The
    // checks on the bytes below depend on this.
    ctl->Show({.sText = "x", .eIcons = i % 2 ? cMIInformation : cMICritical});
  }
  ASSERT_EQ(h->sounds().size(), kept) << "every sound of a long life was kept";
  std::size_t bytes = 0;
  // Adds up capacity rather than size: a vector that was emptied but kept its memory would still
  // count here.
  for (const auto& sound : h->sounds()) bytes += sound.bytes.capacity();
  EXPECT_EQ(bytes, builtin_sound(65).size()) << "the bytes of earlier sounds were kept";
  EXPECT_EQ(h->sounds().back().bytes, builtin_sound(65));
  for (int i = 0; i < 1000; ++i) h->MsgBox("Meldung " + std::to_string(i), 0, "T");
  ASSERT_EQ(h->message_boxes().size(), kept);
  // The oldest entries are dropped first. If 100 were kept out of 1000, the front would be number
  // 900 and the back number 999.
  EXPECT_EQ(h->message_boxes().front().text, "Meldung " + std::to_string(1000 - kept));
  EXPECT_EQ(h->message_boxes().back().text, "Meldung 999");
}

// A counter step redraws the counter alone when its width stays; the box then looks exactly as
// if it had been composed anew, and so it does when a step makes the counter wider.
TEST_F(MsgBoxTest, ACounterStepLooksAsIfTheWholeBoxWereComposedAnew) {
  struct Case {
    const char* start;
    int steps;
  };
  // The three runs cover the ways a width can behave. 10 to 13 keeps two digits, 97 to 102 gains
  // one at 100, and -2 to 2 loses its minus sign on the way. The second counter steps once in each
  // run, after 300 ms, so two counters change in the same box.
  for (const Case& c : {Case{"10", 3}, Case{"97", 5}, Case{"-2", 4}}) {
    SCOPED_TRACE(c.start);
    std::vector<Color> stepped, composed;
    then([&](frmBox&) { h->advance(std::uint64_t(c.steps) * 100); });
    then([&](frmBox& b) {
      stepped = b.surface().pixels();
      // Composes the open box from scratch with the counters as they stand now. The stepped pixels
      // must be copied before this, because it draws over them.
      b.Form_Activate();
      composed = b.surface().pixels();
    });
    press_key(vl::host::vk::Return);
    ctl->Show({.sText = std::string("Noch <Timer Name='t' Start='") + c.start +
                        "' Interval='100' Event='1'> Sekunden, dann geht es weiter.\r\nZweite "
                        "Zeile <Timer Name='u' Start='5' Interval='300' Event='-1'> Ende"});
    // If the queued actions never ran, both vectors would be empty and equal; this keeps the
    // comparison from passing on nothing.
    ASSERT_FALSE(stepped.empty());
    // Compared inside EXPECT_TRUE, so that a failure does not print every pixel of both pictures.
    EXPECT_TRUE(stepped == composed) << "a step left the box looking otherwise than composed";
  }
}

TEST_F(MsgBoxTest, SoundFileBeatsTheIconAndAMissingFileFallsBack) {
  ctl->SetPlaySound(true);
  auto wav = std::filesystem::temp_directory_path() / "vl_test_sound.wav";
  {
    // Uses the bytes of another built-in sound than the information icon's, so the file is valid
    // and still cannot be mistaken for the icon's sound.
    auto bytes = builtin_sound(17);
    // The stream is a temporary and closes at the end of this statement, so the whole file is on
    // disk before the box plays it.
    std::ofstream(wav, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  press_key(vl::host::vk::Return);
  ctl->Show({.sText = "x", .eIcons = cMIInformation, .eSound = wav.string()});
  ASSERT_FALSE(h->sounds().empty());
  EXPECT_EQ(h->sounds().back().path, wav.string());
  press_key(vl::host::vk::Return);
  ctl->Show({.sText = "x", .eIcons = cMIInformation, .eSound = "/nonexistent/sound.wav"});
  EXPECT_EQ(h->sounds().back().bytes, builtin_sound(65))
      << "a missing file falls back to the icon's sound";
  std::size_t n = h->sounds().size();
  press_key(vl::host::vk::Return);
  // The folder exists, so it does not count as a missing file and the icon's sound does not step
  // in. The attempt is recorded with played set to false.
  ctl->Show({.sText = "x",
             .eIcons = cMIInformation,
             .eSound = std::filesystem::temp_directory_path().string()});
  EXPECT_EQ(h->sounds().size(), n + 1);
  EXPECT_FALSE(h->sounds().back().played) << "a folder plays nothing";
  std::filesystem::remove(wav);
}

TEST_F(MsgBoxTest, ShowWithoutArgumentsUsesTextAndTitle) {
  ctl->SetText("Vom Control");
  ctl->SetTitle("Titel vom Control");
  std::string caption;
  then([&](frmBox& b) {
    caption = b.Caption();
    b.FinishBox();
  });
  ctl->Show();
  EXPECT_EQ(caption, "Titel vom Control");
  then([&](frmBox& b) {
    caption = b.Caption();
    b.FinishBox();
  });
  // An empty title that is passed counts as given and beats the control's own title, while leaving
  // the argument out, as above, takes the control's.
  ctl->Show({.sTitle = ""});
  EXPECT_EQ(caption, "vorlane") << "an empty caption shows the library's name";
}

TEST_F(MsgBoxTest, NonModalBoxStaysOpenAndReportsItsEnd) {
  ctl->SetShowModal(false);
  std::int32_t finished = -1;
  ctl->BoxFinished = [&](std::int32_t r) { finished = r; };
  // Returns 0 at once because no result exists yet; the real one comes later through BoxFinished.
  EXPECT_EQ(ctl->Show({.sText = "<Obj Check Name='c' Value='0'>", .eButtons = cMIOKCancel}), 0);
  frmBox* b = open_box();
  ASSERT_NE(b, nullptr) << "a box shown without waiting stays open";
  // The box is driven directly here, with no script, since Show is no longer waiting. The click
  // ends it before the call returns, so the result and the values can be read on the next lines.
  h->click_on(b->button(2));
  EXPECT_EQ(finished, cMICancel);
  EXPECT_FALSE(ctl->GetCheckValue("c"));
}

TEST_F(MsgBoxTest, ControlPropertiesReportOnlyChanges) {
  vl::vlMsgInputControl control;
  control.SetTitle("Frage");
  // Fonts are compared by name and size and not by pointer, which is why asking for an equal font
  // again below counts as no change.
  control.SetFont(make_font("Verdana", 9.75));
  const int changes = control.property_changes();
  control.SetTitle("Frage");
  control.SetFont(make_font("Verdana", 9.75));
  EXPECT_EQ(control.property_changes(), changes) << "writing the stored title or font is no change";
  control.SetTitle("Antwort");
  EXPECT_EQ(control.property_changes(), changes + 1);
  EXPECT_EQ(control.Title(), "Antwort");
}

TEST_F(MsgBoxTest, PropertiesAreSavedWithoutDefaultsAndRestored) {
  auto path = std::filesystem::temp_directory_path() / "vl_test_box.json";
  // Removes a file left by an earlier run, so that the checks on the text see just what this save
  // wrote.
  std::filesystem::remove(path);
  ctl->SetTitle("Gespeichert");
  ctl->SetShowModal(false);
  ctl->SetFont(make_font("Verdana", 9.75));
  ASSERT_TRUE(ctl->SaveProperties(path.string(), "box1"));
  std::ifstream in(path);
  std::string json((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(json.find("AllowClose"), std::string::npos) << "defaults are left out:\n" << json;
  EXPECT_NE(json.find("Gespeichert"), std::string::npos);
  vlMsgInput other;
  ASSERT_TRUE(other.LoadProperties(path.string(), "box1"));
  EXPECT_EQ(other.Title(), "Gespeichert");
  EXPECT_FALSE(other.ShowModal());
  // AllowClose is not in the file, so this value is the default and not one that was loaded.
  EXPECT_TRUE(other.AllowClose());
  EXPECT_EQ(other.Font()->Name, "Verdana");
  std::filesystem::remove(path);
}

TEST_F(MsgBoxTest, FontIsACopy) {
  auto f = make_font("Tahoma", 8.25);
  ctl->SetFont(f);
  // The caller still holds its pointer and changes the font through it. The control must keep the
  // size it was given, or its text would change without any call to SetFont.
  f->Size = 20;
  EXPECT_EQ(ctl->Font()->Size, 8.25);
}

TEST_F(MsgBoxTest, TextLeftFollowsTheIconChoice) {
  struct Case {
    std::int32_t icon;
    float text_left;
  };
  // Any icon, even the unknown value 99, moves the text to 56. Only the choice of no icon leaves
  // it at the margin of 12, so an icon that cannot be drawn still keeps its place.
  for (Case c : {Case{cMINone, 12}, Case{cMIQuestion, 56}, Case{cMIOwn, 56}, Case{99, 56}}) {
    Probe p;
    then([&](frmBox& b) { p.read(b); });
    press_key(vl::host::vk::Return);
    ctl->Show({.sText = "x", .eIcons = c.icon});
    EXPECT_EQ(p.layout.text_left, c.text_left) << "icon value " << c.icon;
  }
}

TEST_F(MsgBoxTest, LongTextWrapsAtTheScreensEdge) {
  h->set_screen(300, 400);
  Probe p;
  then([&](frmBox& b) { p.read(b); });
  press_key(vl::host::vk::Return);
  // One run of letters without a space, so the line has to be broken inside a word; breaking at
  // spaces alone would leave it wider than the 300 pixels of the screen.
  ctl->Show({.sText = std::string(400, 'i')});
  EXPECT_LE(p.layout.client_width, 300) << "the box fits the screen";
  EXPECT_GT(p.buttons[0].top, 56) << "the text took more than one line";
}

TEST_F(MsgBoxTest, CounterWithTooLongAnIntervalOrABadStepIsReportedAndNeverSteps) {
  int events = 0;
  ctl->TimerEvent = [&](const std::string&, double) { ++events; };
  // Long enough for both counters: 200 seconds is past the 70-second interval of the first and
  // would be 2000 steps of the second.
  then([&](frmBox&) { h->advance(200000); });
  then([&](frmBox& b) { b.FinishBox(); });
  // The two fail at different times. The interval of 'a' is over the limit of 65535, so adding its
  // timer fails. 'b' runs until its first step, where "eins" cannot be used as a number; it must
  // then stop, or every later step would report again.
  ctl->Show({.sText = "<Timer Name='a' Start='1' Interval='70000' Event='1'> "
                      "<Timer Name='b' Start='1' Interval='100' Event='eins'>"});
  EXPECT_EQ(events, 0);
  ASSERT_EQ(h->message_boxes().size(), 2u) << "each bad counter is reported once";
  EXPECT_NE(h->message_boxes()[0].text.find("0/ObjectAdd"), std::string::npos)
      << h->message_boxes()[0].text;
  EXPECT_NE(h->message_boxes()[1].text.find("0/SplitTimer"), std::string::npos)
      << h->message_boxes()[1].text;
  EXPECT_EQ(h->message_boxes()[0].title, "Error");
}

TEST_F(MsgBoxTest, CloseBoxWithNoBoxOpenOnlySetsTheLastResult) {
  ctl->CloseBox(cMIIgnore);
  EXPECT_EQ(box_state().BoxResult, cMIIgnore);
  EXPECT_FALSE(ctl->GetCheckValue("x")) << "before the first box there are no values";
}

}  // namespace

namespace {

// Builds n ticked check boxes named c0 to c(n - 1), with no text between them, so the number of
// tags is exactly n.
std::string many_checks(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "<Obj Check Name='c" + std::to_string(i) + "' Value='1'>";
  return text;
}

}  // namespace

TEST_F(MsgBoxTest, ATextPastTheLongestMessageIsReportedAndNoBoxShows) {
  // One character over the limit. No closing action is queued, as Show must return without ever
  // opening a box to wait on.
  const std::string text(kMaxMessageChars + 1, 'x');
  EXPECT_EQ(ctl->Show({.sText = text}), 0) << "a refused text returns 0 at once";
  EXPECT_EQ(open_box(), nullptr);
  ASSERT_EQ(h->message_boxes().size(), 1u) << "the user learns why no box came";
  EXPECT_NE(h->message_boxes()[0].text.find(
                "Der Meldungstext ist zu lang: 100001 Zeichen (höchstens 100000)"),
            std::string::npos)
      << h->message_boxes()[0].text;
}

TEST_F(MsgBoxTest, TheLongestMessageCountsCharactersNotBytes) {
  std::string text;
  for (std::size_t i = 0; i < kMaxMessageChars / 2; ++i) text += "ä";  // two bytes each
  press_key(vl::host::vk::Return);
  EXPECT_EQ(ctl->Show({.sText = text}), cMIOK) << "a text of umlauts under the limit is shown";
  EXPECT_TRUE(h->message_boxes().empty());
}

TEST_F(MsgBoxTest, TagsPastTheMostShowAsNothingAndAreReportedOnce) {
  std::size_t checks_shown = 0;
  then([&](frmBox& b) {
    // Hidden controls are passed over, since the check box template would make the count one too
    // high.
    for (auto* w : b.Controls())
      if (dynamic_cast<ctlCheck*>(w) && w->Visible()) ++checks_shown;
  });
  press_key(vl::host::vk::Return);
  // Check boxes and counters share one limit. The first kMaxTags tags use it up, so both the
  // counter and the last check box are beyond it, and the two together give a single message.
  ctl->Show({.sText = many_checks(kMaxTags) +
                      "<Timer Name='late' Start='1' Interval='10' Event='1'>" +
                      "<Obj Check Name='later' Value='1'>"});
  EXPECT_EQ(checks_shown, std::size_t(kMaxTags)) << "the first thousand tags become check boxes";
  ASSERT_EQ(h->message_boxes().size(), 1u) << "the tags past the limit are reported once, not each";
  EXPECT_NE(h->message_boxes()[0].text.find("Zu viele Elemente und Zähler"), std::string::npos)
      << h->message_boxes()[0].text;
  // c999 is the last tag within the limit of a thousand; it must work fully, while the tags after
  // it leave no value behind.
  EXPECT_TRUE(ctl->GetCheckValue("c999"));
  EXPECT_FALSE(ctl->GetCheckValue("later")) << "a check box that was never shown answers False";
}

TEST_F(MsgBoxTest, ATextFieldLargerThanAnyScreenIsReportedAndLeftOut) {
  // The second size is far beyond what an int can hold, so the limit has to be applied before the
  // number is turned into one.
  for (const char* size : {"99999999", "1e30"}) {
    SCOPED_TRACE(size);
    // A new host for each size starts with an empty list of messages, so the count of one below
    // holds in both rounds. The old host is gone after this, so h has to be fetched again and a
    // new control made.
    vl::host::set_host(std::make_unique<HeadlessHost>());
    h = vl::host::headless();
    ctl = std::make_unique<vlMsgInput>();
    ctl->SetPlaySound(false);
    press_key(vl::host::vk::Return);
    const std::string tag = std::string("<Obj Text Name='riesig' Value='x' Width='") + size +
                            "' Height='" + size + "' Align='0'> <Obj Check Name='c' Value='1'>";
    EXPECT_EQ(ctl->Show({.sText = tag}), cMIOK) << "the box still shows and closes";
    ASSERT_EQ(h->message_boxes().size(), 1u);
    EXPECT_NE(
        h->message_boxes()[0].text.find("Das Textfeld 'riesig' ist zu groß: höchstens 4096 Pixel"),
        std::string::npos)
        << h->message_boxes()[0].text;
    EXPECT_EQ(ctl->GetTextValue("riesig"), "") << "a field that was never shown has no value";
  }
}

namespace {

// ---------------------------------------------------------------- faults that once slipped through

TEST_F(MsgBoxTest, TheWindowIsCentredByItsOuterSize) {
  // A frame of its own makes outer and client size differ, so centring by the client height
  // would put the box lower than the middle.
  struct Case {
    int screen_w, screen_h;
    const char* text;
  };
  // The second screen has odd sides and the second message three lines, which brings in the
  // rounding and another height of box.
  for (const Case& c : {Case{1024, 768, "x"}, Case{801, 601, "zwei\r\nZeilen\r\nund drei"}}) {
    h->set_screen(c.screen_w, c.screen_h);
    int left = 0, top = 0, outer_w = 0, outer_h = 0, client_h = 0;
    then([&](frmBox& b) {
      // The form gives its position and size in units of 15 to a pixel, while the screen and the
      // client height are in pixels.
      left = int(b.FormLeft()) / 15;
      top = int(b.FormTop()) / 15;
      outer_w = int(b.FormWidth()) / 15;
      outer_h = int(b.FormHeight()) / 15;
      client_h = b.client_height();
    });
    press_key(vl::host::vk::Return);
    ctl->Show({.sText = c.text});
    ASSERT_GT(outer_h, client_h) << "the test needs a frame";
    // Compares twice the margin with the free space, so nothing is halved here. An odd space
    // cannot be split evenly: with 601 free pixels the left is 300, twice that is 600, and the
    // rest of 1 is allowed.
    EXPECT_LE(std::abs(2 * left - (c.screen_w - outer_w)), 1) << c.text;
    EXPECT_LE(std::abs(2 * top - (c.screen_h - outer_h)), 1) << c.text;
  }
}

TEST_F(MsgBoxTest, TwoButtonsStandEightPixelsApartAroundTheMiddle) {
  for (std::int32_t set : {cMIOKCancel, cMIYesNo, cMIRetryCancel}) {
    Probe p;
    then([&](frmBox& b) { p.read(b); });
    press_key(vl::host::vk::Return);
    // The long line makes the box much wider than two buttons, so their place comes from the
    // middle of the box.
    ctl->Show({.sText = std::string(90, 'W'), .eButtons = set});
    ASSERT_TRUE(p.shown[1]);
    EXPECT_FALSE(p.shown[2]);
    EXPECT_EQ(p.buttons[1].left - p.buttons[0].right, 8) << "button set " << set;
    // Halved as a whole number, as the layout does. For a width of 501 the middle is 250, the
    // first button ends at 246 and the second starts at 254.
    const int middle = p.layout.client_width / 2;
    EXPECT_EQ(p.buttons[0].right, middle - 4) << "button set " << set;
    EXPECT_EQ(p.buttons[1].left, middle + 4) << "button set " << set;
  }
}

TEST_F(MsgBoxTest, FinishingCopiesTheShownElementsOnlyNotTheHiddenTemplates) {
  then([&](frmBox& b) { b.FinishBox(); });
  ctl->Show({.sText = "<Obj Check Name='c' Value='1'><Obj Option Name='o' Value='1'>"
                      "<Obj Text Name='t' Value='Anna' Width='80' Height='0' Align='0'>"});
  const BoxLibraryState& st = box_state();
  // One tag of each kind was shown, so a second entry in a list could come only from the hidden
  // template of that kind. The sizes are asserted because the first entries are read next.
  ASSERT_EQ(st.CheckValues.size(), 1u) << "the check box template must not be copied";
  ASSERT_EQ(st.OptionValues.size(), 1u) << "the option button template must not be copied";
  ASSERT_EQ(st.TextValues.size(), 1u) << "the text field template must not be copied";
  EXPECT_EQ(st.CheckValues[0].Name, "c");
  EXPECT_EQ(st.OptionValues[0].Name, "o");
  EXPECT_EQ(st.TextValues[0].Name, "t");
  EXPECT_EQ(ctl->GetTextValue("t"), "Anna");
}

// Every property of the control: a new control has its default, a changed value survives a
// save and a load, and a control loaded from a store without the key gets the default back.
struct PropertyCase {
  const char* key;
  std::function<void(vlMsgInput&)> change;
  std::function<bool(const vlMsgInput&)> is_changed;
  std::function<bool(const vlMsgInput&)> is_default;
};

// The keys are the names under which the values are stored, since the test looks for them in the
// saved file. A new property needs a row here to be covered. The font sizes can be compared with
// == because 9.75 and 8.25 are exact in binary.
std::vector<PropertyCase> property_cases() {
  return {
      {"BackColor", [](vlMsgInput& c) { c.SetBackColor(vl::RGB(1, 2, 3)); },
       [](const vlMsgInput& c) { return c.BackColor() == vl::RGB(1, 2, 3); },
       [](const vlMsgInput& c) { return c.BackColor() == 0x8000000Fu; }},
      {"ColorStyle", [](vlMsgInput& c) { c.SetColorStyle(vorlane::cXPOlive); },
       [](const vlMsgInput& c) { return c.ColorStyle() == vorlane::cXPOlive; },
       [](const vlMsgInput& c) { return c.ColorStyle() == vorlane::cXPBlue; }},
      {"Font", [](vlMsgInput& c) { c.SetFont(make_font("Verdana", 9.75)); },
       [](const vlMsgInput& c) { return c.Font()->Name == "Verdana" && c.Font()->Size == 9.75f; },
       [](const vlMsgInput& c) { return c.Font()->Name == "Tahoma" && c.Font()->Size == 8.25f; }},
      {"ForeColor", [](vlMsgInput& c) { c.SetForeColor(vl::RGB(200, 0, 0)); },
       [](const vlMsgInput& c) { return c.ForeColor() == vl::RGB(200, 0, 0); },
       [](const vlMsgInput& c) { return c.ForeColor() == 0; }},
      {"Icon",
       [](vlMsgInput& c) { c.SetIcon(std::make_shared<Picture>(32, 32, vl::RGB(0, 200, 0))); },
       [](const vlMsgInput& c) { return c.Icon() && c.Icon()->Width() == 32; },
       [](const vlMsgInput& c) { return !c.Icon(); }},
      {"Text", [](vlMsgInput& c) { c.SetText("Meldung"); },
       [](const vlMsgInput& c) { return c.Text() == "Meldung"; },
       [](const vlMsgInput& c) { return c.Text().empty(); }},
      {"Title", [](vlMsgInput& c) { c.SetTitle("Titel"); },
       [](const vlMsgInput& c) { return c.Title() == "Titel"; },
       [](const vlMsgInput& c) { return c.Title().empty(); }},
      {"AllowClose", [](vlMsgInput& c) { c.SetAllowClose(false); },
       [](const vlMsgInput& c) { return !c.AllowClose(); },
       [](const vlMsgInput& c) { return c.AllowClose(); }},
      {"PlaySound", [](vlMsgInput& c) { c.SetPlaySound(false); },
       [](const vlMsgInput& c) { return !c.PlaySound(); },
       [](const vlMsgInput& c) { return c.PlaySound(); }},
      {"Sound", [](vlMsgInput& c) { c.SetSound("/tmp/ding.wav"); },
       [](const vlMsgInput& c) { return c.Sound() == "/tmp/ding.wav"; },
       [](const vlMsgInput& c) { return c.Sound().empty(); }},
      {"ShowModal", [](vlMsgInput& c) { c.SetShowModal(false); },
       [](const vlMsgInput& c) { return !c.ShowModal(); },
       [](const vlMsgInput& c) { return c.ShowModal(); }},
  };
}

// Takes each property through three steps: a new control stores nothing for it, a changed value
// comes back in another control, and a store without the key puts the default back.
TEST_F(MsgBoxTest, EachPropertyStartsAtItsDefaultAndSurvivesSaveAndLoad) {
  const auto path =
      (std::filesystem::temp_directory_path() / "vl_test_box_properties.json").string();
  for (const PropertyCase& c : property_cases()) {
    SCOPED_TRACE(c.key);
    vlMsgInput fresh;
    EXPECT_TRUE(c.is_default(fresh)) << "a control placed new";
    std::filesystem::remove(path);
    ASSERT_TRUE(fresh.SaveProperties(path, "box"));
    std::ifstream in(path);
    const std::string stored((std::istreambuf_iterator<char>(in)), {});
    // Searches for the key with its quotes, so that Text or Icon is not found inside a longer word
    // or a path.
    EXPECT_EQ(stored.find(std::string("\"") + c.key + "\""), std::string::npos)
        << "a default is stored:\n"
        << stored;

    vlMsgInput changed;
    c.change(changed);
    ASSERT_TRUE(c.is_changed(changed));
    std::filesystem::remove(path);
    ASSERT_TRUE(changed.SaveProperties(path, "box"));
    vlMsgInput loaded;
    ASSERT_TRUE(loaded.LoadProperties(path, "box"));
    EXPECT_TRUE(c.is_changed(loaded)) << "the value did not come back";
    // Goes through the whole table again to see that loading one stored value did not touch
    // another property.
    for (const PropertyCase& other : property_cases()) {
      if (other.key != c.key) {
        EXPECT_TRUE(other.is_default(loaded)) << other.key << " changed with " << c.key;
      }
    }

    // Loading a store that lacks the key brings the default back.
    std::filesystem::remove(path);
    ASSERT_TRUE(fresh.SaveProperties(path, "box"));
    // loaded still holds the changed value at this point. Loading must therefore write the default
    // for a missing key; skipping the key would leave the old value in place.
    ASSERT_TRUE(loaded.LoadProperties(path, "box"));
    EXPECT_TRUE(c.is_default(loaded)) << "a missing key must give the default";
  }
  std::filesystem::remove(path);
}

}  // namespace

// A message whose first strong letter is Hebrew stands at the right: each line ends where the
// widest one ends, and each reads right to left, as the surface draws it alone there.
TEST_F(MsgBoxTest, AHebrewMessageAlignsItsLinesToTheRight) {
  // The two lines begin with the same word and the second is longer. It ends in digits, which keep
  // their own left to right order inside the line.
  const std::string first = "\u05E9\u05DC\u05D5\u05DD";
  const std::string second = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 42";
  std::vector<Color> shown;
  int width = 0, height = 0;
  Color back = 0;
  then([&](frmBox& b) {
    // The surface belongs to the box, so its size, background and pixels are copied before the box
    // closes.
    const Surface& s = b.surface();
    width = s.ScaleWidth();
    height = s.ScaleHeight();
    back = s.BackColor();
    shown = s.pixels();
  });
  press_key(vl::host::vk::Return);
  ctl->Show({.sText = first + "\r\n" + second});
  ASSERT_GT(width, 0);
  const FontRef font = make_font("Tahoma", 8.25);
  const int th = text_height(*font), w1 = text_width(*font, first), w2 = text_width(*font, second);
  Surface expected(width, height);
  expected.SetBackColor(back);
  // The short line is moved right by the difference of the widths so that both end at the same x.
  // With widths of 30 and 70 it starts at 52 and ends at 82, just as the long one does from 12.
  expected.draw_text(12 + w2 - w1, 12, first, *font, 0);
  expected.draw_text(12, 12 + th, second, *font, 0);
  int differ = 0;
  // Compares just the band of the two text lines over the full width. The buttons below are not
  // drawn on the expected surface.
  for (int y = 12; y < 12 + 2 * th; ++y)
    for (int x = 0; x < width; ++x)
      differ += shown[size_t(y) * size_t(width) + size_t(x)] != expected.pixel(x, y);
  EXPECT_EQ(differ, 0) << "the short line stands at the right end of the long one";
}

// At a device scale the box's icon is its figure drawn at the device size from its shapes, not
// the 32 pixels enlarged: every pixel of the figure shows as drawn at that size, and at 2 most
// 2 × 2 blocks of it are not uniform (an enlarged copy has none).
TEST_F(MsgBoxTest, AtADeviceScaleTheIconIsDrawnAtTheDeviceSize) {
  const std::pair<std::int32_t, int> icons[] = {{cMICritical, kIconCritical},
                                                {cMIQuestion, kIconQuestion},
                                                {cMIExclamation, kIconExclamation},
                                                {cMIInformation, kIconInformation}};
  for (double scale : {1.5, 2.0}) {
    for (auto [flag, index] : icons) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", icon " << index);
      // Sets the scale for one round and puts it back when the round ends, so a failed assertion
      // cannot leave it set for other tests.
      const DeviceScaleScope scope(scale);
      Picture shown;
      then([&](frmBox& b) { shown = b.render_device(false); });
      press_key(vl::host::vk::Return);
      ctl->Show({.sText = "Hallo", .eIcons = flag});
      const int at = int(device_coord(kMargin, quarters_of(scale)));
      // The size is the distance between the two converted edges, not a converted size, so
      // rounding cannot make it differ from the space in the box. For a margin of 12 and an icon
      // of 32 at scale 1.5 the edges are 18 and 66, which gives 48.
      const int size = int(device_coord(kMargin + kBoxIconSize, quarters_of(scale))) - at;
      const IconImages& figure = icon_figure(index, size);
      ASSERT_GE(shown.Width(), at + size);
      int differ = 0, blocks = 0, mixed = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          if (figure.mask.at(x, y) == 0)
            differ += shown.at(at + x, at + y) != figure.picture.at(x, y);
      // The blocks are laid from the icon's own corner, where those of an enlarged copy would
      // start. The bound y + 1 < size keeps the second row and column of a block inside the icon.
      for (int y = 0; y + 1 < size; y += 2)
        for (int x = 0; x + 1 < size; x += 2) {
          const Color c = shown.at(at + x, at + y);
          ++blocks;
          mixed += c != shown.at(at + x + 1, at + y) || c != shown.at(at + x, at + y + 1) ||
                   c != shown.at(at + x + 1, at + y + 1);
        }
      EXPECT_EQ(differ, 0) << "the icon is not its figure at " << size << " pixels";
      if (scale == 2) {
        // Asks for more than a quarter of the blocks to be mixed, in whole numbers: of 1024 blocks
        // at least 257. It is limited to scale 2 because at 1.5 an enlarged copy would not consist
        // of uniform 2 × 2 blocks either.
        EXPECT_GT(mixed * 4, blocks) << mixed << " of " << blocks << " blocks";
      }
    }
  }
}
