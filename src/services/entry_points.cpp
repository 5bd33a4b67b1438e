// The library's entry points: registration data in the settings store, class factories from
// the in-process registry, and the live-object count. The entry points have no error trap:
// every failure becomes a failure code, none leaves the library as an exception.
#include "vorlane/entry_points.h"

#include <atomic>
#include <map>

#include "host/failure.h"
#include "host/host.h"
#include "host/system/library_context.h"
#include "host/system/process.h"
#include "host/system/settings.h"
#include "services/class_registry.h"

// Serves the library's classes to outside callers through C entry points. Registration writes or
// deletes one settings key per entry of a fixed table, while object creation goes through a
// registry of factories kept in the library context. DllGetClassObject fills that registry on
// first use, looks a name up in it and hands out a heap copy of the entry, which create_instance
// can then run. Handed-out factories and live objects share one count; DllCanUnloadNow reads it
// together with the lock count.
struct vl_class_factory {
  std::string name;
  vl::ClassFactoryFn fn;
};

namespace vl {

namespace {

namespace settings = host::settings;

// Registering and unregistering both walk this table, so a class taken out of it keeps its
// settings key when a later build unregisters. Creating objects does not consult it; that needs a
// factory in the registry.
constexpr LibraryClass kLibraryClasses[] = {
    {"vlMsgInput", ClassKind::Control},
    {"SpEv", ClassKind::GlobalClass},
    {"Error", ClassKind::GlobalClass},
    {"Syntax", ClassKind::PropertyPage},
};

constexpr std::string_view kClassesKey = "Software\\Classes\\";
constexpr std::string_view kProgIdPrefix = "Vorlane.";

// Lowers only ASCII A to Z and leaves other bytes alone, so the result does not depend on the
// locale.
std::string fold(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "Vorlane.vlMsgInput" and "vlMsgInput" name the same class.
std::string plain_name(std::string_view name) {
  // substr clips at the end of a short name, so "SpEv" is compared whole, does not match the
  // prefix and stays as it is. "VORLANE.SpEv" loses its first eight characters and becomes "spev".
  if (fold(name.substr(0, kProgIdPrefix.size())) == fold(kProgIdPrefix))
    name.remove_prefix(kProgIdPrefix.size());
  return fold(name);
}

class ClassRegistry {
 public:
  void add(std::string name, ClassFactoryFn fn) {
    // The key has to be built before name is moved into the entry, which keeps the spelling it was
    // registered with.
    std::string key = plain_name(name);
    m_factories[key] = {std::move(name), std::move(fn)};
  }
  void remove(std::string_view name) { m_factories.erase(plain_name(name)); }
  // The pointer leads into the map: adding other classes leaves it valid, removing this class does
  // not.
  const vl_class_factory* find(std::string_view name) const {
    auto it = m_factories.find(plain_name(name));
    return it == m_factories.end() ? nullptr : &it->second;
  }
  std::atomic<int> live{0};
  std::atomic<int> locks{0};
  bool library_classes = false;  // the library's own classes are registered

 private:
  std::map<std::string, vl_class_factory> m_factories;
};

ClassRegistry& registry() { return library().part<ClassRegistry>(); }

bool write_registration(settings::Document& doc) {
  const host::AppInfo& app = host::App();
  std::string server = host::module_path();
  std::string version = std::to_string(app.Major) + "." + std::to_string(app.Minor);
  for (const auto& c : kLibraryClasses) {
    std::string key = class_key(c.name);
    doc.set_value(settings::Root::CurrentUser, key, "Class",
                  settings::Value::text(std::string(c.name)));
    doc.set_value(settings::Root::CurrentUser, key, "Kind",
                  settings::Value::text(std::string(class_kind_word(c.kind))));
    doc.set_value(settings::Root::CurrentUser, key, "Server", settings::Value::text(server));
    doc.set_value(settings::Root::CurrentUser, key, "Version", settings::Value::text(version));
  }
  return true;
}

bool remove_registration(settings::Document& doc) {
  bool changed = false;
  // The |= does not short-circuit, so the remaining keys are still deleted after one deletion has
  // reported a change.
  for (const auto& c : kLibraryClasses)
    changed |= doc.delete_key(settings::Root::CurrentUser, class_key(c.name));
  return changed;
}

}  // namespace

std::span<const LibraryClass> library_classes() { return kLibraryClasses; }

std::string_view class_kind_word(ClassKind kind) {
  switch (kind) {
    case ClassKind::Control: return "Control";
    case ClassKind::GlobalClass: return "GlobalClass";
    case ClassKind::PropertyPage: return "PropertyPage";
  }
  return "";
}

std::string class_key(std::string_view name) {
  return std::string(kClassesKey) + std::string(kProgIdPrefix) + std::string(name);
}

void register_class_factory(std::string name, ClassFactoryFn fn) {
  registry().add(std::move(name), std::move(fn));
}

void unregister_class_factory(std::string_view name) { registry().remove(name); }

std::shared_ptr<void> create_instance(const vl_class_factory& factory) {
  // Calling an empty std::function would throw std::bad_function_call; the test turns that case
  // into the same error as a factory that returns null.
  std::shared_ptr<void> object = factory.fn ? factory.fn() : nullptr;
  if (!object) raise(err::CantCreateObject);
  return object;
}

void object_created() { ++registry().live; }
void object_destroyed() { --registry().live; }
int live_objects() { return registry().live.load(); }
int server_locks() { return registry().locks.load(); }

}  // namespace vl

extern "C" {

int DllRegisterServer(void) {
  try {
    vl::host::settings::edit(vl::write_registration);
    // Exceptions must not cross the C boundary, so whatever the edit throws ends as a return code.
    return VL_S_OK;
  } catch (...) {
    return VL_SELFREG_E_CLASS;
  }
}

int DllUnregisterServer(void) {
  try {
    vl::host::settings::edit(vl::remove_registration);
    return VL_S_OK;
  } catch (...) {
    return VL_SELFREG_E_CLASS;
  }
}

int DllGetClassObject(const char* class_name, vl_class_factory** factory) {
  // Past this check the caller's pointer is cleared first, so each later failure leaves it null.
  if (!factory) return VL_E_POINTER;
  *factory = nullptr;
  if (!class_name) return VL_CLASS_E_CLASSNOTAVAILABLE;
  try {
    // Once per registry: a fresh one (a reset library) has them again.
    if (!vl::registry().library_classes) {
      vl::registry().library_classes = true;
      vl::register_library_classes();
    }
    const vl_class_factory* known = vl::registry().find(class_name);
    if (!known) return VL_CLASS_E_CLASSNOTAVAILABLE;
    *factory = new vl_class_factory(*known);
    // Balanced by vl_class_factory_release: a factory still held keeps DllCanUnloadNow at
    // VL_S_FALSE even when no object exists.
    vl::object_created();
    return VL_S_OK;
  } catch (...) {
    return VL_E_FAIL;
  }
}

int DllCanUnloadNow(void) {
  return vl::live_objects() == 0 && vl::server_locks() == 0 ? VL_S_OK : VL_S_FALSE;
}

int vl_class_factory_lock_server(vl_class_factory* factory, int lock) {
  if (!factory) return VL_E_POINTER;
  // The count belongs to the whole library; a lock taken through one factory may be given back
  // through another.
  auto& locks = vl::registry().locks;
  if (lock) {
    ++locks;
    return VL_S_OK;
  }
  // An unlock without a lock would let the library unload under another holder's lock.
  for (int n = locks.load(); n > 0;)
    if (locks.compare_exchange_weak(n, n - 1)) return VL_S_OK;
  // Reached once the count is seen at zero. With one lock and two threads unlocking, the loser's
  // failed exchange reloads n as 0, the loop ends and it gets this failure.
  return VL_E_FAIL;
}

// The text belongs to the factory and is valid only until its release.
const char* vl_class_factory_name(const vl_class_factory* factory) {
  return factory ? factory->name.c_str() : "";
}

void vl_class_factory_release(vl_class_factory* factory) {
  if (!factory) return;
  // Deleting first keeps the library counted as in use while the factory's function object is
  // destroyed.
  delete factory;
  vl::object_destroyed();
}

}  // extern "C"
