// The window host on the headless back end, driven only through synthetic input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/headless/headless_host.h"
#include "host/system/property_bag.h"

using namespace vl;
using namespace vl::host;

namespace {

// A user control that records the events it receives.
class Probe : public UserControl {
 public:
  // Events in arrival order, as short texts such as "down 1 5,5", "click" or "access 13". Tests
  // compare either the whole list or single entries, so changing a format here means changing the
  // expected strings too.
  std::vector<std::string> events;
  // Returned by access_keys(). It stays empty unless a test sets it, so an ordinary probe offers
  // no Alt shortcut.
  std::string AccessKeyLetter;
  Probe() {
    // With a pixel scale the mouse positions that reach log() are pixels of the probe itself,
    // which is what expected texts like "move 1 65,5" are written in.
    m_scale = ScaleMode::Pixels;
    TabStop = true;
  }
  // Set per object, so the same class can stand for a push button, which takes Enter itself when
  // focused, or for a plain field, which leaves Enter to the default button.
  bool PushButton = false;
  std::string access_keys() const override { return AccessKeyLetter; }
  bool is_push_button() const override { return PushButton; }
  void on_mouse_down(int b, int, float x, float y) override { log("down", b, x, y); }
  void on_mouse_move(int b, int, float x, float y) override { log("move", b, x, y); }
  void on_mouse_up(int b, int, float x, float y) override { log("up", b, x, y); }
  void on_click() override { events.push_back("click"); }
  void on_access_key_press(int k) override { events.push_back("access " + std::to_string(k)); }
  void on_got_focus() override { events.push_back("got_focus"); }
  void on_lost_focus() override { events.push_back("lost_focus"); }
  void on_key_down(int k, int) override { events.push_back("key_down " + std::to_string(k)); }

 private:
  // Writes "<what> <button> <x>,<y>". The casts cut the fraction off, so a position of 5.7 is
  // logged as 5 and the expected texts need no rounding rules.
  void log(const char* what, int b, float x, float y) {
    events.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(int(x)) +
                     "," + std::to_string(int(y)));
  }
};

class TestForm : public Form {
 public:
  // One entry for each QueryUnload call. The tests expect 0 for a close from the title bar or
  // Alt+F4 and 1 for Unload() called by the program. The handler leaves its first argument
  // untouched, so the unload goes ahead.
  std::vector<int> query_unload_modes;
  int activations = 0;
  void Form_QueryUnload(int&, int mode) override { query_unload_modes.push_back(mode); }
  void Form_Activate() override { ++activations; }
};

// googletest builds a new fixture for each test, so every HostTest starts with its own host, its
// own form and a virtual clock of its own.
class HostTest : public ::testing::Test {
 protected:
  // The host is installed before the form is made, and headless() is asked for it only after that.
  // The form's inner area is 300 by 200 pixels. Its position is set in twips at 15 to the pixel,
  // so 1500 and 750 put it at pixel 100, 50, the numbers the geometry test counts on.
  void SetUp() override {
    set_host(std::make_unique<HeadlessHost>());
    h = headless();
    form = std::make_unique<TestForm>();
    form->set_rect({0, 0, 300, 200});
    form->SetFormLeft(100 * 15);
    form->SetFormTop(50 * 15);
  }
  // The form goes first, while the host it was built on is still installed; swapping the two lines
  // would destroy the form's controls and window without a host.
  void TearDown() override {
    form.reset();
    set_host(nullptr);
  }
  // The form owns the probe, so the reference holds as long as the form does. The order of these
  // calls is also the Tab order, and the rectangle is in pixels of the form's inner area.
  Probe& probe(const std::string& name, Rect r) {
    auto& p = form->add(std::make_unique<Probe>());
    p.Name = name;
    p.set_rect(r);
    return p;
  }
  // Not owning: the host was handed to set_host() in SetUp, and this pointer just gives access to
  // its synthetic input and clock.
  HeadlessHost* h = nullptr;
  std::unique_ptr<TestForm> form;
};

// The focus is on A, which is neither a push button nor the default, so Enter (13) must go to B
// and Esc (27) to C as access key presses. B and C are compared as whole lists, which also proves
// that neither gained the focus or saw a key.
TEST_F(HostTest, EnterAndEscReachTheDefaultAndCancelButtons) {
  auto& a = probe("A", {10, 10, 60, 30});
  auto& b = probe("B", {70, 10, 120, 30});
  auto& c = probe("C", {130, 10, 180, 30});
  b.SetDefault(true);
  c.SetCancel(true);
  form->Show();
  a.SetFocus();
  h->key(vk::Return);
  h->key(vk::Escape);
  EXPECT_EQ(b.events, std::vector<std::string>{"access 13"})
      << "Enter must press the default button only";
  EXPECT_EQ(c.events, std::vector<std::string>{"access 27"})
      << "Esc must press the cancel button only";
  EXPECT_EQ(std::count(a.events.begin(), a.events.end(), "key_down 13"), 0)
      << "the focused control must not see Enter when a default button takes it";
}

