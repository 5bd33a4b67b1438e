// Own captions, plain text and the wrap width of a box: what a caller gets beyond the button
// sets' German captions and the markup, through the C++ and the C interface.
#include <gtest/gtest.h>
#include <locale.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "host/headless/headless_host.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "msgbox/vl_msg_input.h"
#include "services/error_trap.h"
#include "support/box_fixture.h"
#include "vorlane/headless_c.h"
#include "vorlane/msg_input.h"
#include "vorlane/vorlane_c.h"

using namespace vl;
using namespace vorlane;
using vl::host::HeadlessHost;

namespace {

// Compares boxes by what they looked like while open. The show helper queues two steps, one that
// copies captions, button places, layout and element count into a Seen and one that presses a key
// to end the box, then calls ctl->Show and returns its result. Because a Seen holds copies, a test
// can show several boxes in turn and compare them after they have closed. All of them come from
// the same control, so a setting or value changed for one box can matter to the next. The last
// test drives a box of the C interface on the same host.
struct Seen {
  std::string captions[3];
  Rect buttons[3];
  BoxLayout layout;
  std::size_t elements = 0;
};

class BoxCaptionsTest : public BoxFixture {
 protected:
  // Shows the box, notes what it looks like, then presses the key.
  std::int32_t show(const ShowArgs& args, Seen& seen, int vkey = vl::host::vk::Return,
                    int mods = 0) {
    // Must be queued before the key, which closes the box and leaves nothing to note.
    h->script([&seen] {
      frmBox* b = open_box();
      ASSERT_NE(b, nullptr);
      for (int i = 0; i < 3; ++i) {
        seen.captions[i] = b->button(i + 1).Caption();
        seen.buttons[i] = b->button(i + 1).rect();
      }
      seen.layout = b->layout();
      // Counts only entries that have a control. The count is added to, so a test that checks it
      // needs a fresh Seen for each box.
      for (const BoxElement& e : b->markup().Objs) seen.elements += e.Control ? 1 : 0;
    });
    h->script([this, vkey, mods] { h->key(vkey, mods); });
    return ctl->Show(args);
  }
};

// A caption is limited as the text is: past the limit the report says so and no box shows;
// at the limit the box shows (wide, but in memory of its own size).
TEST_F(BoxCaptionsTest, ACaptionOverTheLimitIsReportedAndNoBoxShows) {
  const std::string at_limit(kMaxCaptionChars, 'x');
  std::string over;
  for (std::size_t i = 0; i <= kMaxCaptionChars; ++i) over += "\xc3\xa4";  // "ä", two bytes
  Seen seen;
  EXPECT_EQ(show({.eButtons = cMIOKOnly, .captions = {at_limit}}, seen), cMIOK);
  EXPECT_EQ(seen.captions[0], at_limit);
  EXPECT_TRUE(h->message_boxes().empty()) << "a caption at the limit was refused";
  EXPECT_EQ(ctl->Show({.eButtons = cMIOKOnly, .captions = {"OK", over}}), 0);
  ASSERT_EQ(h->message_boxes().size(), 1u);
  EXPECT_NE(h->message_boxes()[0].text.find(
                "Error no.: 5\r\nError description: Die Beschriftung der Schaltfläche ist zu "
                "lang: 1001 Zeichen (höchstens 1000)"),
            std::string::npos)
      << h->message_boxes()[0].text;
  EXPECT_EQ(open_box(), nullptr);
}

TEST_F(BoxCaptionsTest, OwnCaptionsReplaceTheSetsAndKeepItsResults) {
  struct Case {
    std::vector<std::string> captions;
    int escape_value;
    std::int32_t result;
    const char* shown[3];
  };
  // Escape follows escape_value: 512 answers cMICancel, 256 cMINo and 0 cMIYes, whatever the
  // captions say. A list shorter than the set leaves the rest alone, so {'Klar'} keeps 'Nein' and
  // 'Abbrechen'.
  const Case cases[] = {
      {{"Yes", "No", "Cancel"}, 512, cMICancel, {"Yes", "No", "Cancel"}},
      {{"Yes", "No", "Cancel"}, 256, cMINo, {"Yes", "No", "Cancel"}},
      {{"", "Lieber nicht"}, 256, cMINo, {"Ja", "Lieber nicht", "Abbrechen"}},
      {{"Klar"}, 0, cMIYes, {"Klar", "Nein", "Abbrechen"}},
  };
  for (const Case& c : cases) {
    Seen seen;
    EXPECT_EQ(show({.sText = "x",
                    .eButtons = cMIYesNoCancel,
                    .eButtonEsc = c.escape_value,
                    .captions = c.captions},
                   seen, vl::host::vk::Escape),
              c.result);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seen.captions[i], c.shown[i]) << "button " << i + 1;
  }
}

