// Property persistence of a control, as one typed table of rows: each row names a stored
// property, changes it away from its default and tells the changed value and the default apart.
// check_property_rows runs every row the same way, so the controls' tests differ only in their
// tables.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/system/property_bag.h"

namespace vl::testing {

template <class C>
struct PropertyRow {
  const char* key;
  std::function<void(C&)> change;      // to a value other than the default
  std::function<bool(C&)> is_changed;  // not const: some controls read their parts by name
  std::function<bool(C&)> is_default;
};

// For each row: a new control stores nothing and shows the default; the changed property
// reports one change and is the only one stored; a control reading that store gets the value
// and keeps every other property at its default; reading an empty store brings the default back.
template <class C>
void check_property_rows(const std::vector<PropertyRow<C>>& rows, const std::function<C&()>& make) {
  for (const PropertyRow<C>& row : rows) {
    SCOPED_TRACE(row.key);
    C& fresh = make();
    host::PropertyBag defaults;
    fresh.WriteProperties(defaults);
    EXPECT_TRUE(defaults.values().empty()) << "a new control stores nothing but defaults";
    EXPECT_TRUE(row.is_default(fresh)) << "a new control starts at the default";

    C& changed = make();
    const int changes = changed.property_changes();
    row.change(changed);
    EXPECT_EQ(changed.property_changes(), changes + 1) << "the write reports its change";
    host::PropertyBag bag;
    changed.WriteProperties(bag);
    EXPECT_TRUE(bag.contains(row.key));
    EXPECT_EQ(bag.values().size(), 1u) << "only the changed property is stored";

    C& copy = make();
    copy.ReadProperties(bag);
    EXPECT_TRUE(row.is_changed(copy)) << "the value did not come back";
    for (const PropertyRow<C>& other : rows) {
      if (std::string(other.key) != row.key) {
        EXPECT_TRUE(other.is_default(copy)) << other.key << " changed along";
      }
    }
    copy.ReadProperties(defaults);
    EXPECT_TRUE(row.is_default(copy)) << "an empty store gives the default";
  }
}

}  // namespace vl::testing
