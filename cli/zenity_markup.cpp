// zenity's text escapes and the Pango markup subset of its --text.
#include "zenity_markup.h"

#include <cstdlib>
#include <optional>

namespace vlcli {

namespace {

// The style a tag opens: each of bold and italic set, cleared or left as it is.
struct TagStyle {
  // An empty optional means the tag says nothing about that face, so the text inside keeps what
  // the enclosing tag set; false is different and switches the face off.
  std::optional<bool> bold, italic;
};

// Tags that are accepted but mark no stretch, since the styles record only bold and italic. They
// still have to be closed in order like the others.
constexpr std::string_view kPlainTags[] = {"u", "s", "tt", "big", "small", "sub", "sup", "markup"};

// The value of one attribute of a <span>: weight and style and the faces they name.
void span_attribute(std::string_view name, std::string_view value, TagStyle& style) {
  if (name == "weight" || name == "font_weight") {
    // A number counts as heavy when it has three characters and starts with 6 to 9: "700" sets
    // bold, "400" clears it. Any other value, "normal" included, also clears it, even inside a
    // <b>.
    const bool heavy = value == "bold" || value == "ultrabold" || value == "heavy" ||
                       value == "semibold" || value == "ultraheavy" ||
                       (!value.empty() && value[0] >= '6' && value[0] <= '9' && value.size() == 3);
    style.bold = heavy;
  } else if (name == "style" || name == "font_style") {
    style.italic = value == "italic" || value == "oblique";
  } else if (name == "font" || name == "font_desc") {
    // A font description can only switch a face on: "Sans Bold 12" sets bold, while "Sans 12"
    // leaves both faces as the enclosing tag had them.
    if (value.find("Bold") != std::string_view::npos) style.bold = true;
    if (value.find("Italic") != std::string_view::npos ||
        value.find("Oblique") != std::string_view::npos)
      style.italic = true;
  }
}

// Reads the attributes of a span tag ("span weight='bold' foreground=\"red\""); false when they
// are not name="value" pairs.
bool span_attributes(std::string_view body, TagStyle& style) {
  // The caller has already matched the name "span", so the body holds at least these four
  // characters.
  std::size_t i = 4;  // after "span"
  while (true) {
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\n')) ++i;
    if (i >= body.size()) return true;
    const std::size_t eq = body.find('=', i);
    // The second test keeps the read of body[eq + 1] below inside the text when the '=' comes
    // last.
    if (eq == std::string_view::npos || eq + 1 >= body.size()) return false;
    std::string_view name = body.substr(i, eq - i);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    const char quote = body[eq + 1];
    if (quote != '"' && quote != '\'') return false;
    const std::size_t close = body.find(quote, eq + 2);
    if (close == std::string_view::npos) return false;
    span_attribute(name, body.substr(eq + 2, close - eq - 2), style);
    i = close + 1;
  }
}

// The character of an entity ("amp", "#60", "#x3C"), as UTF-8; empty when it is none.
std::string entity(std::string_view name) {
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "amp") return "&";
  if (name == "quot") return "\"";
  if (name == "apos") return "'";
  if (name.size() < 2 || name[0] != '#') return {};
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string digits(name.substr(hex ? 2 : 1));
  if (digits.empty()) return {};
  char* end = nullptr;
  const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
  // Refuses trailing characters that are no digits, zero, values past the end of Unicode and the
  // surrogate range, none of which has a valid UTF-8 form here. A number too big for strtoul comes
  // back as its maximum and fails the same range test.
  if (*end != '\0' || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  std::string out;
  // The lead byte tells the length and each further byte carries six bits: "#x20AC" takes the
  // three-byte branch and gives E2 82 AC.
  if (cp < 0x80) out += char(cp);
  else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

// Strict reader for one pass over the markup: the first error gives up the whole result. It keeps
// a view of the input, so the caller's text must outlive it, and read() moves the result out, so
// each reader serves one call.
class MarkupReader {
 public:
  explicit MarkupReader(std::string_view markup) : m_in(markup) {}

  // The text and styles, or nothing when the markup is not well formed.
  std::optional<ZenityText> read() {
    std::size_t i = 0;
    // Going byte by byte is fine for UTF-8, because '<' and '&' never occur inside a multi-byte
    // character.
    while (i < m_in.size()) {
      const char c = m_in[i];
      if (c == '<') {
        const std::size_t close = m_in.find('>', i);
        if (close == std::string_view::npos || !tag(m_in.substr(i + 1, close - i - 1)))
          return std::nullopt;
        i = close + 1;
      } else if (c == '&') {
        const std::size_t semi = m_in.find(';', i);
        if (semi == std::string_view::npos) return std::nullopt;
        const std::string e = entity(m_in.substr(i + 1, semi - i - 1));
        if (e.empty()) return std::nullopt;
        // The decoded character goes straight to the text and is not scanned again, so "&lt;b&gt;"
        // shows as "<b>" and opens no tag.
        add(e);
        i = semi + 1;
      } else {
        add(std::string_view(&m_in[i], 1));
        ++i;
      }
    }
    if (!m_open.empty()) return std::nullopt;
    return std::move(m_out);
  }

 private:
  struct Open {
    std::string name;
    bool bold, italic;  // the style before the tag
  };

  bool tag(std::string_view body) {
    if (!body.empty() && body[0] == '/') {
      // Only the innermost open tag may close, so "<b><i>x</b></i>" is refused.
      if (m_open.empty() || m_open.back().name != body.substr(1)) return false;
      m_bold = m_open.back().bold;
      m_italic = m_open.back().italic;
      m_open.pop_back();
      return true;
    }
    const std::string_view name = body.substr(0, body.find_first_of(" \t\n"));
    TagStyle style;
    if (name == "b") style.bold = true;
    else if (name == "i") style.italic = true;
    else if (name == "span") {
      if (!span_attributes(body, style)) return false;
    } else {
      bool known = false;
      for (std::string_view t : kPlainTags) known = known || name == t;
      // These tags take no attributes: anything after the name makes the sizes differ and refuses
      // the markup.
      if (!known || name.size() != body.size()) return false;
    }
    // The style in force is saved before it changes, so that the closing tag can bring it back
    // whatever this tag set.
    m_open.push_back({std::string(name), m_bold, m_italic});
    m_bold = style.bold.value_or(m_bold);
    m_italic = style.italic.value_or(m_italic);
    return true;
  }

  void add(std::string_view s) {
    const std::size_t at = m_out.text.size();
    m_out.text += s;
    if (!m_bold && !m_italic) return;
    if (!m_out.styles.empty()) {
      ZenityStyle& last = m_out.styles.back();
      // Text arrives in small pieces, so a piece that touches the last stretch with the same faces
      // lengthens it. "<b>ab</b>" gives one stretch, start 0 and length 2, not two.
      if (last.start + last.length == at && last.bold == m_bold && last.italic == m_italic) {
        last.length += s.size();
        return;
      }
    }
    m_out.styles.push_back({at, s.size(), m_bold, m_italic});
  }

  std::string_view m_in;
  ZenityText m_out;
  std::vector<Open> m_open;
  bool m_bold = false, m_italic = false;
};

// Whether a '<' at `i` begins something that reads as a tag: a name or '/' right after it and
// a '>' later on ("1 < 2" is no tag).
bool tag_starts_at(std::string_view markup, std::size_t i) {
  if (i + 1 >= markup.size() || markup.find('>', i) == std::string_view::npos) return false;
  const char c = markup[i + 1];
  return c == '/' || c == '!' || c == '?' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Broken markup: every tag left out, the entities read, a stray '<' or '&' kept as it stands,
// so that the text shows whole and no tag shows.
ZenityText without_tags(std::string_view markup) {
  ZenityText out;
  for (std::size_t i = 0; i < markup.size();) {
    if (markup[i] == '<' && tag_starts_at(markup, i)) {
      // tag_starts_at has made sure that a '>' follows. Without that, npos + 1 would wrap to 0 and
      // the loop would start over forever.
      i = markup.find('>', i) + 1;
      continue;
    }
    if (markup[i] == '&') {
      const std::size_t semi = markup.find(';', i);
      // The ';' must come within 11 bytes of the '&', which leaves room for "&#x10FFFF;" but keeps
      // a stray '&' from pairing with a semicolon far along the sentence.
      if (semi != std::string_view::npos && semi - i < 12) {
        const std::string e = entity(markup.substr(i + 1, semi - i - 1));
        if (!e.empty()) {
          out.text += e;
          i = semi + 1;
          continue;
        }
      }
    }
    out.text += markup[i++];
  }
  return out;
}

}  // namespace

std::string expand_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is copied as it is.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      default:
        if (c >= '0' && c <= '7') {
          int v = 0;
          std::size_t n = 0;
          // Takes up to three octal digits, the first being the one already in c: "\101" gives 65,
          // an 'A'.
          for (; n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++n, ++i)
            v = v * 8 + (text[i] - '0');
          // The digit loop stops one past the last digit and the outer loop steps on again, so one
          // step back keeps the next character.
          --i;
          out += char(v & 0xFF);
        } else {
          out += c;
        }
    }
  }
  return out;
}

ZenityText read_pango_markup(std::string_view markup) {
  // One error drops the styles of the whole text: "<b>Hi</b> R&D" fails at the '&' and comes back
  // as "Hi R&D" with nothing bold.
  if (auto read = MarkupReader(markup).read()) return *read;
  return without_tags(markup);
}

std::string mnemonic_caption(std::string_view label) {
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // The pair has to be tested before the single underscore, or "__" would become two '&'.
    if (label[i] == '_' && i + 1 < label.size() && label[i + 1] == '_') {
      out += '_';
      ++i;
    } else if (label[i] == '_') {
      out += '&';
    } else if (label[i] == '&') {
      out += "&&";
    } else {
      out += label[i];
    }
  }
  return out;
}

}  // namespace vlcli
