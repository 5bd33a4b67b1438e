// The library's public classes as the entry points serve them: the registration data, the
// in-process class factories that the layers register for their classes, and the count of
// live objects that DllCanUnloadNow answers from.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "vorlane/entry_points.h"

namespace vl {

enum class ClassKind { Control, GlobalClass, PropertyPage };

struct LibraryClass {
  std::string_view name;
  ClassKind kind;
};

// vlMsgInput, SpEv, Error and Syntax.
std::span<const LibraryClass> library_classes();
std::string_view class_kind_word(ClassKind kind);  // "Control", "GlobalClass", "PropertyPage"
// The settings key of a class's registration: Software\Classes\Vorlane.<name>.
std::string class_key(std::string_view name);

// Creates one object of a class; the object's real type is known to the caller.
using ClassFactoryFn = std::function<std::shared_ptr<void>()>;

// Registers (or replaces) the factory of a class, by its plain name ("vlMsgInput").
void register_class_factory(std::string name, ClassFactoryFn fn);
void unregister_class_factory(std::string_view name);

// Creates an object through a factory from DllGetClassObject; raises error 429 when the
// factory makes none.
std::shared_ptr<void> create_instance(const vl_class_factory& factory);

// The count of live objects of the library. Objects count themselves: call object_created()
// when one is made and object_destroyed() when it goes, or hold a LiveObject member.
void object_created();
void object_destroyed();
int live_objects();

// A factory for a class whose objects do not count themselves: each object it makes counts
// as live until its last reference goes.
template <class T>
ClassFactoryFn counted_factory() {
  return [] {
    object_created();
    return std::shared_ptr<void>(std::shared_ptr<T>(new T(), [](T* object) {
      delete object;
      object_destroyed();
    }));
  };
}

// Locks taken through vl_class_factory_lock_server keep the library loaded like live objects.
int server_locks();

// Registers the factories of the four registered classes. The classes live in the layers
// above this one, so the top layer (designtime, which sees them all) defines it; the entry
// points call it once, before the first lookup, so that a program linking the static library
// gets the factories too.
void register_library_classes();

class LiveObject {
 public:
  LiveObject() { object_created(); }
  LiveObject(const LiveObject&) { object_created(); }
  LiveObject& operator=(const LiveObject&) = default;
  ~LiveObject() { object_destroyed(); }
};

}  // namespace vl
