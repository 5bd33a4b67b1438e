// The factories of the library's four registered classes, for DllGetClassObject.
#include "designtime/syntax_page.h"
#include "services/class_registry.h"
#include "vorlane/error.h"
#include "vorlane/msg_input.h"
#include "vorlane/spev.h"

namespace vl {

void register_library_classes() {
  // The control and the property page count themselves as live objects; the global classes
  // have static members only, so an object of either is a handle that the factory counts.
  register_class_factory(
      "vlMsgInput", [] { return std::shared_ptr<void>(std::make_shared<vorlane::vlMsgInput>()); });
  register_class_factory("SpEv", counted_factory<vorlane::SpEv>());
  register_class_factory("Error", counted_factory<vorlane::Error>());
  register_class_factory("Syntax",
                         [] { return std::shared_ptr<void>(std::make_shared<Syntax>()); });
}

}  // namespace vl