TEST_F(BoxCaptionsTest, TheAccessKeyFollowsTheCaption) {
  Seen seen;
  const ShowArgs args{.sText = "x", .eButtons = cMIOKCancel, .captions = {"&Weiter", "Ab&bruch"}};
  EXPECT_EQ(show(args, seen, 'B', vl::host::shift::Alt), cMICancel);
  EXPECT_EQ(show(args, seen, 'W', vl::host::shift::Alt), cMIOK);
  // These captions carry no mark, yet Alt+N still has to reach 'No'.
  const ShowArgs yes{.sText = "x", .eButtons = cMIYesNo, .captions = {"Yes", "No"}};
  EXPECT_EQ(show(yes, seen, 'N', vl::host::shift::Alt), cMINo);
}

TEST_F(BoxCaptionsTest, ButtonsAreAsWideAsWiederholenAndGrowAlikeForALongerCaption) {
  Seen german, english, longer;
  show({.sText = "x", .eButtons = cMIOKCancel}, german);
  show({.sText = "x", .eButtons = cMIOKCancel, .captions = {"OK", "Cancel"}}, english);
  show({.sText = "x", .eButtons = cMIOKCancel, .captions = {"OK", "Den ganzen Vorgang abbrechen"}},
       longer);
  // Whole rectangles are compared, so short captions may neither shrink nor move the buttons.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(english.buttons[i], german.buttons[i]) << "button " << i + 1;
  EXPECT_GT(longer.buttons[1].width(), german.buttons[1].width() + 60);
  EXPECT_EQ(longer.buttons[0].width(), longer.buttons[1].width());
  EXPECT_EQ(longer.buttons[1].left - longer.buttons[0].right, kButtonGap);
  // Room for both buttons, the gap between them and one more gap's width.
  EXPECT_GE(longer.layout.client_width, 2 * longer.buttons[0].width() + 2 * kButtonGap);
}

TEST_F(BoxCaptionsTest, PlainTextShowsTagsAsTheyAre) {
  const std::string text = "Die Datei <objects.txt> fehlt. <Obj Check Name='c' Value='1'>";
  Seen read, plain;
  show({.sText = text}, read);
  // Only the Obj tag becomes an element; <objects.txt> does not count as one.
  EXPECT_EQ(read.elements, 1u);
  EXPECT_TRUE(ctl->GetCheckValue("c"));
  show({.sText = text, .plain = true}, plain);
  EXPECT_EQ(plain.elements, 0u);
  // The same control answered true for 'c' after the box before, so this also shows that the old
  // value is not carried over.
  EXPECT_FALSE(ctl->GetCheckValue("c"));
  EXPECT_GT(plain.layout.client_width, read.layout.client_width + 100)
      << "the tags' characters are not drawn";
  Seen lines, one;
  show({.sText = "<a>\r\n<b>\r\n<c>", .plain = true}, lines);
  show({.sText = "<a>", .plain = true}, one);
  EXPECT_GT(lines.buttons[0].top, one.buttons[0].top) << "CR LF does not break a plain line";
}

TEST_F(BoxCaptionsTest, LinesWrapAtTheWrapWidth) {
  auto* control = static_cast<vlMsgInputControl*>(ctl->native_control());
  // One run of 300 letters without a blank, so a narrow box can only wrap it inside the word.
  const std::string text(300, 'i');
  Seen free, narrow;
  show({.sText = text}, free);
  // Set between the two shows, so only the second box is held to 150.
  control->wrap_width = 150;
  show({.sText = text}, narrow);
  EXPECT_GT(free.layout.client_width, 300);
  EXPECT_LE(narrow.layout.client_width, 150 + 12) << "a line may end one character past the limit";
  EXPECT_GT(narrow.buttons[0].top, free.buttons[0].top);
}

