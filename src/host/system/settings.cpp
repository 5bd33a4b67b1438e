// The settings file: parsing and writing its INI-like text, and the store that keeps the last
// parsed file while the file stays the same. The format is described in settings.h.
#include "host/system/settings.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "host/system/environment.h"
#include "host/system/files.h"
#include "host/system/library_context.h"
#include "host/system/process.h"
#include "host/system/trust.h"

namespace vl::host::settings {

namespace {

// One row ties an enum value to its long and short spelling. parse_root() accepts both;
// root_name() gives out the long one, so a header built anew reads "[HKEY_CURRENT_USER...", while
// a header read as "[HKCU..." keeps its own text.
struct RootName {
  Root root;
  std::string_view name;
  std::string_view short_name;
};

constexpr RootName kRootNames[] = {
    {Root::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {Root::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {Root::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {Root::Users, "HKEY_USERS", "HKU"},
    {Root::CurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC"},
};

constexpr char kHexDigits[] = "0123456789abcdef";

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Changes ASCII letters only and keeps the byte length, so an offset found in a folded path is
// valid in the path as spelled. subkeys() depends on that.
std::string fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Must agree with fold(): the parser finds twins by folded text, while lookups compare with this.
// Bytes outside ASCII have to match exactly, so "Ä" and "ä" are different names.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Key paths: components joined by "\", empty components (doubled, leading or trailing
// backslashes) dropped.
std::string normalize_key(std::string_view path) {
  // Traced example: "\A\\B\" gives "A\B", since a component is added only where end lies beyond
  // start.
  std::string out;
  std::size_t start = 0;
  // With "<=" the text after the last backslash gets its turn too; when that text is empty, end
  // equals start and nothing is added.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

// Used for writing (format_name) and for reading (LineParser::name), so a name written without
// quotes reads back whole. A character added here must not be a blank, "=", or a sign that starts
// a comment, a header or a quoted name.
bool bare_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '{' || c == '}';
}

// Returns -1 for anything but a hex digit. Callers use the same -1 for a position past the end of
// the line, so one test covers both cases.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = ascii_lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The counterpart of LineParser::escape(): each sequence produced here is read back there. A line
// feed has to be escaped because the file is parsed line by line.
std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    // As a signed char, a byte from 0x80 up would be negative, pass the "< 0x20" test and give a
    // negative index into kHexDigits. Unsigned, UTF-8 text goes through unchanged.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Remaining control bytes become two hex digits: 0x1b is written as \x1b.
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHexDigits[c >> 4];
          out += kHexDigits[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string format_name(std::string_view name) {
  if (name.empty()) return "@";
  // A value really named "@" comes out in quotes, because the bare sign stands for the empty name.
  if (name != "@" && std::all_of(name.begin(), name.end(), bare_name_char))
    return std::string(name);
  return quote(name);
}

std::string format_bytes(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (i) out += ',';
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
  return out;
}

// Used only for entries without raw text. A number is written in decimal, so a line that held
// dword:0x10 and is then set to 17 becomes dword:17.
std::string format_value(const Value& v) {
  switch (v.type) {
    case type::String: return quote(v.data);
    case type::ExpandString: return "expand:" + quote(v.data);
    case type::DWord: return "dword:" + std::to_string(v.number);
    case type::Binary: return "hex:" + format_bytes(v.data);
    default: return "hex(" + std::to_string(v.type) + "):" + format_bytes(v.data);
  }
}

// A "]" inside the path needs no escape, as parse_header() looks only at the last character of the
// line. An empty path gives the root alone, "[HKEY_USERS]".
std::string format_header(Root root, std::string_view path) {
  std::string out = "[";
  out += root_name(root);
  if (!path.empty()) {
    out += '\\';
    out += path;
  }
  out += ']';
  return out;
}

}  // namespace

std::string_view root_name(Root root) {
  for (const auto& r : kRootNames)
    if (r.root == root) return r.name;
  return "HKEY_CURRENT_USER";
}

std::optional<Root> parse_root(std::string_view name) {
  for (const auto& r : kRootNames)
    if (same_name(name, r.name) || same_name(name, r.short_name)) return r.root;
  return std::nullopt;
}

std::size_t Value::data_size() const {
  // The number lives in its own field, so its size does not come from data. Texts count one byte
  // more for a terminator: "abc" has size 4.
  if (type == type::DWord) return 4;
  if (type == type::String || type == type::ExpandString) return data.size() + 1;
  return data.size();
}

// The base class is initialised before the members, so the message is put together while file and
// reason still hold their text; only then are they moved.
SettingsFormatError::SettingsFormatError(std::string file, int line, std::string reason)
    : Failure(err::BadFileFormat, "Ungültiges Dateiformat: " + file + ", Zeile " +
                                      std::to_string(line) + ": " + reason),
      m_file(std::move(file)),
      m_line(line),
      m_reason(std::move(reason)) {}

// ---------------------------------------------------------------------------------------------
// The document model

namespace {

// One line inside a section (or before the first one): a value, or a comment or blank line
// kept as it was. `raw` is empty for a line that was created or changed and is written anew.
struct Entry {
  std::string raw;
  // Needed besides raw: a blank line also has an empty raw, and this flag tells to_text() not to
  // build a value line from it.
  bool is_value = false;
  std::string name;
  Value value;
  int line_no = 0;
};

// path keeps the spelling for output and folded serves comparison; both have the same length and
// must be set together. An empty header_raw marks a key made in memory, whose header to_text()
// builds.
struct Section {
  Root root = Root::CurrentUser;
  std::string path;  // normalised, spelled as first written
  std::string folded;
  std::string header_raw;
  std::vector<Entry> entries;
  int line_no = 0;
};

// True for keys strictly below folded_key. "a\b" lies under "a", but "ab" does not, because the
// character after the prefix must be a backslash. An empty folded_key matches each section of the
// root, even the root's own, so callers deal with that case themselves.
bool under(const Section& s, Root root, const std::string& folded_key) {
  if (s.root != root) return false;
  if (folded_key.empty()) return true;
  return s.folded.size() > folded_key.size() &&
         s.folded.compare(0, folded_key.size(), folded_key) == 0 &&
         s.folded[folded_key.size()] == '\\';
}

// Reads one line of the file; every failure raises SettingsFormatError through fail().
class LineParser {
 public:
  // Keeps a view of the line and a reference to the origin, so both must outlive the parser.
  // parse_line() makes a new one for each line.
  LineParser(std::string_view line, const std::string& origin, int line_no)
      : m_s(line), m_origin(origin), m_line(line_no) {}

  // Being noreturn, it lets branches such as the default case in escape() end without a return
  // value.
  [[noreturn]] void fail(const std::string& reason) const {
    throw SettingsFormatError(m_origin, m_line, reason);
  }

  void skip_blanks() {
    while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t')) ++m_pos;
  }
  // Moves past blanks even when the answer is false, so the caller then stands on the next real
  // character. A comment is not consumed; it survives in the entry's raw text.
  bool at_end_or_comment() {
    skip_blanks();
    return m_pos >= m_s.size() || m_s[m_pos] == ';' || m_s[m_pos] == '#';
  }
  // Moves on only after a full match, which lets value() try one prefix after another from the
  // same place. m_pos never passes the end of the line, as substr() requires.
  bool take(std::string_view word) {
    if (m_s.substr(m_pos, word.size()) != word) return false;
    m_pos += word.size();
    return true;
  }

  // Reads a quoted name, "@" or a bare name. Both "@" and "" give the empty name, so the two in
  // one key count as twins.
  std::string name() {
    skip_blanks();
    if (m_pos < m_s.size() && m_s[m_pos] == '"') return quoted();
    if (take("@")) return {};
    std::size_t start = m_pos;
    while (m_pos < m_s.size() && bare_name_char(m_s[m_pos])) ++m_pos;
    if (m_pos == start) fail("Name = Wert erwartet");
    return std::string(m_s.substr(start, m_pos - start));
  }

  Value value() {
    skip_blanks();
    Value v;
    if (m_pos < m_s.size() && m_s[m_pos] == '"') {
      v = Value::text(quoted());
    } else if (take("expand:")) {
      // The quote must follow directly, without a blank, because quoted() steps over its first
      // character without looking at it.
      if (m_pos >= m_s.size() || m_s[m_pos] != '"')
        fail("nach expand: steht kein Text in Anführungszeichen");
      v = Value::expand_text(quoted());
    } else if (take("dword:")) {
      v = Value::dword(dword());
    } else if (take("hex:")) {
      v = Value::raw(type::Binary, bytes());
    } else if (take("hex(")) {
      std::uint32_t t = type_number();
      v = Value::raw(t, bytes());
      // Four raw bytes of this type become a plain number, so hex(4):01,00,00,00 gives the same
      // result as dword:1.
      if (t == type::DWord) {
        if (v.data.size() != 4) fail("hex(4) braucht genau vier Bytes");
        v = Value::dword(dword_from_bytes(v.data));
      }
    } else {
      fail(
          "unbekannte Wertart; erwartet wird \"Text\", expand:\"Text\", dword:Zahl, hex:Bytes oder "
          "hex(Typ):Bytes");
    }
    // Only blanks or a comment may follow a value. This also catches a byte list without commas,
    // such as "hex:01 02", where bytes() stops after the first byte.
    if (!at_end_or_comment()) fail("unerwartete Zeichen nach dem Wert");
    return v;
  }

  void expect_equals() {
    skip_blanks();
    if (!take("=")) fail("\"=\" nach dem Namen erwartet");
  }

 private:
  // Expects m_pos to be on the opening quote. An escaped quote does not end the text, since the
  // character after a backslash is consumed together with it.
  std::string quoted() {
    ++m_pos;  // opening quote
    std::string out;
    while (m_pos < m_s.size() && m_s[m_pos] != '"') {
      char c = m_s[m_pos++];
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character leaves the loop with m_pos at the end, so the check for
      // the closing quote below reports the error.
      if (m_pos >= m_s.size()) break;
      out += escape(m_s[m_pos++]);
    }
    if (m_pos >= m_s.size()) fail("Text ohne schließendes Anführungszeichen");
    ++m_pos;  // closing quote
    return out;
  }

  char escape(char c) {
    switch (c) {
      case '"': return '"';
      case '\\': return '\\';
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      // Takes exactly two digits, so "\x414" is "A" followed by "4". m_pos moves only after both
      // digits have been checked.
      case 'x': {
        int hi = m_pos < m_s.size() ? hex_value(m_s[m_pos]) : -1;
        int lo = m_pos + 1 < m_s.size() ? hex_value(m_s[m_pos + 1]) : -1;
        if (hi < 0 || lo < 0) fail("nach \\x stehen nicht zwei Hex-Ziffern");
        m_pos += 2;
        return static_cast<char>(hi * 16 + lo);
      }
      default: fail(std::string("unbekannte Escape-Folge \\") + c);
    }
  }

  // Accepts decimal or 0x numbers, each with an optional minus. Negative numbers become their
  // 32-bit two's complement: -1 gives 4294967295.
  std::uint32_t dword() {
    std::size_t start = m_pos;
    bool negative = take("-");
    // "||" binds tighter than "?:", so either spelling of the prefix selects base 16.
    int base = take("0x") || take("0X") ? 16 : 10;
    // Parsed in 64 bits so that 4294967296 is still read as a number and gets the range message.
    // Only a number too large for 64 bits ends in the "no valid number" message.
    std::uint64_t n = 0;
    const char* first = m_s.data() + m_pos;
    const char* last = m_s.data() + m_s.size();
    auto [ptr, ec] = std::from_chars(first, last, n, base);
    // from_chars takes no sign for an unsigned type, so "--5" fails here, as does "0x" without
    // digits.
    if (ec != std::errc() || ptr == first) fail("dword: ohne gültige Zahl");
    m_pos += static_cast<std::size_t>(ptr - first);
    if ((!negative && n > 0xFFFFFFFFull) || (negative && n > 0x80000000ull))
      fail("dword-Zahl " + std::string(m_s.substr(start, m_pos - start)) +
           " passt nicht in 32 Bit");
    // Subtracting from zero in unsigned arithmetic wraps modulo 2^32, which is well defined; the
    // lower limit -2147483648 gives 0x80000000.
    return negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(n))
                    : static_cast<std::uint32_t>(n);
  }

  // The lowest byte comes first: 2a,01,00,00 is 0x12a, or 298. The caller has already checked that
  // there are four bytes.
  static std::uint32_t dword_from_bytes(const std::string& b) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
      n = (n << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return n;
  }

  // Called after "hex(" has been taken; reads the decimal number and the "):" behind it, leaving
  // m_pos at the first byte.
  std::uint32_t type_number() {
    const char* first = m_s.data() + m_pos;
    std::uint32_t t = 0;
    auto [ptr, ec] = std::from_chars(first, m_s.data() + m_s.size(), t, 10);
    if (ec != std::errc() || ptr == first) fail("hex( ohne gültige Typnummer");
    m_pos += static_cast<std::size_t>(ptr - first);
    if (!take("):")) fail("nach hex(Typ steht nicht \"):\"");
    return t;
  }

  std::string bytes() {
    std::string out;
    skip_blanks();
    // An empty list is valid and gives empty data, which is what format_bytes() writes for it.
    if (at_end_or_comment()) return out;
    for (;;) {
      skip_blanks();
      int hi = m_pos < m_s.size() ? hex_value(m_s[m_pos]) : -1;
      int lo = m_pos + 1 < m_s.size() ? hex_value(m_s[m_pos + 1]) : -1;
      if (hi < 0 || lo < 0) fail("ungültiges Byte in der Hex-Liste (zwei Hex-Ziffern erwartet)");
      m_pos += 2;
      out += static_cast<char>(hi * 16 + lo);
      skip_blanks();
      // A comma demands another byte, so a trailing comma fails in the next round. Without a comma
      // the list is done, and value() checks what follows.
      if (!take(",")) return out;
    }
  }

  std::string_view m_s;
  const std::string& m_origin;
  int m_line;
  std::size_t m_pos = 0;
};

}  // namespace

// Sections and entries stand in file order, and to_text() writes them in that order, which keeps a
// file's layout through a change.
struct Document::Impl {
  std::vector<Entry> preamble;  // comments and blank lines before the first key
  std::vector<Section> sections;
  // While parsing, so that finding a twin costs no search: the keys seen (root number, "\\",
  // folded path) and the value names of the last key, each with its line.
  std::unordered_map<std::string, int> seen_keys;
  std::unordered_map<std::string, int> seen_names;

  // Expects a key already normalised and folded. The pointer leads into the vector and is invalid
  // once a section is added or removed.
  Section* find(Root root, const std::string& folded_key) {
    for (auto& s : sections)
      if (s.root == root && s.folded == folded_key) return &s;
    return nullptr;
  }
  const Section* find(Root root, const std::string& folded_key) const {
    // The cast is sound because the other overload only reads, and its result is handed on as
    // const.
    return const_cast<Impl*>(this)->find(root, folded_key);
  }
  static Entry* find_value(Section& s, std::string_view name) {
    for (auto& e : s.entries)
      if (e.is_value && same_name(e.name, name)) return &e;
    return nullptr;
  }

  void parse_header(std::string_view trimmed, std::string_view raw, const LineParser& p,
                    int line_no) {
    // A line of just "[" fails here too, so the size is at least 2 below and the subtraction
    // cannot wrap.
    if (trimmed.back() != ']') p.fail("Schlüssel ohne schließende \"]\"");
    std::string_view inner = trimmed.substr(1, trimmed.size() - 2);
    // Traced example: "[HKCU\Software\\App]" is cut at 4, giving the root "HKCU" and the path
    // "Software\App". Without a backslash the header names the root itself and the path stays
    // empty.
    std::size_t cut = inner.find('\\');
    std::string_view root_text = inner.substr(0, cut);
    auto root = parse_root(root_text);
    if (!root) p.fail("unbekannter Stammschlüssel \"" + std::string(root_text) + "\"");
    Section s;
    s.root = *root;
    s.path = cut == std::string_view::npos ? std::string() : normalize_key(inner.substr(cut + 1));
    s.folded = fold(s.path);
    s.header_raw = std::string(raw);
    s.line_no = line_no;
    // The root number in front keeps equal paths under two roots apart. The path is folded, so
    // "[HKCU\App]" and "[HKEY_CURRENT_USER\app]" are twins and raise an error.
    const auto [twin, fresh] =
        seen_keys.try_emplace(std::to_string(std::uint32_t(s.root)) + '\\' + s.folded, line_no);
    if (!fresh)
      p.fail("Schlüssel " + format_header(s.root, s.path) + " steht zweimal (zuerst in Zeile " +
             std::to_string(twin->second) + ")");
    seen_names = {};  // not clear(): that would sweep all buckets at every key
    sections.push_back(std::move(s));
  }

  // The three parser calls must keep this order, as each goes on where the one before stopped. The
  // entry is stored only after the whole line has proved valid.
  void parse_value(std::string_view raw, LineParser& p, int line_no) {
    if (sections.empty()) p.fail("Wert vor dem ersten [Schlüssel]");
    Entry e;
    e.raw = std::string(raw);
    e.is_value = true;
    e.line_no = line_no;
    e.name = p.name();
    p.expect_equals();
    e.value = p.value();
    const auto [twin, fresh] = seen_names.try_emplace(fold(e.name), line_no);
    if (!fresh)
      p.fail("Wert " + format_name(e.name) +
             " steht zweimal in diesem Schlüssel (zuerst in Zeile " + std::to_string(twin->second) +
             ")");
    sections.back().entries.push_back(std::move(e));
  }

  // The first character that is no blank decides the kind of line. A comment above a header
  // belongs to the key before it, and delete_key() on that earlier key takes it along.
  void parse_line(std::string_view raw, const std::string& origin, int line_no) {
    LineParser p(raw, origin, line_no);
    std::string_view trimmed = trim(raw);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') {
      Entry e;
      e.raw = std::string(raw);
      e.line_no = line_no;
      (sections.empty() ? preamble : sections.back().entries).push_back(std::move(e));
    } else if (trimmed[0] == '[') {
      parse_header(trimmed, raw, p, line_no);
    } else {
      parse_value(raw, p, line_no);
    }
  }
};

Document::Document() : m_impl(std::make_unique<Impl>()) {}
// Defined here, after Impl, because unique_ptr needs the complete type to destroy it.
Document::~Document() = default;
// The document moved from is left without an Impl; it may only be destroyed or assigned to, since
// the other methods use m_impl unchecked.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::Document(const Document& o) : m_impl(std::make_unique<Impl>(*o.m_impl)) {}
Document& Document::operator=(const Document& o) {
  // The copy is complete before the old Impl is released, so a failing allocation leaves this
  // document unchanged.
  if (this != &o) m_impl = std::make_unique<Impl>(*o.m_impl);
  return *this;
}

Document Document::parse(std::string_view text, const std::string& origin) {
  Document doc;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int line_no = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A line feed at the very end starts no further line: "a\n" is one line, "a\nb" is two. Line
    // numbers in errors therefore start at 1 and match an editor's.
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Drops the CR of a CRLF line end; to_text() writes plain LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    doc.m_impl->parse_line(line, origin, ++line_no);
    start = next;
  }
  doc.m_impl->seen_keys.clear();
  doc.m_impl->seen_names.clear();
  return doc;
}

// Lines that were not changed come from their raw text, with their spacing and comments; only new
// or changed values and new headers are formatted.
std::string Document::to_text() const {
  std::string out;
  bool last_blank = true;  // the start of the file counts as parted from what follows
  auto put = [&](const std::string& line) {
    out += line;
    // Reading takes one CR off a line's end: a line that still ends in CR (a comment written
    // as "; x\r\r\n") gets it back, so that it reads the same again after every write.
    if (!line.empty() && line.back() == '\r') out += '\r';
    out += '\n';
    last_blank = trim(line).empty();
  };
  auto put_entry = [&](const Entry& e) {
    put(e.raw.empty() && e.is_value ? format_name(e.name) + " = " + format_value(e.value) : e.raw);
  };
  for (const auto& e : m_impl->preamble) put_entry(e);
  for (const auto& s : m_impl->sections) {
    if (s.header_raw.empty() && !last_blank) put("");  // a new key is parted by a blank line
    put(s.header_raw.empty() ? format_header(s.root, s.path) : s.header_raw);
    for (const auto& e : s.entries) put_entry(e);
  }
  return out;
}

std::optional<Value> Document::value(Root root, std::string_view key, std::string_view name) const {
  const Section* s = m_impl->find(root, fold(normalize_key(key)));
  if (!s) return std::nullopt;
  for (const auto& e : s->entries)
    if (e.is_value && same_name(e.name, name)) return e.value;
  return std::nullopt;
}

// A key also exists when only a deeper one is listed: "[HKCU\A\B]" makes "A" exist although it has
// no section and thus no values.
bool Document::key_exists(Root root, std::string_view key) const {
  std::string folded = fold(normalize_key(key));
  if (folded.empty()) return true;  // a root key always exists
  for (const auto& s : m_impl->sections)
    if ((s.root == root && s.folded == folded) || under(s, root, folded)) return true;
  return false;
}

std::vector<std::string> Document::subkeys(Root root, std::string_view key) const {
  std::string path = normalize_key(key);
  std::string folded = fold(path);
  // Skips the parent path and its backslash. For key "A" and section "A\B\C" skip is 2, and the
  // text from there to the next backslash is "B".
  std::size_t skip = folded.empty() ? 0 : folded.size() + 1;
  std::vector<std::string> names;
  for (const auto& s : m_impl->sections) {
    // The size check drops the root's own section, which under() lets through when the key is
    // empty.
    if (!under(s, root, folded) || s.path.size() <= skip) continue;
    // When no further backslash follows, find() returns npos; npos - skip is still larger than the
    // rest, and substr() stops at the end of the path.
    std::string child = s.path.substr(skip, s.path.find('\\', skip) - skip);
    // Several sections can share a child, as "A\B" and "A\B\C" do. It is listed once, in the
    // spelling met first.
    bool known =
        std::any_of(names.begin(), names.end(), [&](const auto& n) { return same_name(n, child); });
    if (!known) names.push_back(child);
  }
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return fold(a) < fold(b); });
  return names;
}

std::vector<std::string> Document::value_names(Root root, std::string_view key) const {
  std::vector<std::string> names;
  if (const Section* s = m_impl->find(root, fold(normalize_key(key))))
    for (const auto& e : s->entries)
      if (e.is_value) names.push_back(e.name);
  return names;
}

void Document::create_key(Root root, std::string_view key) {
  // A key stands in the file as the text of its "[...]" line: a line feed in its path would
  // split that line, and the file could no longer be read.
  if (key.find('\n') != std::string_view::npos)
    raise(err::InvalidCall,
          "Ungültiger Prozeduraufruf oder ungültiges Argument: Schlüsselname mit Zeilenumbruch");
  std::string path = normalize_key(key);
  // An existing key is left alone, whatever its spelling. Parents get no section of their own;
  // key_exists() derives them from the deeper path.
  if (m_impl->find(root, fold(path))) return;
  Section s;
  s.root = root;
  s.path = path;
  s.folded = fold(path);
  m_impl->sections.push_back(std::move(s));
}

void Document::set_value(Root root, std::string_view key, std::string_view name,
                         const Value& value) {
  // Has to come before the lookup: it guarantees that find() succeeds, and adding a section could
  // invalidate a pointer taken earlier.
  create_key(root, key);
  Section& s = *m_impl->find(root, fold(normalize_key(key)));
  if (Entry* e = Impl::find_value(s, name)) {
    // An equal value keeps its raw line, and with it the spacing and any comment behind it.
    if (e->value == value) return;
    e->value = value;
    // Makes to_text() build the line anew. The name keeps the spelling it already has in the file,
    // not the one passed in.
    e->raw.clear();
    return;
  }
  Entry e;
  e.is_value = true;
  e.name = std::string(name);
  e.value = value;
  // After the last line that says something, so a blank line that parts this key from the
  // next one stays at the end.
  auto it = std::find_if(s.entries.rbegin(), s.entries.rend(),
                         [](const Entry& x) { return !trim(x.raw).empty() || x.is_value; });
  // base() of a reverse iterator points just behind the element found: with a value, a comment and
  // a blank line, the new entry goes in at index 2. If nothing was found, it goes to the front.
  s.entries.insert(it.base(), std::move(e));
}

bool Document::delete_value(Root root, std::string_view key, std::string_view name) {
  Section* s = m_impl->find(root, fold(normalize_key(key)));
  if (!s) return false;
  auto it = std::find_if(s->entries.begin(), s->entries.end(),
                         [&](const Entry& e) { return e.is_value && same_name(e.name, name); });
  if (it == s->entries.end()) return false;
  s->entries.erase(it);
  return true;
}

// Removes the key with everything below it, comments included. The result is false when no section
// matched.
bool Document::delete_key(Root root, std::string_view key) {
  std::string folded = fold(normalize_key(key));
  if (folded.empty()) return false;  // a root key cannot be deleted
  auto& secs = m_impl->sections;
  // Has to be worked out before remove_if(), which moves the sections about.
  bool removed_last =
      !secs.empty() && (secs.back().root == root &&
                        (secs.back().folded == folded || under(secs.back(), root, folded)));
  auto first_removed = std::remove_if(secs.begin(), secs.end(), [&](const Section& s) {
    return (s.root == root && s.folded == folded) || under(s, root, folded);
  });
  bool removed = first_removed != secs.end();
  secs.erase(first_removed, secs.end());
  // The blank line that parted an appended key from the rest goes with it, so that adding and
  // removing a key at the end gives back the file as it was.
  auto& tail = secs.empty() ? m_impl->preamble : secs.back().entries;
  // Runs only if the last section was among those removed, and stops at the first value or comment
  // from the end. Blank lines between remaining keys are not touched.
  while (removed_last && !tail.empty() && !tail.back().is_value && trim(tail.back().raw).empty())
    tail.pop_back();
  return removed;
}

// ---------------------------------------------------------------------------------------------
// The file in force

namespace {

// Device and inode reveal another file under the same path. ctime catches a change whose mtime was
// set back afterwards, as programs can set mtime but not ctime.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};
  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec &&
           a.ctime.tv_sec == b.ctime.tv_sec && a.ctime.tv_nsec == b.ctime.tv_nsec;
  }
};

