// The library's process-wide state is one context: a reset gives what a program sees at its
// start, and a lost display ends the open boxes (or runs the program's own handler).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/system/components.h"
#include "host/system/library_context.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "services/class_registry.h"
#include "services/error_handler.h"
#include "services/error_trap.h"
#include "vorlane/entry_points.h"
#include "vorlane/error.h"
#include "vorlane/events.h"
#include "vorlane/msg_input.h"

namespace vl {
namespace {

// Resets the process-wide context on both sides of a test, so neither the changes of an earlier
// test nor those of this one reach the next. Derived fixtures that override SetUp or TearDown must
// call these, and must install their handlers after the reset, which would drop them.
class LibraryContextTest : public ::testing::Test {
 protected:
  void SetUp() override { library().reset(); }
  void TearDown() override { library().reset(); }
};

// Does nothing when called. The registry case needs a type its factory could make, and looks at
// whether creation by name throws.
struct NoComponent : host::Component {
  void call(std::string_view, const std::vector<host::ComponentArg>&) override {}
};

// Each part, changed as a program would change it, and what shows that it is back at its start.
TEST_F(LibraryContextTest, AResetBringsEveryPartBackToItsStart) {
  struct Case {
    const char* part;
    std::function<void()> change;
    std::function<bool()> at_start;
  };
  // Lives outside the table because the handler that counts and the check that reads it are two
  // separate lambdas sharing it by reference.
  int handled = 0;
  const Case cases[] = {
      {"silent flag", [] { SetSilentError(true); }, [] { return !SilentError(); }},
      {"box result", [] { box_state().BoxResult = 7; }, [] { return box_state().BoxResult == 0; }},
      {"error handler",
       [&] {
         vorlane::Error::SetHandler([&](const vorlane::ErrorInfo&) { return ++handled, true; });
       },
       [&] {
         // Zeroed right before the error is raised, so that the count speaks for this error alone.
         // A handler that outlived the reset would make it 1 and the check would fail.
         handled = 0;
         ErrorHandler(5, "Probe", "Probe", 0, "Modul", "Test");  // headless: the report box answers
         return handled == 0;
       }},
      {"chosen back end", [] { host::choose_backend("bogus"); },
       [] { return host::host().backend().name() == std::string("headless"); }},
      {"host", [] { host::host().set_idle_handler([] {}); },
       [] { return !host::host().has_idle_handler(); }},
      {"component registry",
       [] { host::register_factory("Test.Probe", [] { return std::make_shared<NoComponent>(); }); },
       [] {
         // A name without a factory is answered by an exception, so a normal return means that the
         // registration outlived the reset.
         try {
           host::create_object("Test.Probe");
           return false;
         } catch (const std::exception&) {
           return true;
         }
       }},
      {"class registry",
       [] { register_class_factory("Probe", [] { return std::make_shared<int>(1); }); },
       [] {
         vl_class_factory* f = nullptr;
         const bool gone = DllGetClassObject("Probe", &f) == VL_CLASS_E_CLASSNOTAVAILABLE;
         // The library's own classes are there again in the fresh registry.
         vl_class_factory* own = nullptr;
         const bool own_there = DllGetClassObject("vlMsgInput", &own) == VL_S_OK;
         vl_class_factory_release(own);
         return gone && own_there;
       }},
  };
  for (const Case& c : cases) {
    c.change();
    library().reset();
    EXPECT_TRUE(c.at_start()) << c.part;
    // The checks touch the context themselves, for example by raising an error or asking for the
    // host. This second reset keeps that out of the next case.
    library().reset();
  }
}

// Parts end the one made last first, so a part that uses another while it ends finds it.
TEST_F(LibraryContextTest, PartsEndInTheReverseOrderOfTheirMaking) {
  // Static because the member functions of a local class cannot use the enclosing function's
  // automatic variables. It therefore outlives the test and is cleared first, in case the test is
  // repeated in one process.
  static std::vector<std::string> ended;
  struct First {
    ~First() { ended.push_back("first"); }
  };
  struct Second {
    ~Second() { ended.push_back("second"); }
  };
  ended.clear();
  // The first request for a type makes its part, so these two lines fix the order of making. The
  // later requests for First find the part already there and do not change that order.
  library().part<First>();
  library().part<Second>();
  EXPECT_EQ(&library().part<First>(), &library().part<First>()) << "one part of each type";
  library().reset();
  EXPECT_EQ(ended, (std::vector<std::string>{"second", "first"}));
}

// Opens a box without waiting, so that a test body runs while the box is up and can report the
// lost display itself.
class DisplayLost : public LibraryContextTest {
 protected:
  void SetUp() override {
    LibraryContextTest::SetUp();
    // Returning true marks the error as handled. The handler captures the fixture, and the reset
    // in TearDown drops it before the fixture goes.
    vorlane::Error::SetHandler([this](const vorlane::ErrorInfo& e) {
      reports.push_back(std::to_string(e.number) + " " + e.description);
      return true;
    });
    box = std::make_unique<vorlane::vlMsgInput>();
    box->SetPlaySound(false);
    box->SetShowModal(false);
    box->BoxFinished = [this](std::int32_t r) { finished = r; };
    box->Show({.sText = "Hallo", .eButtons = vorlane::cMIOKCancel});
    ASSERT_NE(open_box(), nullptr);
  }
  void TearDown() override {
    // The control goes first, while the library state it was shown through still exists.
    box.reset();
    LibraryContextTest::TearDown();
  }
  std::unique_ptr<vorlane::vlMsgInput> box;
  // Starts at -1 because 0 is a real result here: it tells a box that ended with 0 from one that
  // never reported its end.
  std::int32_t finished = -1;
  std::vector<std::string> reports;
};

TEST_F(DisplayLost, TheLibraryEndsTheOpenBoxesWithZeroAndReportsTheLoss) {
  library().display_lost("X connection broken");
  EXPECT_EQ(open_box(), nullptr);
  EXPECT_EQ(finished, 0) << "the failure value, as for a box closed from the title bar";
  EXPECT_EQ(reports, std::vector<std::string>{"31002 X connection broken"});
}

TEST_F(DisplayLost, AProgramsHandlerTakesItsPlace) {
  std::vector<std::string> told;
  vorlane::SetDisplayLostHandler([&](const std::string& why) { told.push_back(why); });
  library().display_lost("X connection broken");
  EXPECT_EQ(told, std::vector<std::string>{"X connection broken"});
  EXPECT_NE(open_box(), nullptr) << "the program decides what happens to the box";
  EXPECT_TRUE(reports.empty());
  // Both halves use the same open box: the program's handler left it open above, so the second
  // loss can show that the library's own handling closes it.
  vorlane::SetDisplayLostHandler({});
  library().display_lost("X connection broken");
  EXPECT_EQ(open_box(), nullptr) << "an empty handler brings the library's own back";
}

}  // namespace
}  // namespace vl