// The default button is just the fallback. With the focus on No, Enter presses No although Yes is
// the default; with the focus on Field, which is no push button, it presses Yes. A focused
// CommandButton gets its own Click and no probe is pressed.
TEST_F(HostTest, EnterPressesTheFocusedPushButtonElseTheDefault) {
  auto& yes = probe("Yes", {10, 10, 60, 30});
  auto& no = probe("No", {70, 10, 120, 30});
  auto& field = probe("Field", {130, 10, 180, 30});
  yes.PushButton = no.PushButton = true;
  yes.SetDefault(true);
  auto& plain = form->add(std::make_unique<CommandButton>());
  plain.set_rect({190, 10, 240, 30});
  int plain_clicks = 0;
  plain.Click = [&] { ++plain_clicks; };
  form->Show();
  struct Case {
    Widget* focus;
    Probe* pressed;  // null: the host's own button
  };
  for (const Case& c :
       {Case{&no, &no}, Case{&yes, &yes}, Case{&field, &yes}, Case{&plain, nullptr}}) {
    SCOPED_TRACE(c.focus->Name);
    for (Probe* p : {&yes, &no, &field}) p->events.clear();
    plain_clicks = 0;
    c.focus->SetFocus();
    // SetFocus() has just logged got_focus and lost_focus events. They are cleared here so that
    // the lists compared below hold nothing but the effect of Enter.
    for (Probe* p : {&yes, &no, &field}) p->events.clear();
    h->key(vk::Return);
    for (Probe* p : {&yes, &no, &field})
      EXPECT_EQ(p->events,
                p == c.pressed ? std::vector<std::string>{"access 13"} : std::vector<std::string>{})
          << p->Name;
    // A case without a pressed probe is the CommandButton's, which must be clicked exactly once;
    // in the other cases it must stay unclicked.
    EXPECT_EQ(plain_clicks, c.pressed ? 0 : 1);
  }
}

// Hidden sits between B and C in creation order, so three Tabs from A must give B, C and then A
// again. Shift+Tab from A then wraps the other way, to C.
TEST_F(HostTest, TabMovesTheFocusInCreationOrderAndShiftTabBack) {
  auto& a = probe("A", {10, 10, 60, 30});
  auto& b = probe("B", {70, 10, 120, 30});
  auto& hidden = probe("Hidden", {130, 10, 180, 30});
  hidden.SetVisible(false);
  auto& c = probe("C", {190, 10, 240, 30});
  form->Show();
  a.SetFocus();
  std::vector<Widget*> seen;
  for (int i = 0; i < 3; ++i) {
    h->key(vk::Tab);
    seen.push_back(form->focused());
  }
  EXPECT_EQ(seen, (std::vector<Widget*>{&b, &c, &a}))
      << "Tab skips hidden controls and wraps around";
  h->key(vk::Tab, shift::Shift);
  EXPECT_EQ(form->focused(), &c) << "Shift+Tab goes back";
}

TEST_F(HostTest, TabWithNoFocusGoesToTheFirstControlAndShiftTabToTheLast) {
  auto& a = probe("A", {10, 10, 60, 30});
  probe("B", {70, 10, 120, 30});
  auto& c = probe("C", {130, 10, 180, 30});
  form->Show();
  // Takes away whatever focus Show() may have given; the assertion below stops the test if a
  // control still holds it, since the Tab checks would then mean something else.
  form->set_focus_to(nullptr);
  ASSERT_EQ(form->focused(), nullptr);
  h->key(vk::Tab);
  EXPECT_EQ(form->focused(), &a) << "Tab with no focus must not skip the first control";
  // The Tab above left the focus on A, and Shift+Tab from A would wrap to C as well. Without
  // clearing it again, the last check would pass without testing the case of no focus.
  form->set_focus_to(nullptr);
  h->key(vk::Tab, shift::Shift);
  EXPECT_EQ(form->focused(), &c) << "Shift+Tab with no focus goes to the last control";
}

TEST_F(HostTest, AltAndAnAccessKeyPressesThatControl) {
  auto& a = probe("A", {10, 10, 60, 30});
  auto& b = probe("B", {70, 10, 120, 30});
  // The letter is lower case while the key sent is 'J', so the match has to ignore case. The event
  // carries the key code, 74, and not the letter.
  b.AccessKeyLetter = "j";
  form->Show();
  a.SetFocus();
  h->key('J', shift::Alt);
  EXPECT_EQ(b.events.back(), "access " + std::to_string('J'));
  EXPECT_EQ(h->GetAsyncKeyState(vk::Menu) != 0, true) << "Alt was pressed since the last query";
}

// The button goes down over A and comes up over B. A must keep receiving the moves, B must see
// nothing, and neither is clicked. The click on B at the end shows that the release also ended the
// capture.
TEST_F(HostTest, PressOutsideTheControlDoesNotClickAndCaptureKeepsMovesWithThePressedControl) {
  auto& a = probe("A", {10, 10, 60, 30});
  auto& b = probe("B", {70, 10, 120, 30});
  form->Show();
  h->move(h->to_screen(a, {5, 5}));
  h->press();
  h->move(h->to_screen(b, {5, 5}));  // dragged over another control
  h->release();
  EXPECT_TRUE(b.events.empty()) << "a control under a captured drag receives nothing";
  // B starts at 70 and the pointer is 5 pixels into it, at 75 on the form. A starts at 10, so A
  // sees x = 65, beyond its own width of 50; the y is 5 in both.
  EXPECT_NE(std::find(a.events.begin(), a.events.end(), "move 1 65,5"), a.events.end())
      << "moves go to the pressed control, in its own pixels";
  EXPECT_EQ(std::count(a.events.begin(), a.events.end(), "click"), 0)
      << "no click when the release happens over another control";
  h->click(h->to_screen(b, {3, 3}));
  EXPECT_EQ(b.events.back(), "click") << "press and release over the same control click it";
}

