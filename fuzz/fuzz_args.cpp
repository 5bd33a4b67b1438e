// Fuzz target for the argument values of the tool: the fields of `vlmsg tag` (the tag builder's
// own code), the text of `vlmsg code`, and the value parsers of `vlmsg render` and `show`
// (sizes, looks, check and option values, colours, schemes). Each parser returns a value in its
// range or throws UsageError, and nothing else; a tag built of fields without quotes, ">" or
// line ends is one tag of the markup again and reads back its name; the code has one line per
// line of the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <string>

#include "cli/render_args.h"
#include "cli/values.h"
#include "designtime/tag_text.h"
#include "host/system/utf8.h"
#include "msgbox/markup.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

// A field the markup reads back as it is: valid UTF-8 (a bad byte reads as U+FFFD) without
// quotes, ">" or line ends, and without blanks where the tag drops them.
bool plain_field(const std::string& f, bool blanks_allowed) {
  if (vl::utf8::encode(vl::utf8::decode(f)) != f) return false;
  for (char c : f)
    if (c == '\'' || c == '>' || c == '\r' || c == '\n' || c == '\0' ||
        (!blanks_allowed && c == ' '))
      return false;
  return true;
}

template <class F>
void usage_or_value(F&& parse) {
  try {
    parse();
  } catch (const vlcli::UsageError& e) {
    require(std::string_view(e.what()).size() > 0);
  }
}

void tag(FuzzedDataProvider& in) {
  const int kind = in.ConsumeIntegralInRange<int>(-1, 4);
  std::array<std::string, 5> fields;
  for (std::string& f : fields) f = in.ConsumeRandomLengthString(24);
  const std::string built = vl::build_tag(kind, fields);
  if (kind < 0 || kind > 3) return require(built.empty());
  require(built.size() > 2 && built.front() == '<' && built.back() == '>');
  bool plain = true;
  for (int i = 0; i < vl::tag_field_count(kind); ++i)
    plain = plain && plain_field(fields[std::size_t(i)], kind != vl::tag_kind::Timer);
  if (!plain || fields[0].find(' ') != std::string::npos) return;
  const vl::MarkupText text(built);
  const vl::MarkupItem item = text.next_item(0);
  require(item.length == text.size());
  if (kind == vl::tag_kind::Timer) {
    require(item.kind == vl::ItemKind::CounterTag);
    require(vl::parse_counter_tag(built).Name == fields[0]);
  } else {
    require(item.kind == vl::ItemKind::ElementTag);
    require(vl::parse_element_tag(built, {}).Name == fields[0]);
  }
}

void code(const std::string& text) {
  const std::string out = vl::generate_code(text);
  std::size_t breaks = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++breaks;
  std::size_t lines = 1;
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2))
    ++lines;
  // A doubled quote never makes a line: the output's line ends are those of the text.
  require(lines == breaks + 1);
  require(!out.empty() && out.front() == '"');
}

void values(const std::string& v) {
  usage_or_value([&] {
    const vlcli::PixelSize s = vlcli::parse_size(v);
    require(s.width >= 1 && s.width <= vlcli::kMaxSide && s.height >= 1 &&
            s.height <= vlcli::kMaxSide);
  });
  usage_or_value([&] { (void)vlcli::parse_look(v); });
  usage_or_value([&] {
    const std::int32_t c = vlcli::parse_check_value(v);
    require(c >= 0 && c <= 2);
  });
  usage_or_value([&] { (void)vlcli::parse_option_value(v); });
  usage_or_value([&] { (void)vlcli::parse_color("--color", v); });
  usage_or_value([&] { (void)vlcli::parse_scheme(v); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: tag(in); break;
    case 1: code(in.ConsumeRemainingBytesAsString()); break;
    default: values(in.ConsumeRemainingBytesAsString()); break;
  }
  return 0;
}
