// The property bag through which controls save and restore their design-time properties,
// and the property file that keeps the bags of a form's controls as one JSON document:
// one object per control, keyed by the control's name; values equal to their default are
// left out; fonts are objects, pictures PNG bytes in base64.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vl::host {

class PropertyBag {
 public:
  PropertyBag() = default;
  // The stored value, or the default when the key is absent.
  Variant ReadProperty(std::string_view name, const Variant& default_value = {}) const;
  // Stores the value; a value equal to its default is left out (an old entry is removed).
  void WriteProperty(std::string_view name, const Variant& value,
                     const Variant& default_value = {});
  bool contains(std::string_view name) const;
  const std::map<std::string, Variant, std::less<>>& values() const { return m_values; }
  void set_raw(std::string name, Variant value) { m_values[std::move(name)] = std::move(value); }
  // Where the bag came from, for error messages ("file 'a.json', control 'vlMsgInput1'").
  std::string origin;

 private:
  std::map<std::string, Variant, std::less<>> m_values;
};

// A JSON document of property bags, one per control name.
class PropertyFile {
 public:
  // Loads a file; a file that is not valid JSON, or a value of the wrong type, raises
  // vl::Failure (321) naming the file, the control and the key. The file is never changed.
  static PropertyFile load(const std::string& path);
  static PropertyFile parse(std::string_view json_text, const std::string& origin = "<text>");
  // Writes to a temporary file beside the target and renames it over the target.
  void save(const std::string& path) const;
  std::string to_json() const;

  PropertyBag& bag(const std::string& control) { return m_bags[control]; }
  const PropertyBag* find(std::string_view control) const;
  // The first control in the file (by name order) when no name is given.
  const std::map<std::string, PropertyBag, std::less<>>& bags() const { return m_bags; }

 private:
  std::map<std::string, PropertyBag, std::less<>> m_bags;
};

}  // namespace vl::host
