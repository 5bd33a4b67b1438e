// The component registry: object creation by programmatic identifier with late-bound method
// calls. A component is found, in this order,
//   1. among the factories registered in this process (register_factory), then
//   2. in the settings store: value "Library" of HKEY_CURRENT_USER\Software\Classes\<progid>
//      names a shared library that exports the C entry of include/vorlane/component.h. It is
//      loaded only by its absolute path, and only when the settings file, the library and
//      the folders above both belong to the user or root and nobody else may write them
//      (host/system/trust.h).
// Nothing found, or a library that cannot be loaded, raises error 429 as the platform's
// object creation does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/system/app_info.h"
#include "host/variant.h"

namespace vl::host {

// One argument of a late-bound call: empty, a signed 32-bit number, a text or the library's
// application object.
using ComponentArg = std::variant<std::monostate, std::int32_t, std::string, AppInfo>;

class Component {
 public:
  virtual ~Component() = default;
  // Calls a method by name; raises vl::Failure when the method raised an error.
  virtual void call(std::string_view method, const std::vector<ComponentArg>& args) = 0;
};

using ComponentFactory = std::function<std::shared_ptr<Component>()>;

// Registers an in-process factory (replacing an earlier one of the same identifier).
void register_factory(std::string progid, ComponentFactory factory);
void unregister_factory(std::string_view progid);

// Creates the component; raises error 429 when none is registered or it cannot be created.
std::shared_ptr<Component> create_object(std::string_view progid);

// The settings key under which a component library is registered.
std::string component_key(std::string_view progid);

}  // namespace vl::host
