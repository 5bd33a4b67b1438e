// Property bags and the JSON property file. A value keeps the type it was written with;
// reading converts it to the type of the default and reports a value that cannot be
// converted with the file, the control and the key.
#include "host/system/property_bag.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "host/system/files.h"

namespace vl::host {

using nlohmann::json;

namespace {

[[noreturn]] void bad_file(const std::string& what) { raise(err::BadFileFormat, what); }

// A property file nests three levels (file, control, font); anything much deeper is no
// property file, and is refused before the reader and the reports built from it recurse.
constexpr int kMaxDepth = 32;
// More than any control's properties with its pictures; larger files are refused unread.
constexpr std::size_t kMaxFileSize = std::size_t(256) << 20;

// The byte offset where the text nests deeper than kMaxDepth, if it does. Brackets inside
// strings do not count.
std::optional<std::size_t> too_deep_at(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// ---- base64 for pictures
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64_encode(const std::vector<std::uint8_t>& in) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
    for (int k = 18; k >= 0; k -= 6) out += kB64[(v >> k) & 63];
  }
  if (i < in.size()) {
    unsigned v = unsigned(in[i]) << 16 | (i + 1 < in.size() ? unsigned(in[i + 1]) << 8 : 0);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view in) {
  std::vector<std::uint8_t> out;
  unsigned v = 0;
  int bits = 0;
  for (char c : in) {
    if (c == '=') break;
    const char* p = std::strchr(kB64, c);
    if (!p || c == '\0') return std::nullopt;
    v = (v << 6) | unsigned(p - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(std::uint8_t((v >> bits) & 0xFF));
    }
  }
  return out;
}

// The largest font size in points that a font object may give.
constexpr double kFontSizeMax = 1638;

// A number of a font object: absent gives the fallback; it must lie between 0 and `high` (a
// size above 0), and be whole where `whole` says so. Anything else is reported as a broken
// file rather than converted (a weight of 1e30 fits no int).
double font_number(const json& font, const char* key, double fallback, double high, bool whole,
                   const std::string& where) {
  const auto it = font.find(key);
  if (it == font.end()) return fallback;
  if (!it->is_number())
    bad_file(where + ": a font needs a text Name, a number Size and Weight, and true/false styles");
  const double n = it->get<double>();
  const bool in_range = whole ? (n >= 0 && n <= high && n == std::floor(n)) : (n > 0 && n <= high);
  if (!in_range)
    bad_file(where + ": font " + key + " must be " + (whole ? "a whole number" : "a number") +
             " from " + (whole ? "0" : "above 0") + " to " +
             std::to_string(static_cast<int>(high)));
  return n;
}

json to_json(const Variant& v) {
  return std::visit(
      [](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, FontRef>) {
          if (!x) return nullptr;
          return json{{"Name", x->Name},           {"Size", x->Size},
                      {"Weight", x->Weight},       {"Italic", x->Italic},
                      {"Underline", x->Underline}, {"Strikethrough", x->Strikethrough},
                      {"Charset", x->Charset}};
        } else if constexpr (std::is_same_v<T, PictureRef>) {
          if (!x) return nullptr;
          return json{{"png", base64_encode(encode_png(*x))}};
        } else {
          return x;
        }
      },
      v.value());
}

Variant from_json(const json& j, const std::string& where) {
  if (j.is_null()) return {};
  if (j.is_boolean()) return Variant(j.get<bool>());
  if (j.is_number_integer()) {
    auto i = j.get<std::int64_t>();
    if (i >= INT32_MIN && i <= INT32_MAX) return Variant(std::int32_t(i), 0);
    if (i >= 0 && i <= std::int64_t(UINT32_MAX))
      return Variant(std::uint32_t(i));  // colours &H8000000F
    return Variant(double(i));
  }
  if (j.is_number()) return Variant(j.get<double>());
  if (j.is_string()) return Variant(j.get<std::string>());
  if (j.is_object() && j.contains("png")) {
    if (!j["png"].is_string()) bad_file(where + ": picture data must be a base64 text");
    auto bytes = base64_decode(j["png"].get<std::string>());
    if (!bytes) bad_file(where + ": picture data is not valid base64");
    try {
      return Variant(load_picture_bytes(*bytes));
    } catch (const PictureTooLarge& f) {
      bad_file(where + ": " + f.description());
    } catch (const Failure&) {
      bad_file(where + ": picture data is not a readable picture");
    }
  }
  if (j.is_object() && j.contains("Name")) {
    auto f = std::make_shared<Font>();
    try {
      f->Name = j.at("Name").get<std::string>();
      f->Size = font_number(j, "Size", 8.25, kFontSizeMax, false, where);
      f->Weight = static_cast<int>(font_number(j, "Weight", 400, 1000, true, where));
      f->Italic = j.value("Italic", false);
      f->Underline = j.value("Underline", false);
      f->Strikethrough = j.value("Strikethrough", false);
      f->Charset = static_cast<int>(font_number(j, "Charset", 0, 255, true, where));
    } catch (const json::exception&) {
      bad_file(where +
               ": a font needs a text Name, a number Size and Weight, and true/false styles");
    }
    return Variant(f);
  }
  bad_file(where + ": unsupported value " + j.dump());
}

bool same_kind(const Variant& a, const Variant& b) {
  return a.value().index() == b.value().index();
}

// Converts a stored value to the type of the default, as the control expects it.
Variant coerce(const Variant& stored, const Variant& def, const std::string& where) {
  if (def.empty() || same_kind(stored, def)) return stored;
  try {
    return std::visit(
        [&](const auto& d) -> Variant {
          using T = std::decay_t<decltype(d)>;
          if constexpr (std::is_same_v<T, bool>) return Variant(stored.as_bool());
          else if constexpr (std::is_same_v<T, std::int32_t>) return Variant(stored.as_long(), 0);
          else if constexpr (std::is_same_v<T, double>) return Variant(stored.as_double());
          else if constexpr (std::is_same_v<T, std::string>) return Variant(stored.as_string());
          else if constexpr (std::is_same_v<T, FontRef>) return Variant(stored.as_font());
          else if constexpr (std::is_same_v<T, PictureRef>) return Variant(stored.as_picture());
          else return stored;
        },
        def.value());
  } catch (const Failure&) {
    raise(err::BadFileFormat, where + ": the value has the wrong type");
  }
}

}  // namespace

