// The tag builder's tag texts and the markup page's generated source code.
#include "designtime/tag_text.h"

namespace vl {

std::string TagText;

namespace {

// How a kind's tag begins and the attribute names of its fields, in field order.
struct TagShape {
  std::string_view opening;  // up to and including the first attribute's "='"
  std::array<std::string_view, 5> attributes;
  int count;
};

constexpr TagShape kTagShapes[] = {
    /* Check  */ {"<Obj Check Name='", {"Name", "Value"}, 2},
    /* Option */ {"<Obj Option Name='", {"Name", "Value"}, 2},
    /* Text   */ {"<Obj Text Name='", {"Name", "Value", "Width", "Height", "Align"}, 5},
    /* Timer  */ {"<Timer Name='", {"Name", "Start", "Interval", "Event"}, 4},
};

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kContinuation = " & vbCrLf & _";

const TagShape* shape_of(int kind) {
  if (kind < tag_kind::Check || kind > tag_kind::Timer) return nullptr;
  return &kTagShapes[kind];
}

}  // namespace

int tag_field_count(int kind) {
  const TagShape* shape = shape_of(kind);
  return shape ? shape->count : 0;
}

std::string build_tag(int kind, const std::array<std::string, 5>& fields) {
  const TagShape* shape = shape_of(kind);
  if (!shape) return {};
  std::string tag(shape->opening);
  tag += fields[0];
  for (int i = 1; i < shape->count; ++i) {
    tag += "' ";
    tag += shape->attributes[std::size_t(i)];
    tag += "='";
    tag += fields[std::size_t(i)];
  }
  tag += "'>";
  return tag;
}

std::string double_quotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

std::string generate_code(std::string_view editor_text) {
  const std::string text = double_quotes(editor_text);
  std::string code;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(kLineBreak, start);
    code += '"';
    code.append(text, start, end == std::string::npos ? std::string::npos : end - start);
    code += '"';
    if (end == std::string::npos) break;
    code += kContinuation;
    code += kLineBreak;
    start = end + kLineBreak.size();
  }
  return code;
}

}  // namespace vl