TEST_F(HostTest, RightButtonGivesNoClick) {
  auto& a = probe("A", {10, 10, 60, 30});
  form->Show();
  // click() is a press and a release over the same control, which does give a click with the left
  // button. With the right one A must still log its "down" with button 2, so the event is
  // delivered and just the click is left out.
  h->click(h->to_screen(a, {5, 5}), mouse::Right);
  EXPECT_EQ(std::count(a.events.begin(), a.events.end(), "click"), 0);
  EXPECT_NE(std::find(a.events.begin(), a.events.end(), "down 2 5,5"), a.events.end());
}

// A modal Show() does not return until the form is unloaded, so whatever is to happen meanwhile
// has to be queued beforehand with script(), which runs it from inside the modal loop.
TEST_F(HostTest, ModalShowReturnsAfterATimerUnloadsTheForm) {
  auto& t = form->add(std::make_unique<Timer>());
  int ticks = 0;
  t.Tick = [&](int) {
    // Unloads the form from within its own timer's handler at the third tick, 3000 ms into the
    // advance. The remaining 7000 ms must bring no further tick, which the count of 3 checks.
    if (++ticks == 3) form->Unload();
  };
  t.SetInterval(1000);
  t.SetTimerEnabled(true);
  h->script([&] { h->advance(10000); });
  form->Show(true);
  EXPECT_FALSE(form->loaded()) << "the modal loop ends when the form is unloaded";
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(form->query_unload_modes, std::vector<int>{1});
  // The advance runs to its full 10000 ms even though the form went away at 3000.
  EXPECT_EQ(h->now_ms(), 10000u);
}

TEST_F(HostTest, AModalFormBlocksClicksToItsOwner) {
  Probe& behind = probe("behind", {10, 10, 60, 40});
  form->Show();
  TestForm dialog;
  dialog.set_rect({0, 0, 120, 80});
  // At pixel 500, 400 the dialog lies clear of the form, which starts at 100, 50 and is 300 pixels
  // wide inside. The click on the owner is therefore not covered by the dialog, and only modality
  // can stop it.
  dialog.SetFormLeft(500 * 15);
  dialog.SetFormTop(400 * 15);
  Probe& front = [&]() -> Probe& {
    auto& p = dialog.add(std::make_unique<Probe>());
    p.set_rect({5, 5, 50, 30});
    return p;
  }();
  // The three steps run in the order queued, inside dialog.Show(true): a click on the owner, a
  // click on the dialog, then the unload. The unload must come last, as it ends the loop and lets
  // Show() return.
  h->script([&] { h->click(h->to_screen(behind, {5, 5})); });
  h->script([&] { h->click(h->to_screen(front, {5, 5})); });
  h->script([&] { dialog.Unload(); });
  dialog.Show(true);
  EXPECT_EQ(std::count(behind.events.begin(), behind.events.end(), "click"), 0)
      << "a click on the owner went through while a modal form was open";
  EXPECT_EQ(std::count(front.events.begin(), front.events.end(), "click"), 1)
      << "the modal form itself takes clicks";
  h->click(h->to_screen(behind, {5, 5}));
  EXPECT_EQ(std::count(behind.events.begin(), behind.events.end(), "click"), 1)
      << "the owner takes clicks again once the modal form is gone";
}

// The handler notes the clock at each tick, so the list shows that a tick runs at its due time and
// not at the end of the advance. One advance of 1000 at an interval of 250 gives four ticks, the
// one due exactly at 1000 included.
TEST_F(HostTest, TimerTicksAtItsIntervalOnTheVirtualClockAndIntervalZeroNeverTicks) {
  auto& t = form->add(std::make_unique<Timer>());
  auto& idle = form->add(std::make_unique<Timer>());
  std::vector<std::uint64_t> at;
  int idle_ticks = 0;
  t.Tick = [&](int) { at.push_back(h->now_ms()); };
  idle.Tick = [&](int) { ++idle_ticks; };
  t.SetInterval(250);
  t.SetTimerEnabled(true);
  // Enabled, but without an interval ever being set: enabling alone must not make a timer tick.
  idle.SetTimerEnabled(true);
  h->advance(1000);
  EXPECT_EQ(at, (std::vector<std::uint64_t>{250, 500, 750, 1000}));
  EXPECT_EQ(idle_ticks, 0);
  EXPECT_THROW(t.SetInterval(65536), Failure) << "intervals above 65535 ms are refused";
}

// post() only queues, so "posted" must not show up before DoEvents(), and DoEvents() must have run
// it by the time it returns. Both follow from the order of the three entries.
TEST_F(HostTest, DoEventsRunsPendingEventsInsideAHandler) {
  auto& a = probe("A", {10, 10, 60, 30});
  form->Show();
  std::vector<std::string> order;
  h->post([&] { order.push_back("posted"); });
  order.push_back("handler start");
  h->DoEvents();
  order.push_back("handler end");
  EXPECT_EQ(order, (std::vector<std::string>{"handler start", "posted", "handler end"}));
  (void)a;
}

