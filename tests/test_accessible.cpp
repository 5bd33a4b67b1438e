// The box as assistive technology reads it, on the headless host: the tree the accessibility
// bridge hands to the bus (roles, names, states, the message's text) and what its actions do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

#include "host/headless/headless_host.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "msgbox/vl_msg_input.h"
#include "services/error_trap.h"
#include "support/box_fixture.h"
#include "vorlane/msg_input.h"

using namespace vl;
using namespace vorlane;
using vl::host::AccessibleId;
using vl::host::AccessibleInfo;
using vl::host::AccessibleRole;
using vl::host::HeadlessHost;
namespace astate = vl::host::astate;

namespace {

// The two tests that show this text rely on its start state: c is checked, o2 is chosen over o1,
// the field holds abc and the counter stands at 5. Changing a value here changes the expected
// reading and the expected results in both of them.
constexpr const char* kElements =
    "Wahl <Obj Check Name='c' Value='1'> <Obj Option Name='o1' Value='0'> eins "
    "<Obj Option Name='o2' Value='1'> zwei\r\nName <Obj Text Name='t' Value='abc' Width='90' "
    "Height='0' "
    "Align='0'> noch <Timer Name='n' Start='5' Interval='1000' Event='-1'>";

// Sets a variable for one test and puts back what was there.
class ScopedEnv {
 public:
  // A null value removes the variable for the test, which is not the same as setting it to an
  // empty text. The old value is copied at once, because a later setenv or unsetenv may overwrite
  // the storage that getenv points to.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // An empty m_old means the variable was not set before, so it is removed again rather than left
  // empty. Guards of the same variable may nest, since locals end in reverse order: the inner one
  // puts back the outer one's value, then the outer one the original.
  ~ScopedEnv() {
    if (m_old) setenv(m_name, m_old->c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the string literals used here
  // do.
  const char* m_name;
  std::optional<std::string> m_old;
};

// The messages of these tests read in English: no locale variable names another language.
struct EnglishReadings {
  // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG when a message language is looked up, so they
  // have to be gone for the LANG value to count.
  ScopedEnv language{"LANGUAGE", nullptr}, all{"LC_ALL", nullptr}, messages{"LC_MESSAGES", nullptr},
      lang{"LANG", "C.UTF-8"};
};

// One node as a screen reader gets it.
struct Node {
  // The info is filled in while the box is open and held by value, so a test can check it after
  // Show has returned.
  AccessibleId id = 0;
  AccessibleInfo info;
};

class AccessibleTest : public BoxFixture {
 protected:
  // The tree is made from *h, so it is created after the base fixture's set-up and dropped before
  // the base fixture's tear-down.
  void SetUp() override {
    BoxFixture::SetUp();
    tree = vl::host::make_accessible_tree(*h);
  }
  void TearDown() override {
    tree.reset();
    BoxFixture::TearDown();
  }
  // Queues an action that runs while Show has the box open, in the order of queuing. Actions must
  // therefore be queued before the call to Show, and whatever they capture by reference must live
  // until Show returns.
  void then(std::function<void()> action) { h->script(std::move(action)); }
  // The box's dialog and its children, read as the bridge reads them.
  std::vector<Node> read_box() {
    // The result is flat: the dialog comes first, then its direct children in tree order, so
    // nodes[0] is the dialog and nodes[1] its first child. Windows that cannot be described or
    // have another role are passed over, and without a dialog the list is empty.
    std::vector<Node> out;
    for (AccessibleId w : tree->windows()) {
      Node d{w, {}};
      if (!tree->describe(w, d.info) || d.info.role != AccessibleRole::Dialog) continue;
      out.push_back(d);
      for (AccessibleId c : tree->children(w)) {
        Node n{c, {}};
        // This is EXPECT and not ASSERT because a fatal check needs a function that returns void.
        // A child that fails is still listed, with whatever its info holds.
        EXPECT_TRUE(tree->describe(c, n.info))
            << "a child of the box is gone while the box is open";
        EXPECT_EQ(tree->parent(c), w) << "a child of the box names another parent";
        out.push_back(n);
      }
    }
    return out;
  }
  // Gives the first node whose role and full name both match, or null. The pointer leads into the
  // caller's vector and is good only as long as that vector is neither changed nor destroyed.
  static const Node* find(const std::vector<Node>& nodes, AccessibleRole role,
                          std::string_view name) {
    for (const Node& n : nodes)
      if (n.info.role == role && n.info.name == name) return &n;
    return nullptr;
  }
  std::unique_ptr<vl::host::AccessibleTree> tree;
};

TEST_F(AccessibleTest, TheBoxIsADialogWithItsMessageButtonsAndElements) {
  EnglishReadings english;
  std::vector<Node> nodes;
  then([&] { nodes = read_box(); });
  ctl->Show(
      {.sText = kElements, .sTitle = "Frage", .eButtons = cMIYesNo, .eButtonDef = cMIDefSecond});
  ASSERT_FALSE(nodes.empty()) << "no dialog in the tree while the box is open";
  EXPECT_EQ(nodes[0].info.name, "Frage") << "the dialog is named by the box's title";
  EXPECT_TRUE(nodes[0].info.states & astate::Modal) << "the box is told as modal";

  struct Row {
    AccessibleRole role;
    const char* name;
    // Every bit of set must be present and no bit of clear may be; a state in neither mask is not
    // checked. "Ja" must be focusable and enabled without being default or focused, because the
    // second button is made the default.
    std::uint32_t set, clear;
  };
  const Row rows[] = {
      {AccessibleRole::PushButton, "Ja", astate::Focusable | astate::Enabled,
       astate::Default | astate::Focused},
      {AccessibleRole::PushButton, "Nein", astate::Default | astate::Focused, 0},
      {AccessibleRole::CheckBox, "c", astate::Checked | astate::Focusable, 0},
      {AccessibleRole::RadioButton, "eins", astate::Focusable, astate::Checked},
      {AccessibleRole::RadioButton, "zwei", astate::Checked, 0},
      {AccessibleRole::Entry, "Name", astate::Editable | astate::SingleLine | astate::Focusable,
       astate::MultiLine},
  };
  for (const Row& r : rows) {
    const Node* n = find(nodes, r.role, r.name);
    ASSERT_NE(n, nullptr) << "the box has no " << r.name << " of the expected role";
    EXPECT_EQ(n->info.states & r.set, r.set) << r.name << " lacks a state it shows on screen";
    EXPECT_EQ(n->info.states & r.clear, 0u) << r.name << " is told in a state it does not show";
    EXPECT_GT(n->info.width, 0) << r.name << " has no place on the screen";
  }
  // The lookups from here on use the result without a null check. They can, because the loop above
  // ends the test if one of these elements is missing.
  const Node* o2 = find(nodes, AccessibleRole::RadioButton, "zwei");
  EXPECT_EQ(o2->info.group.size(), 2u)
      << "the two option buttons are one group, the hidden template no member";
  EXPECT_EQ(find(nodes, AccessibleRole::PushButton, "Ja")->info.actions,
            std::vector<std::string>{"click"});
  const Node* entry = find(nodes, AccessibleRole::Entry, "Name");
  EXPECT_EQ(entry->info.text, "abc") << "the text field reads its text";

  const auto labels = std::count_if(nodes.begin(), nodes.end(), [](const Node& n) {
    return n.info.role == AccessibleRole::Label;
  });
  // Ending the test on any other count also ensures that the search below finds a label, so its
  // result can be dereferenced.
  ASSERT_EQ(labels, 1) << "the message is one label";
  const Node& label = *std::find_if(nodes.begin(), nodes.end(), [](const Node& n) {
    return n.info.role == AccessibleRole::Label;
  });
  // Each tag is replaced in place by its reading and the words between stay. The CR LF of the text
  // comes back as a single line feed, and the counter reads 5 because no time has been advanced.
  EXPECT_EQ(label.info.text,
            "Wahl check box, checked radio button, not selected eins radio button, selected "
            "zwei\nName text field, abc noch 5")
      << "the message reads each element as what it is and the counter's number where the "
         "tags stand";
  EXPECT_TRUE(label.info.live_polite) << "a message with a counter is a polite live text";
  EXPECT_EQ(tree->parent(label.id), nodes[0].id);
}

TEST_F(AccessibleTest, TheMessageFollowsTheCounterAndTheElements) {
  EnglishReadings english;
  std::string before, after;
  // Gives the text of the first label found. Both returns must have the same type for the lambda's
  // result to be deduced, hence the explicit std::string for the case without a label.
  auto message = [&] {
    for (AccessibleId w : tree->windows())
      for (AccessibleId c : tree->children(w)) {
        AccessibleInfo info;
        if (tree->describe(c, info) && info.role == AccessibleRole::Label) return info.text;
      }
    return std::string("(no label)");
  };
  then([&] { before = message(); });
  then([&] {
    frmBox* b = open_box();
    ASSERT_NE(b, nullptr);
    // The interval is 1000, so advancing by 1000 makes exactly one step and the counter goes from
    // 5 to 4.
    h->advance(1000);  // one counter step
  });
  then([&] {
    for (AccessibleId w : tree->windows())
      for (AccessibleId c : tree->children(w)) {
        AccessibleInfo info;
        if (tree->describe(c, info) && info.role == AccessibleRole::Entry) tree->set_text(c, "xyz");
      }
  });
  then([&] { after = message(); });
  ctl->Show({.sText = "<Obj Text Name='t' Value='abc' Width='90' Height='0' Align='0'> bis "
                      "<Timer Name='n' Start='5' Interval='1000' Event='-1'>"});
  EXPECT_EQ(before, "text field, abc bis 5");
  EXPECT_EQ(after, "text field, xyz bis 4")
      << "the label reads the field's new text and the counter's new number";
}

// Each action does what a click on the element does; a button's closes the box with its result.
TEST_F(AccessibleTest, ActionsToggleChooseAndClose) {
  // Role and name are captured by value because the queued action runs after act has returned. The
  // name is only a view, so callers must pass text that lives until Show ends, such as a literal.
  auto act = [&](AccessibleRole role, std::string_view name) {
    then([&, role, name] {
      for (const Node& n : read_box())
        if (n.info.role == role && n.info.name == name) {
          EXPECT_TRUE(tree->do_action(n.id, 0)) << "the action of " << name << " was refused";
          EXPECT_FALSE(tree->do_action(n.id, 1)) << name << " has one action only";
          return;
        }
      ADD_FAILURE() << "no " << name << " in the tree";
    });
  };
  act(AccessibleRole::CheckBox, "c");
  act(AccessibleRole::RadioButton, "eins");
  // The button comes last because its action closes the box, and the steps before it need the box
  // open.
  act(AccessibleRole::PushButton, "Nein");
  const int result = ctl->Show({.sText = kElements, .eButtons = cMIYesNo});
  EXPECT_EQ(result, cMINo) << "the action of 'Nein' closes the box with its result";
  EXPECT_FALSE(ctl->GetCheckValue("c")) << "the check box's action toggled it off";
  EXPECT_TRUE(ctl->GetOptionValue("o1")) << "the option button's action chose it";
  EXPECT_FALSE(ctl->GetOptionValue("o2")) << "choosing o1 cleared o2 of its group";
}

// An action is refused where a click would do nothing: on a disabled button.
TEST_F(AccessibleTest, TheActionOfADisabledButtonIsRefused) {
  // The false given for a missing button looks like a refusal, so the lambda also records a
  // failure; otherwise a box without "Nein" would pass as one that refused the action.
  auto action_of = [&](std::string_view name) {
    for (const Node& n : read_box())
      if (n.info.role == AccessibleRole::PushButton && n.info.name == name)
        return tree->do_action(n.id, 0);
    ADD_FAILURE() << "no button " << name;
    return false;
  };
  bool refused = false, taken = false;
  // Button 2 is "Nein" in a Yes/No box. It is disabled in a step of its own, before either action
  // is tried, and the refused action must leave the box open for the "Ja" that follows.
  then([&] { open_box()->button(2).SetEnabled(false); });
  then([&] { refused = !action_of("Nein"); });
  then([&] { taken = action_of("Ja"); });
  const int result = ctl->Show({.sText = "Weiter?", .eButtons = cMIYesNo});
  EXPECT_TRUE(refused) << "the action of a disabled button was taken";
  EXPECT_TRUE(taken) << "the action of an enabled button was refused";
  EXPECT_EQ(result, cMIYes)
      << "the box closed with another button than the one whose action was taken";
}

// The space bar held on the focused button shows it pressed; its release clicks it.
TEST_F(AccessibleTest, TheFocusedButtonIsPressedWhileTheSpaceBarIsHeld) {
  std::uint32_t held = 0, before = 0;
  // Gives 0 when there is no "Ja", so a missing button fails the checks for Focused and Pressed
  // instead of passing unnoticed.
  auto states_of_ja = [&] {
    for (const Node& n : read_box())
      if (n.info.role == AccessibleRole::PushButton && n.info.name == "Ja") return n.info.states;
    return std::uint32_t(0);
  };
  then([&] { before = states_of_ja(); });
  // Press and release are separate steps so that the tree can be read between them; after the
  // release the box closes and there is nothing left to read.
  then([&] { h->key_down(vl::host::vk::Space); });
  then([&] { held = states_of_ja(); });
  then([&] { h->key_up(vl::host::vk::Space); });
  const int result = ctl->Show({.sText = "Weiter?", .eButtons = cMIYesNo});
  EXPECT_TRUE(before & astate::Focused) << "'Ja' has the focus when the box opens";
  EXPECT_FALSE(before & astate::Pressed) << "'Ja' is told pressed before anything was pressed";
  EXPECT_TRUE(held & astate::Pressed)
      << "'Ja' is not told pressed while the space bar holds it down";
  EXPECT_EQ(result, cMIYes);
}

TEST(SpokenCaption, DropsTheAccessKeyMark) {
  // A single mark is dropped and a doubled one stands for one real character, so "A&&B" is spoken
  // as "A&B". A mark with nothing after it leaves an empty text.
  const std::pair<const char*, const char*> rows[] = {
      {"Ja", "Ja"},    {"&Ja", "Ja"}, {"Wieder&holen", "Wiederholen"},
      {"A&&B", "A&B"}, {"&", ""},     {"", ""},
  };
  for (auto [caption, spoken] : rows)
    EXPECT_EQ(vl::host::spoken_caption(caption), spoken) << caption;
}

}  // namespace

namespace {

TEST_F(AccessibleTest, APasswordABarAndASliderAreToldWithTheirRolesAndValues) {
  std::vector<Node> nodes;
  then([&] { nodes = read_box(); });
  ctl->Show({.sText = "PIN <Obj Password Name='pin' Value='geheim'> Stand "
                      "<Obj Progress Name='p' Value='40'> Tempo <Obj Slider Name='s' Value='7' "
                      "Min='0' Max='10'>"});
  const Node* pin = nullptr;
  const Node* bar = nullptr;
  const Node* slider = nullptr;
  for (const Node& n : nodes) {
    if (n.info.role == AccessibleRole::PasswordText) pin = &n;
    if (n.info.role == AccessibleRole::ProgressBar) bar = &n;
    if (n.info.role == AccessibleRole::Slider) slider = &n;
    // Checked on every node, not just on the password field, because the message label reads the
    // fields' contents too. The field itself shows one dot for each character, six for "geheim".
    EXPECT_EQ(n.info.text.find("geheim"), std::string::npos)
        << "the tree tells the password in " << n.info.name;
  }
  ASSERT_TRUE(pin && bar && slider) << "a new kind is missing from the tree";
  EXPECT_EQ(pin->info.name, "PIN") << "the password field is not named by the words before it";
  EXPECT_EQ(pin->info.text, "●●●●●●");
  EXPECT_EQ(bar->info.name, "Stand");
  EXPECT_TRUE(bar->info.has_value);
  EXPECT_EQ(bar->info.value, 40);
  // The tag gives the bar no range, so this is the default maximum; the slider's limits below come
  // from its Min and Max.
  EXPECT_EQ(bar->info.max_value, 100);
  EXPECT_EQ(slider->info.name, "Tempo");
  EXPECT_EQ((std::tuple{slider->info.value, slider->info.min_value, slider->info.max_value}),
            (std::tuple{7.0, 0.0, 10.0}));
}

}  // namespace

namespace {

// The icon is an image before the message, named by its kind in the user's language; a box
// without an icon has none.
TEST_F(AccessibleTest, TheIconIsAnImageNamedByItsKind) {
  struct Row {
    std::int32_t icon;
    const char* lang;
    const char* name;  // null: no image
  };
  const Row rows[] = {
      {cMIQuestion, "C.UTF-8", "Question"},
      {cMIQuestion, "de_DE.UTF-8", "Frage"},
      {cMIExclamation, "en_GB.UTF-8", "Warning"},
      {cMIExclamation, "de_AT.UTF-8", "Warnung"},
      {cMICritical, "C", "Error"},
      {cMICritical, "de_DE.UTF-8", "Fehler"},
      {cMIInformation, "C", "Information"},
      {cMINone, "de_DE.UTF-8", nullptr},
  };
  ScopedEnv no_language("LANGUAGE", nullptr), no_all("LC_ALL", nullptr),
      no_messages("LC_MESSAGES", nullptr);
  for (const Row& r : rows) {
    // Lives for one row only, so the next row starts from the original LANG. The rows share one
    // process, so the language has to follow the environment at each Show.
    ScopedEnv lang("LANG", r.lang);
    std::vector<Node> nodes;
    then([&] { nodes = read_box(); });
    ctl->Show({.sText = "Alle Dateien löschen?", .eButtons = cMIYesNo, .eIcons = r.icon});
    // Guards the fixed positions used below: the dialog at 0, its first child at 1 and the one
    // after it at 2.
    ASSERT_GE(nodes.size(), 3u);
    const Node& first = nodes[1];
    if (!r.name) {
      EXPECT_EQ(first.info.role, AccessibleRole::Label) << "a box without an icon shows an image";
      continue;
    }
    EXPECT_EQ(first.info.role, AccessibleRole::Icon) << "icon " << r.icon << " is no image";
    EXPECT_EQ(first.info.name, r.name) << "icon " << r.icon << " under " << r.lang;
    EXPECT_EQ(nodes[2].info.role, AccessibleRole::Label) << "the message follows the icon";
    EXPECT_EQ(std::tuple(first.info.width, first.info.height), std::tuple(32, 32));
    // The added 1 lets the two touch: an image at 10 with a width of 32 ends at 42, and a message
    // starting at 42 still passes.
    EXPECT_LT(first.info.x + first.info.width, nodes[2].info.x + 1)
        << "the image stands left of the message";
  }
}

// Every element reads as what it is and its state, in the user's language; the element itself
// carries the same state.
TEST_F(AccessibleTest, ElementsReadAsWhatTheyAreInTheUsersLanguage) {
  struct Row {
    const char* tag;
    const char* lang;
    const char* reading;
  };
  const Row rows[] = {
      {"<Obj Check Name='c' Value='0'>", "C.UTF-8", "check box, not checked"},
      {"<Obj Check Name='c' Value='1'>", "en_US.UTF-8", "check box, checked"},
      {"<Obj Check Name='c' Value='0'>", "de_DE.UTF-8", "Ankreuzfeld, nicht markiert"},
      {"<Obj Check Name='c' Value='1'>", "de_CH.UTF-8", "Ankreuzfeld, markiert"},
      {"<Obj Option Name='o' Value='1'>", "C", "radio button, selected"},
      {"<Obj Option Name='o' Value='0'>", "C", "radio button, not selected"},
      {"<Obj Option Name='o' Value='1'>", "de_DE.UTF-8", "Auswahlknopf, ausgewählt"},
      {"<Obj Option Name='o' Value='0'>", "de_DE.UTF-8", "Auswahlknopf, nicht ausgewählt"},
      {"<Obj Text Name='t' Value='Anna' Width='90' Height='0' Align='0'>", "C", "text field, Anna"},
      {"<Obj Text Name='t' Value='' Width='90' Height='0' Align='0'>", "C", "text field, empty"},
      {"<Obj Text Name='t' Value='Anna' Width='90' Height='0' Align='0'>", "de_DE.UTF-8",
       "Textfeld, Anna"},
      {"<Obj Password Name='p' Value='abc'>", "C", "password field, ●●●"},
      {"<Obj Progress Name='p' Value='40'>", "de_DE.UTF-8", "Fortschrittsbalken, 40 %"},
  };
  EnglishReadings english;
  for (const Row& r : rows) {
    ScopedEnv lang("LANG", r.lang);
    std::vector<Node> nodes;
    then([&] { nodes = read_box(); });
    // The brackets mark both ends of the reading, so a stray space or character around the
    // replaced tag makes the comparison fail.
    ctl->Show({.sText = std::string("[") + r.tag + "]"});
    const Node* label = nullptr;
    for (const Node& n : nodes)
      if (n.info.role == AccessibleRole::Label) label = &n;
    ASSERT_NE(label, nullptr) << r.tag;
    EXPECT_EQ(label->info.text, std::string("[") + r.reading + "]") << r.tag << " " << r.lang;
  }
}

// In a box the arrow keys walk the option buttons as radio buttons: Down chooses the next one
// and gives it the focus, Up goes back round past the first.
TEST_F(AccessibleTest, ArrowKeysMoveTheChoiceInTheBoxsOptionGroup) {
  std::vector<std::pair<std::string, bool>> seen;  // focused radio button, whether chosen
  // Adds an entry only if a radio button has the focus. If a key moves the focus elsewhere, the
  // list comes out shorter and the comparison fails.
  auto look = [&] {
    for (const Node& n : read_box())
      if (n.info.role == AccessibleRole::RadioButton && (n.info.states & astate::Focused))
        seen.emplace_back(n.info.name, (n.info.states & astate::Checked) != 0);
  };
  then([&] {
    for (const Node& n : read_box())
      if (n.info.role == AccessibleRole::RadioButton && n.info.name == "eins")
        tree->grab_focus(n.id);
  });
  for (int key : {vl::host::vk::Down, vl::host::vk::Up, vl::host::vk::Up, vl::host::vk::Right}) {
    // The key is captured by value, since the loop variable is gone when the action runs. Each key
    // is followed by its own look, which gives one entry per key.
    then([&, key] { h->key(key); });
    then(look);
  }
  then([&] { h->key(vl::host::vk::Return); });
  ctl->Show({.sText = "<Obj Option Name='o1' Value='1'> eins <Obj Option Name='o2' Value='0'> "
                      "zwei <Obj Option Name='o3' Value='0'> drei",
             .eButtons = cMIOKOnly});
  // The walk starts on "eins": Down goes to "zwei", Up back to "eins", Up again round to "drei",
  // and Right moves forward past the end to "eins". So o1 is the choice left when Return closes
  // the box.
  const std::vector<std::pair<std::string, bool>> want = {
      {"zwei", true}, {"eins", true}, {"drei", true}, {"eins", true}};
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(ctl->GetOptionValue("o1"));
  EXPECT_FALSE(ctl->GetOptionValue("o3")) << "the group keeps one choice";
}

}  // namespace
