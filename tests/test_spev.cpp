// The global class SpEv: the bytes of text and list files, list items read back, long lists,
// failures reported through the error handler, FileExists, the colour scheme setting, the
// mouse buttons and sound files.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/temp_folder.h"
#include "host/headless/headless_host.h"
#include "host/system/settings.h"
#include "services/error_handler.h"
#include "services/error_trap.h"
#include "services/list_adapter.h"
#include "vorlane/error.h"
#include "vorlane/spev.h"

namespace vl {
namespace {

using test::read_bytes;
using test::write_bytes;
using vorlane::SpEv;

// A fresh headless host, made before the fixture's widgets so that they belong to it.
struct FreshHost {
  FreshHost() { host::set_host(std::make_unique<host::HeadlessHost>()); }
};

class SpEvTest : public ::testing::Test {
 protected:
  // Tests below switch silent errors on while others count message boxes, so the mode is put back
  // to reporting both before and after each test. Without this the outcome would depend on the
  // order in which the tests run.
  void SetUp() override { SetSilentError(false); }
  void TearDown() override { SetSilentError(false); }
  // Relies on the installed host being a headless one, which `fresh_host` has seen to by the time
  // a test body runs.
  host::HeadlessHost& headless() { return *host::headless(); }
  const std::vector<host::MsgBoxRecord>& boxes() { return host::headless()->message_boxes(); }
  // The report of a failure of SpEv's function `procedure`.
  static std::string report(std::int32_t number, const std::string& description,
                            const std::string& procedure) {
    // The expected text comes from build_report itself, so these tests pin the number, the
    // description and the procedure name, but not the layout of the report around them.
    return build_report(number, description, procedure, 0, "Klassenmodul", "SpEv");
  }

  // Must stay above `list`: C++ builds members in the order of their declaration, so a list box
  // declared earlier would be built before the new host is set.
  FreshHost fresh_host;
  test::SettingsSandbox sandbox;
  test::TempFolder dir;
  host::ListBox list;
  WidgetList items{list};
};

// A list that fails to answer from a given item on.
class BrokenList : public vorlane::List {
 public:
  // One limit serves both directions: Item raises for every index from `fail_at` on, and AddItem
  // raises once `fail_at` items are stored. With 3, items 0 to 2 answer and items 3 and 4 fail;
  // with 2, the third AddItem fails.
  explicit BrokenList(int fail_at) : m_fail_at(fail_at) {}
  // A fixed count, independent of `added`, so that a save asks for indexes beyond the limit when
  // the limit is below five.
  int ListCount() const override { return 5; }
  std::string Item(int index) const override {
    if (index >= m_fail_at)
      raise(err::SubscriptOutOfRange, "Index außerhalb des gültigen Bereichs");
    return "item" + std::to_string(index);
  }
  void AddItem(std::string text) override {
    // Checked before the item is stored, so `added` keeps exactly the items accepted before the
    // failure.
    if (static_cast<int>(added.size()) >= m_fail_at)
      raise(err::OutOfMemory, "Nicht genügend Speicher");
    added.push_back(std::move(text));
  }
  std::vector<std::string> added;