TEST_F(HostTest, CloseCommandRemovedMakesAltF4AndTheCloseButtonDoNothing) {
  form->Show();
  h->key(vk::F4, shift::Alt);
  EXPECT_FALSE(form->loaded()) << "Alt+F4 closes a form with its close command";
  EXPECT_EQ(form->query_unload_modes, std::vector<int>{0})
      << "closing from the title bar is unload mode 0";

  TestForm locked;
  // Cuts the menu from its second last entry on, which takes the close command with it. Alt+F4 and
  // request_close() must then both leave the form loaded.
  locked.remove_system_menu_items_from(locked.system_menu_items() - 2);
  locked.Show();
  h->key(vk::F4, shift::Alt);
  locked.request_close();
  EXPECT_TRUE(locked.loaded()) << "without the close command the form stays open";
}

// The outer width is measured in twips and includes the frame, while ScaleWidth is the inner width
// in the form's own pixels. With frame sides of 4 pixels, FormWidth would be (300 + 8) * 15 = 4620
// and ScaleWidth still 300.
TEST_F(HostTest, WindowGeometryInTwipsAndPixels) {
  auto f = h->frame();
  EXPECT_EQ(form->FormWidth(), float((300 + f.left + f.right) * 15));
  EXPECT_EQ(form->ScaleWidth(), 300.f);
  form->Show();
  auto& a = probe("A", {10, 20, 60, 40});
  Rect r = h->GetWindowRect(a.hWnd());
  // A control's place on the screen is the form's position (100, 50), plus the frame's left and
  // top, plus the control's own rectangle.
  EXPECT_EQ(r, (Rect{100 + f.left + 10, 50 + f.top + 20, 100 + f.left + 60, 50 + f.top + 40}));
  EXPECT_EQ(h->WindowFromPoint({r.left + 1, r.top + 1}), a.hWnd());
  // One pixel left of the control the point belongs to the form, so the hit test has to be exact
  // at the edge.
  EXPECT_EQ(h->WindowFromPoint({r.left - 1, r.top + 1}), form->hWnd());
  EXPECT_EQ(a.Left(), 10.f) << "controls on a pixel form speak pixels";
}

TEST_F(HostTest, ControlArrayLoadsHiddenCopiesAppendedToTheTabOrder) {
  auto& first = probe("P", {1, 2, 11, 12});
  ControlArray<Probe> arr;
  // The control already on the form becomes the array's first element, and the function makes each
  // further one. Load(1) therefore gives the second element and an upper bound of 1.
  arr.init(*form, first, [] { return std::make_unique<Probe>(); });
  Probe& second = arr.Load(1);
  // A loaded element copies the rectangle of the first but starts hidden; the program has to show
  // it. It joins the form's control list at the end, behind the controls made earlier.
  EXPECT_FALSE(second.Visible());
  EXPECT_EQ(second.rect(), first.rect());
  EXPECT_EQ(arr.UBound(), 1);
  EXPECT_EQ(form->Controls().back(), &second);
  auto& lone = probe("Lone", {0, 0, 1, 1});
  try {
    (void)lone.Index();
    FAIL() << "a control outside an array has no index";
  } catch (const Failure& f) {
    // Asking a control outside an array for its index throws, and callers can tell this case by
    // the number 343.
    EXPECT_EQ(f.number(), 343);
  }
}

TEST_F(HostTest, TypingGoesToTheFocusedTextBoxAndEditingKeysWork) {
  auto& tb = form->add(std::make_unique<TextBox>());
  tb.set_rect({10, 10, 200, 30});
  form->Show();
  h->click(h->center_of(tb));
  // Backspace takes the "e" and leaves "Grüß", Home and Delete take the "G", and typing "g" gives
  // "grüß". The ü and ß are more than one byte each in UTF-8, so the result holds only if typing
  // and selecting work on whole letters.
  h->type("Grüße");
  h->key(vk::Back);
  h->key(vk::Home);
  h->key(vk::Delete);
  h->type("g");
  EXPECT_EQ(tb.Text(), "grüß");
  h->key(vk::Home);
  // Home left the caret at 0, so Shift+End selects from there to the end, the whole text.
  h->key(vk::End, shift::Shift);
  EXPECT_EQ(tb.SelText(), "grüß");
}

// One step of editing: keys typed, or the program setting the selection or text.
struct EditStep {
  // The kind decides which fields count: Type, SelText and Text use text, Key uses value as the
  // key code together with shift, and SelStart and SelLength use value alone.
  enum Kind { Type, Key, SelStart, SelLength, SelText, Text } kind;
  std::string text;
  int value = 0, shift = 0;
};

// Type and Key go through the host to whichever control has the focus, while the other kinds act
// on tb directly. The caller must therefore focus tb first, or keys and property changes would
// reach different controls.
void apply(HeadlessHost& h, TextBox& tb, const EditStep& st) {
  switch (st.kind) {
    case EditStep::Type: h.type(st.text); break;
    case EditStep::Key: h.key(st.value, st.shift); break;
    case EditStep::SelStart: tb.SetSelStart(st.value); break;
    case EditStep::SelLength: tb.SetSelLength(st.value); break;
    case EditStep::SelText: tb.SetSelText(st.text); break;
    case EditStep::Text: tb.SetText(st.text); break;
  }
}