FileIdentity identity_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

[[noreturn]] void raise_unreadable(const std::string& path, int errnum, FileAccess access) {
  files::raise_error(errnum, access, path, files::Detail::PathAndReason);
}

// More than any settings file a person keeps; a larger one (or /dev/zero behind a link) is
// refused rather than read.
constexpr std::size_t kMaxFileSize = std::size_t(64) << 20;

// File systems keep time stamps in ticks of some milliseconds: a file changed again within the
// same tick, to the same size, would look unchanged. A file younger than this is therefore
// read again at every lookup until it has aged.
constexpr long kRacySeconds = 2;

bool recently_changed(const struct stat& st) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Compares whole seconds, so a difference of 2 still counts as recent and 3 no longer does. A
  // time stamp in the future gives a negative difference and counts as recent as well.
  return now.tv_sec - st.st_mtim.tv_sec <= kRacySeconds ||
         now.tv_sec - st.st_ctim.tv_sec <= kRacySeconds;
}

// The last parsed file (or the failure of parsing it), kept while the file's identity and
// time stamps stay the same.
class Store {
 public:
  // `trusted`, when given, tells whether the file may name code to load: the very file that
  // was read is safely owned, and so are its folders now.
  std::shared_ptr<const Document> current(bool* trusted = nullptr) {
    std::lock_guard lock(m_mutex);
    if (trusted) *trusted = false;
    std::string path = settings_file();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return empty();
      raise_unreadable(path, errno, FileAccess::Read);
    }
    if (path != m_path || !(identity_of(st) == m_identity) || m_racy) load(path, st);
    auto document = cached();
    if (trusted) *trusted = m_read_safely && path == m_path && trust::folders_safe(path);
    return document;
  }

 private:
  std::shared_ptr<const Document> empty() {
    if (!m_empty) m_empty = std::make_shared<const Document>();
    return m_empty;
  }
  std::shared_ptr<const Document> cached() const {
    if (m_error) std::rethrow_exception(m_error);
    return m_document;
  }
  // `st` was taken before reading: a change while reading shows as a new identity next time.
  void load(const std::string& path, const struct stat& st) {
    m_path.clear();  // a read error is not kept: the next lookup tries again
    m_document.reset();
    m_error = nullptr;
    m_read_safely = false;
    struct stat opened {};
    std::optional<std::string> text =
        files::read_if_exists(path, kMaxFileSize, files::Detail::PathAndReason, &opened);
    if (!text) {
      m_document = std::make_shared<const Document>();
      return;
    }
    m_path = path;
    m_identity = identity_of(st);
    m_racy = recently_changed(st);
    m_read_safely = trust::owned_safely(opened);
    try {
      m_document = std::make_shared<const Document>(Document::parse(*text, path));
    } catch (const SettingsFormatError&) {
      m_error = std::current_exception();
    }
  }

  std::mutex m_mutex;
  std::string m_path;
  FileIdentity m_identity;
  std::shared_ptr<const Document> m_document;
  std::exception_ptr m_error;
  std::shared_ptr<const Document> m_empty;
  bool m_racy = false;
  bool m_read_safely = false;  // the bytes read came from a file owned safely
};