Variant PropertyBag::ReadProperty(std::string_view name, const Variant& default_value) const {
  auto it = m_values.find(name);
  if (it == m_values.end()) return default_value;
  std::string where =
      (origin.empty() ? std::string("property bag") : origin) + ", key '" + std::string(name) + "'";
  return coerce(it->second, default_value, where);
}

void PropertyBag::WriteProperty(std::string_view name, const Variant& value,
                                const Variant& default_value) {
  bool is_default = false;
  if (!default_value.empty() || value.empty()) {
    auto fv = std::get_if<FontRef>(&value.value());
    auto fd = std::get_if<FontRef>(&default_value.value());
    if (fv && fd && *fv && *fd) is_default = **fv == **fd;
    else is_default = value == default_value;
  }
  auto it = m_values.find(name);
  if (is_default) {
    if (it != m_values.end()) m_values.erase(it);
    return;
  }
  m_values[std::string(name)] = value;
}

bool PropertyBag::contains(std::string_view name) const {
  return m_values.find(name) != m_values.end();
}

PropertyFile PropertyFile::parse(std::string_view text, const std::string& origin) {
  if (auto at = too_deep_at(text))
    bad_file("file '" + origin + "' is not valid JSON (nested deeper than " +
             std::to_string(kMaxDepth) + " levels, at byte " + std::to_string(*at) + ")");
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    bad_file("file '" + origin + "' is not valid JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const json::exception& e) {
    // The reader's other complaint: a number too large for a double, such as 1e400. Its
    // message quotes the number ("... parsing '1e400'"), which tells the place.
    const std::string what = e.what();
    const std::size_t open = what.find("parsing '");
    const std::size_t close = open == std::string::npos ? open : what.find('\'', open + 9);
    const std::string number =
        close == std::string::npos ? std::string() : ": " + what.substr(open + 9, close - open - 9);
    bad_file("file '" + origin + "' is not valid JSON (a number out of range" + number + ")");
  }
  if (!doc.is_object())
    bad_file("file '" + origin + "' must hold one JSON object with one entry per control");
  PropertyFile pf;
  for (auto& [control, props] : doc.items()) {
    std::string where = "file '" + origin + "', control '" + control + "'";
    if (!props.is_object()) bad_file(where + " must be a JSON object of properties");
    PropertyBag& bag = pf.m_bags[control];
    bag.origin = where;
    for (auto& [key, value] : props.items())
      bag.set_raw(key, from_json(value, where + ", key '" + key + "'"));
  }
  return pf;
}

PropertyFile PropertyFile::load(const std::string& path) {
  auto text = files::read_if_exists(path, kMaxFileSize, files::Detail::PathAndReason);
  if (!text) raise(err::FileNotFound, "Datei nicht gefunden: " + path);
  return parse(*text, path);
}

const PropertyBag* PropertyFile::find(std::string_view control) const {
  auto it = m_bags.find(control);
  return it == m_bags.end() ? nullptr : &it->second;
}

std::string PropertyFile::to_json() const {
  json doc = json::object();
  for (const auto& [control, bag] : m_bags) {
    json props = json::object();
    for (const auto& [key, value] : bag.values()) props[key] = vl::host::to_json(value);
    doc[control] = props;
  }
  return doc.dump(2) + "\n";
}

// A reader finds the old file or the new one, whole, and a failed save leaves the old one.
void PropertyFile::save(const std::string& path) const { files::replace(path, to_json()); }

}  // namespace vl::host