EditStep typed(std::string t) { return {EditStep::Type, std::move(t)}; }
EditStep pressed(int key, int shift = 0) { return {EditStep::Key, {}, key, shift}; }

// What the user sees after each sequence: the keys act at the caret, wherever the last change
// (typing, the program's SelStart, SelLength, SelText or Text) put it.
TEST_F(HostTest, EditingKeysActAtTheCaretAfterEveryChange) {
  // text is the whole content expected after the last step, and sel_text the selection, empty when
  // just a caret is left.
  struct Case {
    const char* name;
    std::vector<EditStep> steps;
    const char* text;
    const char* sel_text;
  };
  // Every case starts from "Hallo" with the caret at its end. For example, SelStart 2 puts the
  // caret after "Ha", Right moves it to 3, and X gives "HalXlo". SelStart 1 with SelLength 2
  // selects "al", and Shift+Right moves the far end on, to "all". When "Welt" replaces the text, a
  // caret at 5 ends up at 4, so Shift+Left selects "t".
  const std::vector<Case> cases = {
      {"typing then Left", {typed("abcd"), pressed(vk::Left), typed("X")}, "HalloabcXd", ""},
      {"Shift+Left selects the last letter",
       {typed("abcd"), pressed(vk::Left, shift::Shift)},
       "Halloabcd",
       "d"},
      {"typing over a Shift+Left selection",
       {typed("abcd"), pressed(vk::Left, shift::Shift), typed("X")},
       "HalloabcX",
       ""},
      {"End, type, Left, type",
       {pressed(vk::End), typed("X"), pressed(vk::Left), typed("Y")},
       "HalloYX",
       ""},
      {"Backspace after typing",
       {typed("abc"), pressed(vk::Left), pressed(vk::Back)},
       "Halloac",
       ""},
      {"Delete after Home and Right",
       {pressed(vk::Home), pressed(vk::Right), pressed(vk::Delete)},
       "Hllo",
       ""},
      {"Shift+Home from the middle",
       {pressed(vk::End), pressed(vk::Left), pressed(vk::Home, shift::Shift)},
       "Hallo",
       "Hall"},
      {"Right after SelStart",
       {{EditStep::SelStart, {}, 2}, pressed(vk::Right), typed("X")},
       "HalXlo",
       ""},
      {"Shift+Right after SelStart and SelLength",
       {{EditStep::SelStart, {}, 1},
        {EditStep::SelLength, {}, 2},
        pressed(vk::Right, shift::Shift)},
       "Hallo",
       "all"},
      {"Left after SelText",
       {pressed(vk::Home), {EditStep::SelText, "ab"}, pressed(vk::Left), typed("X")},
       "aXbHallo",
       ""},
      {"Shift+Left after Text",
       {{EditStep::SelStart, {}, 5}, {EditStep::Text, "Welt"}, pressed(vk::Left, shift::Shift)},
       "Welt",
       "t"},
  };
  auto& tb = form->add(std::make_unique<TextBox>());
  tb.set_rect({10, 10, 200, 30});
  form->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one text box, so text, focus and caret are set anew each time; End also
    // drops a selection the case before may have left.
    tb.SetText("Hallo");
    tb.SetFocus();
    h->key(vk::End);
    for (const EditStep& st : c.steps) apply(*h, tb, st);
    EXPECT_EQ(tb.Text(), c.text);
    EXPECT_EQ(tb.SelText(), c.sel_text);
  }
}

// The caret as drawn: the one column that differs between the focused field with an empty
// selection and the same field without the focus. -1 when there is none.
int caret_column(Form& form, TextBox& tb, Widget& elsewhere) {
  // tb must have the focus on entry and gets it back before the return, so calls can follow one
  // another. The field named elsewhere also changes when it takes the focus, so it must not
  // overlap tb, whose rectangle is the one compared.
  Picture focused = form.render(false);
  elsewhere.SetFocus();
  Picture unfocused = form.render(false);
  tb.SetFocus();
  int column = -1;
  const Rect r = tb.rect();
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if (focused.at(x, y) != unfocused.at(x, y)) {
        EXPECT_TRUE(column < 0 || column == x - r.left) << "more than one column changed";
        // Counted from the field's left edge and not the form's, so the result can be compared
        // with text widths directly.
        column = x - r.left;
      }
  return column;
}

TEST_F(HostTest, TheCaretIsDrawnWhereItIsAndALongTextScrollsToKeepItInView) {
  auto& tb = form->add(std::make_unique<TextBox>());
  tb.set_rect({10, 10, 70, 30});  // 60 pixels wide: the alphabet does not fit
  auto& other = form->add(std::make_unique<TextBox>());
  other.set_rect({10, 40, 70, 60});
  form->Show();
  tb.SetFocus();
  const vl::Font& font = *tb.Font;
  h->type("ab");
  h->key(vk::Left);
  // The text starts 2 pixels inside the field, so after "ab" and Left the caret stands at 2 plus
  // the width of "a".
  EXPECT_EQ(caret_column(*form, tb, other), 2 + text_width(font, "a")) << "between a and b";
  h->key(vk::End);
  h->type("cdefghijklmnopqrstuvwxyz");
  tb.SetFocus();
  int at_end = caret_column(*form, tb, other);
  // The field is 60 pixels wide. A caret beyond 30 shows that the text did not scroll further than
  // needed, and one below 59 that it scrolled far enough to keep the caret visible.
  EXPECT_GT(at_end, 30) << "after the last letter typed, near the right edge";
  EXPECT_LT(at_end, 60 - 1) << "inside the field";
  h->key(vk::Home);
  EXPECT_EQ(caret_column(*form, tb, other), 2) << "Home scrolls back to the first letter";
  h->key(vk::End);
  EXPECT_EQ(caret_column(*form, tb, other), at_end);
  // Ctrl+A and "x" replace the long text while it is scrolled to its end. The scroll offset has to
  // go back to zero, or the single letter would be drawn left of the visible part.
  h->key('A', shift::Ctrl);
  h->type("x");
  EXPECT_EQ(caret_column(*form, tb, other), 2 + text_width(font, "x"))
      << "a short text again is shown from its start";
}

