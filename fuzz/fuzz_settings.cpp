// Fuzz target for the settings store's reader and writer: any bytes as a settings file. A file
// that cannot be read must be reported with its name, a line inside the file and a reason; a
// file that can be read must write back to a text that reads the same. Then one fuzzed value is
// written, read back and deleted again, as the store's writers do it: a writer must never leave
// a file behind that the reader rejects, or a value that reads back different.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "host/system/settings.h"

namespace s = vl::host::settings;

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr s::Root kRoots[] = {s::Root::ClassesRoot, s::Root::CurrentUser, s::Root::LocalMachine,
                              s::Root::Users, s::Root::CurrentConfig};
const std::string kOrigin = "fuzz/settings.ini";

int line_count(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

s::Document reread(const s::Document& doc) {
  const std::string text = doc.to_text();
  try {
    s::Document again = s::Document::parse(text, kOrigin);
    require(again.to_text() == text);
    return again;
  } catch (const s::SettingsFormatError&) {
    require(false);  // written by the store, rejected by the store
  }
  return doc;
}

s::Value fuzzed_value(FuzzedDataProvider& in) {
  std::string data = in.ConsumeRandomLengthString(64);
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: return s::Value::text(std::move(data));
    case 1: return s::Value::expand_text(std::move(data));
    case 2: return s::Value::dword(in.ConsumeIntegral<std::uint32_t>());
    case 3: return s::Value::raw(s::type::Binary, std::move(data));
    default: {
      // A DWORD holds its number, never bytes: the store reads hex(4) into a number.
      const std::uint32_t t = in.ConsumeIntegralInRange<std::uint32_t>(0, 11);
      return t == s::type::DWord ? s::Value::dword(in.ConsumeIntegral<std::uint32_t>())
                                 : s::Value::raw(t, std::move(data));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const s::Root root = in.PickValueInArray(kRoots);
  const std::string key = in.ConsumeRandomLengthString(48);
  const std::string name = in.ConsumeRandomLengthString(32);
  const s::Value value = fuzzed_value(in);
  const std::string text = in.ConsumeRemainingBytesAsString();

  s::Document doc;
  try {
    doc = s::Document::parse(text, kOrigin);
  } catch (const s::SettingsFormatError& e) {
    require(e.file() == kOrigin && e.line() >= 1 && e.line() <= line_count(text) &&
            !e.reason().empty());
    return 0;
  }
  doc = reread(doc);
  for (s::Root r : kRoots) {
    for (const std::string& sub : doc.subkeys(r, "")) require(doc.key_exists(r, sub));
  }

  try {
    doc.set_value(root, key, name, value);
  } catch (const vl::Failure&) {
    return 0;  // a key or name the store refuses, with a report
  }
  require(doc.value(root, key, name) == value);
  doc = reread(doc);
  const auto back = doc.value(root, key, name);
  require(back.has_value() && *back == value);
  require(doc.key_exists(root, key));

  require(doc.delete_value(root, key, name));
  require(!doc.value(root, key, name).has_value());
  doc = reread(doc);
  require(!doc.value(root, key, name).has_value());
  doc.delete_key(root, key);
  doc = reread(doc);
  return 0;
}
