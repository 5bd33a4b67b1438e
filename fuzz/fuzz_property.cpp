// Fuzz target for the property file reader: any bytes as a property file. A file that cannot
// be read must raise the library's failure (never another exception, never a crash) naming the
// file; a file that can be read must write back to a document that reads the same, and every
// stored value must read through the property bag as each kind of property a control has.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/failure.h"
#include "host/system/property_bag.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

const std::string kOrigin = "fuzz/box.json";

void read_as_every_kind(const vl::host::PropertyBag& bag) {
  const vl::host::Variant defaults[] = {
      vl::host::Variant(false), vl::host::Variant(std::int32_t(0), 0), vl::host::Variant(0.0),
      vl::host::Variant(std::string()), vl::host::Variant()};
  for (const auto& [key, value] : bag.values()) {
    for (const vl::host::Variant& d : defaults) {
      try {
        (void)bag.ReadProperty(key, d);
      } catch (const vl::Failure& f) {
        require(f.number() == vl::err::BadFileFormat);
        require(f.description().find(kOrigin) != std::string::npos);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vl::host::PropertyFile file;
  try {
    file = vl::host::PropertyFile::parse(text, kOrigin);
  } catch (const vl::Failure& f) {
    require(f.number() == vl::err::BadFileFormat);
    require(f.description().find(kOrigin) != std::string::npos);
    return 0;
  }
  for (const auto& [control, bag] : file.bags()) read_as_every_kind(bag);

  const std::string written = file.to_json();
  vl::host::PropertyFile again;
  try {
    again = vl::host::PropertyFile::parse(written, kOrigin);
  } catch (const vl::Failure&) {
    require(false);  // written by the library, rejected by the library
  }
  require(again.to_json() == written);
  require(again.bags().size() == file.bags().size());
  return 0;
}
