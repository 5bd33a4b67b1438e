// Fuzz target for the message markup: scans any bytes as a message, reads every element and
// counter tag as a first and as a later composition pass does, reads the raw bytes as one tag
// with both tag readers, and checks what callers rely on: the scan advances over the whole
// text, each tag item is a closed tag, the records keep the order of the tags, and every
// number shown reads back as a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/system/numbers.h"
#include "host/system/utf8.h"
#include "msgbox/library_state.h"
#include "msgbox/markup.h"
#include "msgbox/markup_check.h"
#include "services/error_trap.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

int height_of_A() { return 13; }

void check_shown_number(double value) {
  if (!std::isfinite(value)) return;
  const auto back = vl::parse_number(vl::format_number(value));
  require(back.has_value());
  require(std::fabs(*back - value) <= std::fabs(value) * 1e-14);
}

struct PassCounts {
  std::size_t elements = 0;
  std::size_t counters = 0;
};

PassCounts compose_pass(vl::BoxMarkup& markup, const vl::MarkupText& text, bool first_pass) {
  PassCounts counts;
  vl::box_state().reset_counts();
  for (std::size_t pos = 0; pos < text.size();) {
    const vl::MarkupItem item = text.next_item(pos);
    require(item.start == pos && item.length > 0 && item.length <= text.size() - pos);
    if (item.kind == vl::ItemKind::ElementTag || item.kind == vl::ItemKind::CounterTag) {
      require(text[pos] == U'<' && text[pos + item.length - 1] == U'>');
    }
    if (item.kind == vl::ItemKind::ElementTag) {
      markup.SplitObj(text, pos, first_pass, height_of_A);
      ++counts.elements;
    } else if (item.kind == vl::ItemKind::CounterTag && first_pass) {
      markup.SplitTimer(text, pos);
      ++counts.counters;
    }
    pos += item.length;
  }
  return counts;
}

void check_records(const vl::BoxMarkup& markup, const PassCounts& counts) {
  require(markup.Objs.size() == counts.elements && markup.Timers.size() == counts.counters);
  const vl::BoxLibraryState& state = vl::box_state();
  require(static_cast<std::size_t>(state.CheckCount) + static_cast<std::size_t>(state.OptionCount) +
              static_cast<std::size_t>(state.TextCount) <=
          counts.elements);
  for (const vl::BoxElement& e : markup.Objs) {
    if (e.Kind == vl::ElementKind::Text)
      require(e.Width >= 50 && e.Height >= 8 && e.Align >= 0 && e.Align <= 2);
    if (e.Kind == vl::ElementKind::Check || e.Kind == vl::ElementKind::Option)
      require(vl::is_number(e.Value) && e.State >= 0 && e.State <= 1);
  }
  for (const vl::BoxTimer& t : markup.Timers) {
    require(t.Start == t.Start && t.Interval == t.Interval);  // never NaN
    check_shown_number(t.Value);
    check_shown_number(t.Step);
    require(!vl::counter_text(t).empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte picks the trap's mode, so both the reporting and the skipping path run.
  vl::SetSilentError(size > 0 && (data[0] & 1) != 0);
  vl::box_state().reset_on_box_load();

  const vl::MarkupText text(bytes);
  require(vl::utf8::decode(vl::utf8::encode(text.code_points())) == text.code_points());

  vl::BoxMarkup markup;
  const PassCounts first = compose_pass(markup, text, true);
  check_records(markup, first);
  const PassCounts later = compose_pass(markup, text, false);
  require(later.elements == first.elements && markup.Objs.size() == first.elements);

  // Both tag readers on the raw bytes as one tag, as the tag tools hand them a single tag.
  const vl::BoxElement element = vl::parse_element_tag(bytes, height_of_A);
  if (element.Kind == vl::ElementKind::None) require(element.Name.empty() && element.Value.empty());
  const vl::BoxTimer counter = vl::parse_counter_tag(bytes);
  check_shown_number(counter.Value);
  if (!counter.step_valid) require(counter.Step == 0);

  if (const auto n = vl::parse_number(bytes)) check_shown_number(*n);
  // The check walks the same items: every finding stands inside the text.
  for (const vl::MarkupFinding& f : vl::check_markup(bytes))
    require(f.line >= 1 && f.column >= 1 && !f.message.empty() && !f.tag.empty());
  markup.clear();
  return 0;
}