// The rows and columns where two pictures of the form differ inside the field.
std::vector<Point> field_changes(const Picture& a, const Picture& b, const Rect& r) {
  // Filled row by row and left to right within a row, relative to the field's corner. The test
  // with the password marks compares the list as a whole, so it relies on this order.
  std::vector<Point> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a.at(x, y) != b.at(x, y)) out.push_back({x - r.left, y - r.top});
  return out;
}

TEST_F(HostTest, AnInputMethodsCompositionShowsUnderlinedAtTheCaretUntilItIsCommitted) {
  auto& tb = form->add(std::make_unique<TextBox>());
  tb.set_rect({10, 10, 200, 30});
  form->Show();
  tb.SetFocus();
  const vl::Font& font = *tb.Font;
  const int line = text_height(font);
  h->type("ab");
  h->key(vk::Left);
  // The caret stands between a and b, and the 2 is the cursor inside "xy", after the y. The field
  // must look like "axyb" with the caret after y, while Text() still gives "ab".
  h->input_composition("xy", 2);
  EXPECT_EQ(tb.Text(), "ab") << "composed text is not the value yet";
  const Picture composing = form->render(false);
  EXPECT_EQ(tb.caret_rect(),
            (Rect{2 + text_width(font, "axy"), 2, 3 + text_width(font, "axy"), 2 + line}))
      << "the caret (and the candidates) at the method's cursor";
  // The same field holding "axyb" with the caret after y: only the underline differs.
  h->input_composition("", 0);
  tb.SetText("axyb");
  // Puts the caret where the composition's cursor was. Otherwise the two pictures would differ in
  // the caret too, and not just in the underline.
  tb.SetSelStart(3);
  const Picture typed = form->render(false);
  // The columns from the start of x to the end of y; the row below is the last one of the text
  // line, which starts 2 pixels down.
  const int from = 2 + text_width(font, "a"), to = 2 + text_width(font, "axy");
  const int foot = 2 + line - 1;
  for (Point p : field_changes(composing, typed, tb.rect())) {
    EXPECT_EQ(p.y, foot) << "at " << p.x;
    EXPECT_TRUE(p.x >= from && p.x < to) << "at " << p.x;
  }
  // The other loop shows that nothing but the underline changed; this one shows that it has no
  // gaps. The pictures count from the form's corner, hence the 10s for the field's position. The
  // colour is taken from the top of the caret in the second picture, which stands in column "to".
  for (int x = from; x < to; ++x)
    EXPECT_EQ(composing.at(10 + x, 10 + foot), typed.at(10 + to, 10 + 2))
        << "underlined in the caret's colour at " << x;

  // Committed as typed text, in place of the selection; the selection shows again when the
  // composition is given up.
  tb.SetText("ab");
  // With all of "ab" selected, composing must change neither the text nor the selection. Once the
  // composition is cleared, typing z replaces the selected "ab".
  h->key('A', shift::Ctrl);
  h->input_composition("z", 1);
  EXPECT_EQ(tb.Text(), "ab");
  EXPECT_EQ(tb.SelText(), "ab");
  h->input_composition("", 0);
  h->type("z");
  EXPECT_EQ(tb.Text(), "z");
  // Given up with the focus.
  h->input_composition("q", 1);
  auto& other = form->add(std::make_unique<TextBox>());
  other.set_rect({10, 40, 200, 60});
  other.SetFocus();
  EXPECT_EQ(tb.Composition(), "");
  EXPECT_EQ(tb.Text(), "z");
}

// Both pictures should show three marks with the caret behind them, once for "s" with "ec" being
// composed and once for "sec" typed. The sole difference allowed is the line under the second and
// third mark; a composition drawn in clear letters would change other pixels as well.
TEST_F(HostTest, ASecretsCompositionShowsAsItsMarks) {
  auto& tb = form->add(std::make_unique<TextBox>());
  tb.set_rect({10, 10, 200, 30});
  tb.PasswordChar = U'*';
  form->Show();
  tb.SetFocus();
  h->type("s");
  h->input_composition("ec", 2);
  const Picture composing = form->render(false);
  h->input_composition("", 0);
  h->type("ec");
  EXPECT_EQ(tb.Text(), "sec");
  const vl::Font& font = *tb.Font;
  const int from = 2 + text_width(font, "*"), to = 2 + text_width(font, "***");
  std::vector<Point> underline;
  for (int x = from; x < to; ++x) underline.push_back({x, 2 + text_height(font) - 1});
  EXPECT_EQ(field_changes(composing, form->render(false), tb.rect()), underline);
}