 private:
  int m_fail_at;
};

TEST_F(SpEvTest, TextSaveWritesExactlyTheTextAndTextReadGivesItBack) {
  const std::string file = dir.file("a.txt");
  SpEv::TextSave(file, "abc");
  EXPECT_EQ(read_bytes(file), "abc") << "TextSave added or changed bytes";
  EXPECT_EQ(SpEv::TextRead(file), "abc");
  SpEv::TextSave(file, "Grüße\r\nzwei");
  // The file holds UTF-8 with no byte order mark in front: ü is C3 BC and ß is C3 9F. The literal
  // is split before the "e" because a hex escape takes in every hex digit that follows, and
  // "\x9Fe" would be read as one oversized character.
  EXPECT_EQ(read_bytes(file),
            "Gr\xC3\xBC\xC3\x9F"
            "e\r\nzwei");
  EXPECT_EQ(SpEv::TextRead(file), "Grüße\r\nzwei");
  // The file still holds the previous text here, so this also shows that saving replaces old
  // content instead of leaving it when there is nothing to write.
  SpEv::TextSave(file, "");
  EXPECT_TRUE(test::exists(file));
  EXPECT_EQ(read_bytes(file), "") << "saving empty text must leave the file empty";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SpEvTest, FailuresAreReportedAsSpEvAndTheFunctionReturnsItsResultSoFar) {
  EXPECT_EQ(SpEv::TextRead(dir.file("missing.txt")), "");
  SpEv::TextSave(dir.file("no/such/folder.txt"), "abc");
  SpEv::ListSave(items, dir.file("no/such/list.txt"));
  // ASSERT rather than EXPECT, since the lines below index into the boxes and must not run with
  // fewer than three.
  ASSERT_EQ(boxes().size(), 3u) << "each failure must be shown once";
  EXPECT_EQ(boxes()[0].text, report(53, "Datei nicht gefunden", "TextRead"));
  EXPECT_EQ(boxes()[1].text, report(76, "Pfad nicht gefunden", "TextSave"));
  EXPECT_EQ(boxes()[2].text, report(76, "Pfad nicht gefunden", "ListSave"));
  // A save into a missing folder fails with 76 and must not create the folder on the way.
  EXPECT_FALSE(test::exists(dir.file("no")));
}

TEST_F(SpEvTest, ListSaveWritesPrefixItemSuffixAndCrLfPerItem) {
  const std::string file = dir.file("list.txt");
  list.AddItem("a");
  list.AddItem("b");
  // Prefix and suffix go around each item, and the CrLf follows the suffix, after the last item
  // too. ListRead takes neither of them as an argument, so reading the file back does not undo
  // them.
  SpEv::ListSave(items, file, "[", "]");
  EXPECT_EQ(read_bytes(file), "[a]\r\n[b]\r\n");
  host::ListBox other;
  WidgetList other_items{other};
  SpEv::ListRead(other_items, file);
  EXPECT_EQ(other.items, (std::vector<std::string>{"[a]", "[b]"}))
      << "prefix and suffix must stay in the items";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SpEvTest, ListSaveOfAnEmptyListCreatesAnEmptyFile) {
  const std::string file = dir.file("empty.txt");
  // Old content makes the check meaningful: a ListSave that skipped writing for zero items would
  // leave these bytes behind.
  write_bytes(file, "old content");
  SpEv::ListSave(items, file);
  EXPECT_TRUE(test::exists(file));
  EXPECT_EQ(read_bytes(file), "");
}

TEST_F(SpEvTest, ListReadAppendsAfterTheItemsAlreadyThere) {
  const std::string file = dir.file("list.txt");
  write_bytes(file, "x\r\ny\r\n");
  list.AddItem("first");
  SpEv::ListRead(items, file);
  EXPECT_EQ(list.items, (std::vector<std::string>{"first", "x", "y"}));
}

TEST_F(SpEvTest, ListReadEndsLinesAtCrLfOrALoneCr) {
  struct Case {
    std::string bytes;
    std::vector<std::string> items;
  };
  // A line end closes an item and does not open another, so "a\rb\r" gives two items, while
  // unfinished text at the end still counts, as in "last". In "a\r\r\n" the first CR stands alone
  // and ends "a"; the second pairs with the LF and ends an empty item. A lone LF is ordinary text
  // and stays inside "a\nb".
  const Case cases[] = {
      {"", {}},
      {"last", {"last"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\r\r\n", {"a", ""}},
      {"a\nb\r\n", {"a\nb"}},
      {"Grüße\r\n", {"Grüße"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const std::string file = dir.file("in.txt");
    write_bytes(file, c.bytes);
    // ListRead appends, so the items of the previous case must go first.
    list.Clear();
    SpEv::ListRead(items, file);
    EXPECT_EQ(list.items, c.items);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SpEvTest, AHundredThousandItemsAreSavedAndReadBackWhole) {
  constexpr int kItems = 100000;
  for (int i = 0; i < kItems; ++i) list.items.push_back("item " + std::to_string(i));
  const std::string file = dir.file("big.txt");
  SpEv::ListSave(items, file);
  EXPECT_TRUE(boxes().empty()) << "a long list failed to save";
  std::string bytes = read_bytes(file);
  EXPECT_EQ(bytes.substr(0, 16), "item 0\r\nitem 1\r\n");
  // "item 99999" is ten bytes and its CrLf two, hence the last twelve bytes of the file.
  EXPECT_EQ(bytes.substr(bytes.size() - 12), "item 99999\r\n") << "the list was cut short";
  // The expected size is each item's length plus two for its CrLf: 8 bytes for "item 0", 12 for
  // "item 99999". A loss in the middle would pass the checks on both ends but not this one.
  EXPECT_EQ(bytes.size(), [&] {
    std::size_t n = 0;
    for (const auto& s : list.items) n += s.size() + 2;
    return n;
  }()) << "the file does not hold every item";
  host::ListBox back;
  WidgetList back_items{back};
  SpEv::ListRead(back_items, file);
  EXPECT_EQ(back.items, list.items) << "items were lost between saving and reading";
}

TEST_F(SpEvTest, AListThatFailsToAnswerLeavesTheFileAsItWas) {
  const std::string file = dir.file("keep.txt");
  write_bytes(file, "precious\r\n");
  // A label has no list items, so the wrapper raises 438 when ListSave asks it for them.
  host::Label not_a_list;
  WidgetList label_items{not_a_list};
  SpEv::ListSave(label_items, file);
  // Items 0 to 2 are read before index 3 raises. For the file to survive, ListSave may not empty
  // it until every item has been fetched; writing item by item would already have destroyed the
  // old content.
  BrokenList broken(3);
  SpEv::ListSave(broken, file);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].text,
            report(438, "Objekt unterstützt diese Eigenschaft oder Methode nicht", "ListSave"));
  EXPECT_EQ(boxes()[1].text, report(9, "Index außerhalb des gültigen Bereichs", "ListSave"));
  EXPECT_EQ(read_bytes(file), "precious\r\n") << "a failed save emptied the file";
}

TEST_F(SpEvTest, SilentErrorsSkipTheItemsThatFail) {
  const std::string file = dir.file("skip.txt");
  vorlane::Error::SetSilentError(true);
  BrokenList broken(3);
  // The same broken list as in the test above, but with silent errors the failures at indexes 3
  // and 4 no longer end the save: those items are left out and the other three are written.
  SpEv::ListSave(broken, file);
  EXPECT_EQ(read_bytes(file), "item0\r\nitem1\r\nitem2\r\n");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SpEvTest, SilentErrorsLeaveTheFailingItemsLineOutWhole) {
  // The second of three items cannot be read.
  class OneBadItem : public vorlane::List {
   public:
    int ListCount() const override { return 3; }
    std::string Item(int index) const override {
      if (index == 1) raise(err::SubscriptOutOfRange, "Index außerhalb des gültigen Bereichs");
      return index == 0 ? "a" : "c";
    }
    void AddItem(std::string) override {}
  } list;
  const std::string file = dir.file("torn.txt");
  vorlane::Error::SetSilentError(true);
  SpEv::ListSave(list, file, "[", "]");
  EXPECT_EQ(read_bytes(file), "[a]\r\n[c]\r\n") << "the failing item left a torn line behind";
}

TEST_F(SpEvTest, ListReadOfAMissingFileAddsNothingInBothModes) {
  list.AddItem("kept");
  SpEv::ListRead(items, dir.file("missing.txt"));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, report(53, "Datei nicht gefunden", "ListRead"));
  vorlane::Error::SetSilentError(true);
  SpEv::ListRead(items, dir.file("missing.txt"));
  EXPECT_EQ(list.items, (std::vector<std::string>{"kept"})) << "a missing file added items";
  EXPECT_EQ(boxes().size(), 1u) << "silent errors showed a message";
}

TEST_F(SpEvTest, AFailureLaterInListReadKeepsTheItemsAddedBefore) {
  const std::string file = dir.file("five.txt");
  write_bytes(file, "1\r\n2\r\n3\r\n4\r\n5\r\n");
  // Lines "1" and "2" are accepted and the third AddItem raises. The single report shows that "4"
  // and "5" are not tried afterwards, as each would have failed too.
  BrokenList broken(2);
  SpEv::ListRead(broken, file);
  EXPECT_EQ(broken.added, (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(boxes().size(), 1u) << "the failure must be reported once, and the reading end";
  EXPECT_EQ(boxes()[0].text, report(7, "Nicht genügend Speicher", "ListRead"));
}

TEST_F(SpEvTest, FileExistsFindsFilesFoldersAndPatterns) {
  write_bytes(dir.file("report.txt"), "x");
  write_bytes(dir.file("a[1].log"), "x");
  std::filesystem::create_directory(dir.file("sub"));
  struct Case {
    std::string path;
    bool exists;
  };
  // Only * and ? act as wildcards. Brackets are plain characters: "a[1]*" finds "a[1].log", which
  // it would miss if [1] meant a set holding the digit 1. A pattern has to cover the whole name,
  // so "r?port" does not find "report.txt".
  const Case cases[] = {
      {dir.file("report.txt"), true}, {dir.file("missing.txt"), false},
      {dir.file("sub"), true},        {dir.path(), true},
      {dir.file("*.txt"), true},      {dir.file("*.doc"), false},
      {dir.file("r?port.*"), true},   {dir.file("r?port"), false},
      {dir.file("a[1]*"), true},      {dir.file("[ab][1].log"), false},
      {dir.file("s*"), true},         {dir.file("missing/*"), false},
      {dir.file("s*/x"), false},      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SpEv::FileExists(c.path), c.exists) << c.path;
  EXPECT_TRUE(boxes().empty()) << "FileExists has no error report";
}

TEST_F(SpEvTest, ActiveXPThemeFollowsTheColourSchemeSetting) {
  namespace st = host::settings;
  EXPECT_EQ(SpEv::ActiveXPTheme(), vorlane::styleClassic) << "with no setting the look is classic";
  struct Case {
    st::Value value;
    vorlane::cActiveXPTheme style;
  };
  // The names are compared exactly: other letter case or a leading blank falls back to classic,
  // and so does a value that is a number instead of text.
  const Case cases[] = {
      {st::Value::text("NormalColor"), vorlane::styleBlue},
      {st::Value::text("Metallic"), vorlane::styleSilver},
      {st::Value::text("HomeStead"), vorlane::styleOlive},
      {st::Value::text("homestead"), vorlane::styleClassic},
      {st::Value::text(" Metallic"), vorlane::styleClassic},
      {st::Value::text(""), vorlane::styleClassic},
      {st::Value::dword(1), vorlane::styleClassic},
  };
  for (const auto& c : cases) {
    // Every round overwrites the same value, so going from olive back to classic also shows that
    // the setting is read anew at each call.
    st::write_value(st::Root::CurrentUser, "Software\\Vorlane", "ColorScheme", c.value);
    EXPECT_EQ(SpEv::ActiveXPTheme(), c.style) << c.value.data;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SpEvTest, MouseButtonPressedNamesTheFirstOfLeftRightMiddle) {
  EXPECT_EQ(SpEv::MouseButtonPressed(), vorlane::mouseNone);
  headless().press(host::mouse::Left);
  headless().press(host::mouse::Right);
  EXPECT_EQ(SpEv::MouseButtonPressed(), vorlane::mouseLeft) << "left and right down must give left";
  // The query above has already answered for the left press, so once the button is up nothing of
  // it is left over and the right button, still down, comes through.
  headless().release(host::mouse::Left);
  EXPECT_EQ(SpEv::MouseButtonPressed(), vorlane::mouseRight);
  headless().release(host::mouse::Right);
  // The button is up again before anyone asks. The press must be remembered until the next query
  // and then forgotten: the first answer is middle, the second none.
  headless().press(host::mouse::Middle);
  headless().release(host::mouse::Middle);
  EXPECT_EQ(SpEv::MouseButtonPressed(), vorlane::mouseMiddle)
      << "a short click between two queries was missed";
  EXPECT_EQ(SpEv::MouseButtonPressed(), vorlane::mouseNone) << "a short click was reported twice";
}

TEST_F(SpEvTest, PlayMusicHandsTheFileToTheHost) {
  const std::string file = dir.file("not-a-wave.wav");
  write_bytes(file, "hello");
  SpEv::PlayMusic(file);
  SpEv::PlayMusic(dir.file("missing.wav"));
  // Both calls reach the host, the missing file included: SpEv does not look at the file itself,
  // and whether it can be played is settled behind the host.
  ASSERT_EQ(host::headless()->sounds().size(), 2u);
  EXPECT_EQ(host::headless()->sounds()[0].path, file);
  EXPECT_FALSE(host::headless()->sounds()[0].played)
      << "a file that is not a wave must stay silent";
  EXPECT_TRUE(boxes().empty()) << "a sound that cannot be played is skipped in silence";
}

}  // namespace
}  // namespace vl