Store& store() { return library().part<Store>(); }

void make_folders(const std::string& file) {
  // The search starts at 1 to pass over the leading slash. For "/a/b/c.ini" the folders "/a" and
  // "/a/b" are made; the last component is the file and is left out.
  std::size_t slash = file.find('/', 1);
  while (slash != std::string::npos) {
    std::string folder = file.substr(0, slash);
    // A folder that is already there is the normal case and not an error.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
      raise_unreadable(folder, errno, FileAccess::Write);
    slash = file.find('/', slash + 1);
  }
}

// Reads, changes and rewrites the file under its lock. `change` returns whether it changed
// anything; an unchanged document is not written.
template <class Change>
auto modify(Change&& change) {
  std::string path = settings_file();
  make_folders(path);
  files::Fd lock = files::lock_beside(path);
  Document doc;
  if (auto text = files::read_if_exists(path, kMaxFileSize))
    doc = Document::parse(*text, path);  // a broken file is never rewritten
  auto result = change(doc);
  // It may name code to load: nobody else reads or writes it, whatever the umask.
  if (result)
    files::replace(path, doc.to_text(), files::Detail::PathAndReason,
                   files::Permissions::OwnerOnly);
  return result;
}

}  // namespace

// secure_getenv: in a program that runs with rights of another user, the caller's environment
// does not choose the file (which can name a library to load), and without HOME the file is
// that of the user whose rights the process has, never the caller's.
std::string settings_file() {
  if (const char* file = vl::host::caller_env("VL_SETTINGS_FILE"); file && *file) return file;
  std::string config;
  if (const char* xdg = vl::host::caller_env("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else {
    const char* home = vl::host::caller_env("HOME");
    if (!home || !*home) {
      const passwd* user = ::getpwuid(::geteuid());
      home = user ? user->pw_dir : "";
    }
    config = std::string(home ? home : "") + "/.config";
  }
  return config + "/vorlane/settings.ini";
}

std::optional<Value> read_value(Root root, std::string_view key, std::string_view name) {
  // The temporary shared pointer lives to the end of the statement, and the result is returned by
  // value, so nothing points into the document afterwards.
  return store().current()->value(root, key, name);
}

std::optional<Value> read_code_value(Root root, std::string_view key, std::string_view name) {
  bool trusted = false;
  auto document = store().current(&trusted);
  if (!trusted) return std::nullopt;
  return document->value(root, key, name);
}

bool key_exists(Root root, std::string_view key) {
  return store().current()->key_exists(root, key);
}

std::vector<std::string> list_keys(Root root, std::string_view key) {
  return store().current()->subkeys(root, key);
}

std::vector<std::string> list_values(Root root, std::string_view key) {
  return store().current()->value_names(root, key);
}

void write_value(Root root, std::string_view key, std::string_view name, const Value& value) {
  modify([&](Document& doc) {
    // Has to be read before set_value(). Writing the value already stored reports no change, so
    // the file keeps its time stamps.
    auto before = doc.value(root, key, name);
    doc.set_value(root, key, name, value);
    return !before || !(*before == value);
  });
}

void create_key(Root root, std::string_view key) {
  modify([&](Document& doc) {
    // Also true for a key known only through a deeper one: with "A\B" in the file, creating "A"
    // writes nothing.
    if (doc.key_exists(root, key)) return false;
    doc.create_key(root, key);
    return true;
  });
}

bool delete_value(Root root, std::string_view key, std::string_view name) {
  return modify([&](Document& doc) { return doc.delete_value(root, key, name); });
}

bool delete_key(Root root, std::string_view key) {
  return modify([&](Document& doc) { return doc.delete_key(root, key); });
}

// Lets a caller make several changes under one lock and with one write. If the function returns
// false, whatever it changed in the document is dropped.
bool edit(const std::function<bool(Document&)>& change) { return modify(change); }

}  // namespace vl::host::settings