// The focused box takes Enter before the form's default button does, and stores the break as a
// carriage return and a line feed.
TEST_F(HostTest, MultiLineTextBoxTakesEnterAsALineBreak) {
  auto& tb = form->add(std::make_unique<TextBox>());
  tb.MultiLine = true;
  tb.set_rect({10, 10, 200, 100});
  auto& ok = form->add(std::make_unique<CommandButton>());
  ok.set_rect({10, 120, 80, 140});
  ok.SetDefault(true);
  int clicks = 0;
  ok.Click = [&] { ++clicks; };
  form->Show();
  tb.SetFocus();
  h->type("a");
  h->key(vk::Return);
  h->type("b");
  EXPECT_EQ(tb.Text(), "a\r\nb");
  EXPECT_EQ(clicks, 0);
}

// ---------------------------------------------------------------- property bag

TEST(PropertyBagTest, RoundTripLeavesDefaultsOut) {
  PropertyFile pf;
  PropertyBag& bag = pf.bag("vlMsgInput1");
  bag.WriteProperty("Title", Variant("Hallo"), Variant(""));
  bag.WriteProperty("ShowModal", Variant(true), Variant(true));
  bag.WriteProperty("BackColor", Variant(std::uint32_t(0x8000000F)),
                    Variant(std::uint32_t(0x8000000F)));
  bag.WriteProperty("ForeColor", Variant(0xFF, 0), Variant(0));
  bag.WriteProperty("Font", Variant(make_font("Verdana", 9.75, 700)),
                    Variant(make_font("Tahoma", 8.25)));
  auto text = pf.to_json();
  EXPECT_EQ(text.find("ShowModal"), std::string::npos)
      << "a value equal to its default is left out";
  EXPECT_EQ(text.find("BackColor"), std::string::npos);
  PropertyFile back = PropertyFile::parse(text);
  const PropertyBag* b = back.find("vlMsgInput1");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ReadProperty("Title", Variant("")).as_string(), "Hallo");
  // ShowModal is not in the file, so the true comes from the default passed here. A reader
  // therefore has to pass the same default as the writer, or a value left out comes back changed.
  EXPECT_EQ(b->ReadProperty("ShowModal", Variant(true)).as_bool(), true);
  EXPECT_EQ(b->ReadProperty("ForeColor", Variant(0)).as_long(), 0xFF);
  FontRef f = b->ReadProperty("Font", Variant(FontRef{})).as_font();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Name, "Verdana");
  EXPECT_EQ(f->Weight, 700);
}

