// The library's entry points: registration round trip in a settings store of the test's own,
// class factories by name, and the unload question answered from the live objects.
#include <gtest/gtest.h>

#include "designtime/syntax_page.h"
#include "fixtures/temp_folder.h"
#include "host/headless/headless_host.h"
#include "host/system/process.h"
#include "host/system/settings.h"
#include "services/class_registry.h"
#include "vorlane/entry_points.h"
#include "vorlane/error.h"
#include "vorlane/msg_input.h"
#include "vorlane/spev.h"

namespace vl {
namespace {

namespace st = host::settings;
using st::Root;
using st::Value;
using test::read_bytes;
using test::write_bytes;

// Registered classes live below this path in the current user's part of the store. The class name
// follows as "\\Vorlane.<name>", so SpEv ends up at Software\Classes\Vorlane.SpEv.
constexpr std::string_view kClasses = "Software\\Classes";

// Registration goes to the sandbox's settings file, while class factories, live objects and locks
// are reached through free functions and outlast a fixture object. A test must therefore give back
// what it takes, or a later DllCanUnloadNow in the same process answers for leftovers.
class EntryPointsTest : public ::testing::Test {
 protected:
  // This runs after a failed ASSERT too, so a test that stops halfway leaves no factory behind.
  // Most tests register neither name, so removing an unknown name has to be harmless.
  void TearDown() override {
    for (const char* name : {"Probe", "Empty"}) unregister_class_factory(name);
  }
  test::SettingsSandbox sandbox;
};

TEST_F(EntryPointsTest, RegisteringWritesOneKeyPerPublicClass) {
  ASSERT_EQ(DllRegisterServer(), VL_S_OK);
  // The whole list is compared, so an extra key fails as surely as a missing one. The order is
  // that of list_keys, capitals before the small v, and not the order of library_classes().
  EXPECT_EQ(st::list_keys(Root::CurrentUser, kClasses),
            (std::vector<std::string>{"Vorlane.Error", "Vorlane.SpEv", "Vorlane.Syntax",
                                      "Vorlane.vlMsgInput"}));
  struct Expected {
    const char* name;
    const char* kind;
  };
  const Expected expected[] = {{"vlMsgInput", "Control"},
                               {"SpEv", "GlobalClass"},
                               {"Error", "GlobalClass"},
                               {"Syntax", "PropertyPage"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    std::string key = std::string(kClasses) + "\\Vorlane." + e.name;
    EXPECT_EQ(st::read_value(Root::CurrentUser, key, "Class"), Value::text(e.name));
    EXPECT_EQ(st::read_value(Root::CurrentUser, key, "Kind"), Value::text(e.kind));
    EXPECT_EQ(st::read_value(Root::CurrentUser, key, "Version"), Value::text("2.8"));
    EXPECT_EQ(st::read_value(Root::CurrentUser, key, "Server"), Value::text(host::module_path()));
    // "Library" is the value under which an external component names its shared library, so a key
    // of the library's own must be without it.
    EXPECT_FALSE(st::read_value(Root::CurrentUser, key, "Library"))
        << "a library class must not look like an external component library";
  }
  EXPECT_EQ(DllRegisterServer(), VL_S_OK) << "registering twice must succeed";
  EXPECT_EQ(st::list_keys(Root::CurrentUser, kClasses).size(), 4u);
}

TEST_F(EntryPointsTest, UnregisteringRemovesExactlyWhatRegisteringAdded) {
  // The text holds a comment, a blank line and a foreign key under the same Software\Classes
  // parent. A store that reformats the file, or an unregistration that clears the parent, would
  // change these bytes.
  const std::string before =
      "; my own settings\n"
      "[HKEY_CURRENT_USER\\Software\\Vorlane]\n"
      "ErrorLog = \"*app*\"\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Classes\\VorlaneErrorHandler.ErrorHandler]\n"
      "Library = \"/opt/handler.so\"\n";
  write_bytes(sandbox.file(), before);
  ASSERT_EQ(DllRegisterServer(), VL_S_OK);
  // rfind with position 0 can match only at the start, so a result of 0 means the old text is
  // still an exact prefix and registration only appended.
  EXPECT_EQ(read_bytes(sandbox.file()).rfind(before, 0), 0u)
      << "registering changed what was there before";
  ASSERT_EQ(DllUnregisterServer(), VL_S_OK);
  EXPECT_EQ(read_bytes(sandbox.file()), before)
      << "unregistering did not give back the settings as they were";
  EXPECT_EQ(DllUnregisterServer(), VL_S_OK) << "unregistering what is not registered must succeed";
  EXPECT_EQ(read_bytes(sandbox.file()), before);
}

TEST_F(EntryPointsTest, ABrokenSettingsFileFailsRegistrationAndStaysAsItWas) {
  // Unlike the text in the test above, this one shortens the root key's name and leaves the value
  // without quotes. Both entry points must refuse it before they write.
  const std::string broken = "[HKCU\\Software\\Vorlane]\nErrorLog = *app*\n";
  write_bytes(sandbox.file(), broken);
  EXPECT_EQ(DllRegisterServer(), VL_SELFREG_E_CLASS);
  EXPECT_EQ(DllUnregisterServer(), VL_SELFREG_E_CLASS);
  EXPECT_EQ(read_bytes(sandbox.file()), broken)
      << "a settings file that could not be parsed was overwritten";
}

TEST_F(EntryPointsTest, ClassFactoriesAreFoundByNameAndCountAsLiveObjects) {
  ASSERT_EQ(DllCanUnloadNow(), VL_S_OK) << "the library is busy before anything was made";
  // The pointer starts as a non-null dummy that is never followed, so the null check below proves
  // that the failed lookup wrote to it.
  vl_class_factory* factory = reinterpret_cast<vl_class_factory*>(1);
  EXPECT_EQ(DllGetClassObject("Probe", &factory), VL_CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr) << "a failed lookup must not leave a pointer behind";
  // Probe is not registered yet, so VL_E_POINTER here shows that the missing out pointer is
  // reported ahead of the unknown class.
  EXPECT_EQ(DllGetClassObject("Probe", nullptr), VL_E_POINTER);
  EXPECT_EQ(DllGetClassObject(nullptr, &factory), VL_CLASS_E_CLASSNOTAVAILABLE);

  struct Made {
    // This member ties each Made to the library's count of live objects. Without it the library
    // would report itself free as soon as the factory is released.
    LiveObject live;
    int value = 42;
  };
  register_class_factory("Probe", [] { return std::make_shared<Made>(); });
  // The lookup accepts the Vorlane. prefix and ignores case, yet the factory found still reports
  // the name it was registered with.
  ASSERT_EQ(DllGetClassObject("Vorlane.probe", &factory), VL_S_OK)
      << "the programmatic identifier names the class too";
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(vl_class_factory_name(factory), "Probe");
  EXPECT_EQ(DllCanUnloadNow(), VL_S_FALSE) << "the library may not unload while a factory is held";

  std::shared_ptr<void> object = create_instance(*factory);
  // The factory goes first, so the busy answer that follows can come only from the object.
  vl_class_factory_release(factory);
  EXPECT_EQ(static_cast<Made*>(object.get())->value, 42);
  EXPECT_EQ(DllCanUnloadNow(), VL_S_FALSE) << "the library may not unload while an object lives";
  object.reset();
  EXPECT_EQ(DllCanUnloadNow(), VL_S_OK) << "the library stays busy after its last object went";

  register_class_factory("Empty", [] { return std::shared_ptr<void>(); });
  ASSERT_EQ(DllGetClassObject("Empty", &factory), VL_S_OK);
  // The throw leaves the factory itself held, so it still has to be released before the library
  // counts as free.
  EXPECT_THROW(create_instance(*factory), Failure) << "a factory that makes nothing must raise";
  vl_class_factory_release(factory);
  vl_class_factory_release(nullptr);
  EXPECT_EQ(DllCanUnloadNow(), VL_S_OK);
}

// Each registered class has a factory whose objects work, and the library stays loaded while
// any of them, or a lock, is held.
TEST_F(EntryPointsTest, EachRegisteredClassHasAFactoryMakingAWorkingObject) {
  host::set_host(std::make_unique<host::HeadlessHost>());
  ASSERT_EQ(DllCanUnloadNow(), VL_S_OK);
  std::vector<std::shared_ptr<void>> made;
  // The objects are kept in the order of library_classes(): 0 is vlMsgInput, 1 SpEv, 2 Error and 3
  // Syntax. The casts below rely on it, because a void pointer carries no type to check.
  for (const auto& c : library_classes()) {
    SCOPED_TRACE(std::string(c.name));
    vl_class_factory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(std::string(c.name).c_str(), &factory), VL_S_OK);
    EXPECT_STREQ(vl_class_factory_name(factory), std::string(c.name).c_str());
    made.push_back(create_instance(*factory));
    vl_class_factory_release(factory);
    EXPECT_EQ(DllCanUnloadNow(), VL_S_FALSE) << "an object of the class lives";
  }
  auto& box = *static_cast<vorlane::vlMsgInput*>(made[0].get());
  box.SetShowModal(true);
  // The key press is queued before Show, since a modal box returns only once it is answered.
  // Return picks OK, hence cMIOK.
  host::headless()->script([] { host::headless()->key(host::vk::Return); });
  EXPECT_EQ(box.Show({.sText = "Hallo", .eButtons = vorlane::cMIOKCancel}), vorlane::cMIOK)
      << "the control shows boxes";
  EXPECT_TRUE(static_cast<vorlane::SpEv*>(made[1].get())->FileExists(VL_SOURCE_DIR));
  static_cast<vorlane::Error*>(made[2].get())->SetSilentError(false);
  EXPECT_EQ(static_cast<Syntax*>(made[3].get())->Caption(), "Syntax")
      << "the property page is built";
  // The objects go one at a time, with the check before each reset, so even the last one alone
  // must keep the library busy.
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(DllCanUnloadNow(), VL_S_FALSE) << made.size() - i << " objects still live";
    made[i].reset();
  }
  EXPECT_EQ(DllCanUnloadNow(), VL_S_OK);
  {
    vorlane::vlMsgInput control;  // made by the host program itself, not by a factory
    EXPECT_EQ(DllCanUnloadNow(), VL_S_FALSE) << "a control lives";
  }
  EXPECT_EQ(DllCanUnloadNow(), VL_S_OK);