TEST_F(BoxCaptionsTest, TheCInterfaceTakesCaptionsAndPlainText) {
  vl_msg_input* box = vl_msg_input_new();
  vl_msg_input_set_play_sound(box, 0);
  // Everything not set below is zero, so captions[0] stays null and only the second button gets a
  // caption of its own.
  vl_show_args args = {};
  args.text = "<Obj Check Name='c' Value='1'>";
  args.buttons = cMIYesNo;
  args.captions[1] = "N&ope";
  // Queued before the show, which does not return until the box is answered.
  vl_headless_queue_key("Enter");
  EXPECT_EQ(vl_msg_input_show(box, &args), cMIYes);
  EXPECT_EQ(vl_msg_input_get_check_value(box, "c"), 1);
  // The text and the caption stay in args for the second show; only plain changes, so the same tag
  // must now make no check box.
  args.plain = 1;
  h->script([this] { h->key('O', vl::host::shift::Alt); });
  EXPECT_EQ(vl_msg_input_show(box, &args), cMINo)
      << "Alt+O did not press the button captioned N&ope";
  EXPECT_EQ(vl_msg_input_get_check_value(box, "c"), 0) << "a plain text made a check box";
  // The caller owns the box. The checks above are EXPECTs, which go on after a failure, so this
  // line is still reached.
  vl_msg_input_free(box);
}

// The installed locale of a name, or false when the machine lacks it (scripts/setup.sh makes
// the ones the tests use).
bool have_locale(const char* name) {
  locale_t l = newlocale(LC_MESSAGES_MASK, name, static_cast<locale_t>(nullptr));
  if (l) freelocale(l);
  return l != nullptr;
}

// A language names the set's captions from the library's catalogues; the caller's own captions
// still win, and the German ones stay the default.
TEST_F(BoxCaptionsTest, ALanguageTranslatesTheSetsCaptions) {
  if (!have_locale("fr_FR.UTF-8") || !have_locale("ja_JP.UTF-8"))
    GTEST_SKIP() << "fr_FR.UTF-8 or ja_JP.UTF-8 is missing (scripts/setup.sh makes them)";
  struct Case {
    std::string language;
    std::vector<std::string> own;
    std::int32_t result;
    std::array<std::string, 3> shown;
  };
  const Case cases[] = {
      {"", {}, cMIYes, {"Ja", "Nein", "Abbrechen"}},
      {"fr_FR.UTF-8", {}, cMIYes, {"Oui", "Non", "Annuler"}},
      {"ja_JP.UTF-8",
       {},
       cMIYes,
       {"\u306f\u3044(&Y)", "\u3044\u3044\u3048(&N)", "\u30ad\u30e3\u30f3\u30bb\u30eb(&C)"}},
      {"fr_FR.UTF-8", {"", "Jamais"}, cMIYes, {"Oui", "Jamais", "Annuler"}},
      // A locale the machine lacks: the English words, as for a language without a catalogue.
      {"xx_YY.UTF-8", {}, cMIYes, {"Yes", "No", "Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Seen seen;
    EXPECT_EQ(show({.eButtons = cMIYesNoCancel, .captions = c.own, .language = c.language}, seen),
              c.result);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seen.captions[i], c.shown[std::size_t(i)]);
  }
  // The Japanese access key of "No" is N, as its caption marks it.
  h->script([this] { h->key('N', vl::host::shift::Alt); });
  EXPECT_EQ(ctl->Show({.eButtons = cMIYesNo, .language = "ja_JP.UTF-8"}), cMINo);
}

// "auto" takes the language from the environment as gettext does, whatever locale the program
// set for itself. (gettext reads LANGUAGE once per locale in a process: the scripts' tests,
// one process each, try the LANGUAGE list.)
TEST_F(BoxCaptionsTest, AutoTakesTheUsersLanguage) {
  if (!have_locale("fr_FR.UTF-8") || !have_locale("ja_JP.UTF-8"))
    GTEST_SKIP() << "fr_FR.UTF-8 or ja_JP.UTF-8 is missing (scripts/setup.sh makes them)";
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* now = std::getenv(v);
    saved.push_back({v, now ? std::optional<std::string>(now) : std::nullopt});
    ::unsetenv(v);
  }
  Seen seen;
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  show({.eButtons = cMIOKCancel, .language = "auto"}, seen);
  EXPECT_EQ(seen.captions[1], "Annuler");
  ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
  show({.eButtons = cMIOKCancel, .language = "auto"}, seen);
  EXPECT_EQ(seen.captions[1], "\u30ad\u30e3\u30f3\u30bb\u30eb(&C)") << "LC_MESSAGES before LANG";
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "C.UTF-8", 1);
  show({.eButtons = cMIOKCancel, .language = "auto"}, seen);
  EXPECT_EQ(seen.captions[1], "Cancel") << "the C locale gives the English words";
  for (const Saved& s : saved)
    if (s.value) ::setenv(s.name.c_str(), s.value->c_str(), 1);
    else ::unsetenv(s.name.c_str());
}

}  // namespace