TEST(PropertyBagTest, CorruptFileIsReportedClearlyAndLeftUntouched) {
  auto path = std::filesystem::temp_directory_path() / "vl_corrupt_props.json";
  // Ends after a comma with both objects still open, like a file cut off while being written.
  const std::string broken = "{ \"vlMsgInput1\": { \"Title\": \"x\", ";
  { std::ofstream(path) << broken; }
  try {
    PropertyFile::load(path.string());
    FAIL() << "a broken file must not load";
  } catch (const Failure& f) {
    EXPECT_NE(f.description().find(path.string()), std::string::npos) << f.description();
    EXPECT_NE(f.description().find("not valid JSON"), std::string::npos) << f.description();
  }
  // Reads the file back byte for byte, as a failed load must not repair, empty or replace it.
  std::ifstream in(path);
  std::string left((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(left, broken) << "the broken file stays as it was";
  std::filesystem::remove(path);
}

TEST(PropertyBagTest, EveryKindOfBrokenTextIsTheLibrarysFailureNamingFileAndReason) {
  struct Case {
    const char* text;
    const char* reason_part;
  };
  // Each text breaks one rule, and the second field is a part of the message it must give. 1e400
  // does not fit a double at all, while 2.2e30 does and has to be refused by its range, before any
  // conversion to an integer, which C++ leaves undefined for such a value.
  const Case cases[] = {
      {R"({"c": {"Title": "x", )", "not valid JSON (at byte"},
      {R"({"c": {"Size": 1e400}})", "number out of range: 1e400"},
      {R"({"c": {"Size": -7e5343}})", "number out of range: -7e5343"},
      {R"(["c"])", "one JSON object"},
      {R"({"c": 5})", "control 'c' must be a JSON object"},
      {R"({"c": {"Icon": {"png": "@@@"}}})", "not valid base64"},
      {R"({"c": {"Font": {"Name": 7}}})", "a font needs"},
      {R"({"c": {"Font": {"Name": "Arial", "Weight": 2.2e30}}})",
       "font Weight must be a whole number from 0 to 1000"},
      {R"({"c": {"Font": {"Name": "Arial", "Weight": 400.5}}})",
       "font Weight must be a whole number"},
      {R"({"c": {"Font": {"Name": "Arial", "Charset": -1}}})",
       "font Charset must be a whole number from 0 to 255"},
      {R"({"c": {"Font": {"Name": "Arial", "Size": 1e300}}})",
       "font Size must be a number from above 0 to 1638"},
      {R"({"c": {"Font": {"Name": "Arial", "Size": "gross"}}})", "a font needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // The text is passed directly, so "box.json" serves as the name to show in messages; no such
      // file is read.
      PropertyFile::parse(c.text, "box.json");
      ADD_FAILURE() << "a broken property file was read without complaint";
    } catch (const Failure& f) {
      // All these faults share one error number, so callers can handle them alike and leave the
      // details to the description.
      EXPECT_EQ(f.number(), err::BadFileFormat);
      EXPECT_NE(f.description().find("box.json"), std::string::npos) << f.description();
      EXPECT_NE(f.description().find(c.reason_part), std::string::npos) << f.description();
    }
  }
}

TEST(PropertyBagTest, WrongTypeNamesControlAndKey) {
  // The text is valid JSON and parses, which is why this stands outside the try block. The fault
  // shows only when ShowModal is read with a Boolean default and a word is found, and the bag must
  // by then still know its file and control.
  PropertyFile pf =
      PropertyFile::parse(R"({"vlMsgInput1": {"ShowModal": "vielleicht"}})", "box.json");
  const PropertyBag* b = pf.find("vlMsgInput1");
  try {
    b->ReadProperty("ShowModal", Variant(true));
    FAIL();
  } catch (const Failure& f) {
    EXPECT_NE(f.description().find("box.json"), std::string::npos);
    EXPECT_NE(f.description().find("vlMsgInput1"), std::string::npos);
    EXPECT_NE(f.description().find("ShowModal"), std::string::npos) << f.description();
  }
}

TEST(PropertyBagTest, SaveReplacesTheFileWhole) {
  auto path = std::filesystem::temp_directory_path() / "vl_props_save.json";
  { std::ofstream(path) << "old"; }
  PropertyFile pf;
  pf.bag("c").WriteProperty("Text", Variant("neu"), Variant(""));
  pf.save(path.string());
  // Loading anew from disk proves that the old content, which was not JSON, is entirely gone.
  EXPECT_EQ(PropertyFile::load(path.string()).find("c")->ReadProperty("Text").as_string(), "neu");
  for (auto& e : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_EQ(e.path().string().find("vl_props_save.json.tmp"), std::string::npos)
        << "no temporary file stays";
  std::filesystem::remove(path);
}

TEST(PropertyBagTest, SaveKeepsThePermissionsOfTheFileItReplaces) {
  auto path = std::filesystem::temp_directory_path() /
              ("vl_props_mode_" + std::to_string(::getpid()) + ".json");
  { std::ofstream(path) << "{}"; }
  // Set before saving, to owner read and write. If save() puts a new file in the old one's place,
  // that file would get the process's default mode unless the old permissions are carried over.
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  PropertyFile pf;
  pf.bag("c").WriteProperty("Text", Variant("neu"), Variant(""));
  pf.save(path.string());
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "a private property file became readable by others";
  std::filesystem::remove(path);
}

// Two child processes save different documents to one path while this process keeps loading it.
// Each load must find one complete document, whichever child wrote it. The process id in the name
// keeps parallel runs of the test apart.
TEST(PropertyBagTest, ReadersSeeAWholeFileWhileTwoProcessesSave) {
  auto path = std::filesystem::temp_directory_path() /
              ("vl_props_race_" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(path);
  constexpr int kSaves = 150;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      // Failures are counted because an expectation failing in a child would not reach the
      // parent's report; the exit status does. The child leaves through _exit, or it would go on
      // running the parent's part of the test and its clean-up.
      int failures = 0;
      for (int i = 0; i < kSaves; ++i) {
        PropertyFile pf;
        PropertyBag& bag = pf.bag("box" + std::to_string(c));
        // The text grows from 4000 to 5490 letters, "a" from one child and "b" from the other, so
        // documents of different lengths replace each other.
        bag.WriteProperty("Text", Variant(std::string(4000 + 10 * i, char('a' + c))), Variant(""));
        // The default of -1 equals none of the values 0 to 149, so Index is written every time,
        // the first save included.
        bag.WriteProperty("Index", Variant(i), Variant(-1));
        try {
          pf.save(path.string());
        } catch (...) {
          ++failures;
        }
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
  }
  // Read as often as the savers let us, until both have ended.
  int reads = 0, broken = 0, running = 2;
  // -1 marks a child not yet collected. waitpid with WNOHANG returns 0 and leaves the status alone
  // while the child runs, so each child is counted off once and not waited for again.
  int status[2] = {-1, -1};
  while (running > 0) {
    for (int c = 0; c < 2; ++c)
      if (status[c] == -1 && ::waitpid(children[c], &status[c], WNOHANG) == children[c]) --running;
    try {
      // Until the first save lands there is no file, and that must not count as a broken read.
      if (std::filesystem::exists(path)) {
        PropertyFile::load(path.string());
        ++reads;
      }
    } catch (const Failure&) {
      ++broken;
    }
  }
  for (int st : status)
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "a saving process failed";
  EXPECT_EQ(broken, 0) << "a reader found a half-written property file (" << reads
                       << " whole reads)";
  const PropertyFile last = PropertyFile::load(path.string());
  ASSERT_EQ(last.bags().size(), 1u) << "the file is one saver's document, whole";
  // Each child saves in rising order, so whichever save lands last of all is the final one of its
  // child, with index 149.
  EXPECT_EQ(last.bags().begin()->second.ReadProperty("Index", Variant(-1)).as_long(), kSaves - 1);
  for (auto& e : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_EQ(e.path().string().find(path.filename().string() + ".tmp"), std::string::npos)
        << "a temporary file stayed";
  std::filesystem::remove(path);
}

}  // namespace