  vl_class_factory* factory = nullptr;
  ASSERT_EQ(DllGetClassObject("Error", &factory), VL_S_OK);
  // The lock belongs to the library and not to this factory: it outlives the release below and is
  // given back through a second factory.
  EXPECT_EQ(vl_class_factory_lock_server(factory, 1), VL_S_OK);
  vl_class_factory_release(factory);
  EXPECT_EQ(DllCanUnloadNow(), VL_S_FALSE) << "a lock keeps the library loaded";
  ASSERT_EQ(DllGetClassObject("Error", &factory), VL_S_OK);
  EXPECT_EQ(vl_class_factory_lock_server(factory, 0), VL_S_OK);
  // The single lock is already returned, so one more unlock must fail instead of taking the count
  // below zero.
  EXPECT_EQ(vl_class_factory_lock_server(factory, 0), VL_E_FAIL) << "no lock is left to give back";
  EXPECT_EQ(vl_class_factory_lock_server(nullptr, 1), VL_E_POINTER);
  vl_class_factory_release(factory);
  EXPECT_EQ(DllCanUnloadNow(), VL_S_OK);
  host::set_host(nullptr);
}

TEST_F(EntryPointsTest, TheRegistrationDataNamesTheFourPublicClasses) {
  std::vector<std::string> names;
  for (const auto& c : library_classes()) names.emplace_back(c.name);
  // The order counts here, since the factory test above picks its objects by these positions.
  EXPECT_EQ(names, (std::vector<std::string>{"vlMsgInput", "SpEv", "Error", "Syntax"}));
  EXPECT_EQ(class_key("SpEv"), "Software\\Classes\\Vorlane.SpEv");
}

}  // namespace
}  // namespace vl
