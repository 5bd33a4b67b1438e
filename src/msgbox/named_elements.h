// The box's elements of the kinds read by name (password field, progress bar, list, drop-down
// list, slider): making the control for a record, reading its value at the end of the box,
// setting it while the box is open, and how the message reads it to a screen reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/form.h"
#include "msgbox/library_state.h"
#include "msgbox/markup.h"

namespace vl {

// What the box hands to every element it makes.
struct ElementLook {
  Color fore = 0;
  Color back = 0x8000000F;
  FontRef font;
  std::int16_t scheme = 0;
};

// Whether the kind is one of the kinds read by name.
bool is_named_kind(ElementKind kind);

// Makes the control for a record of a named kind on `box`, sized from the record, not yet
// placed or shown; null for any other kind.
host::Widget* make_named_element(host::Form& box, const BoxElement& rec, const ElementLook& look);

// The value of a named kind's control now, under its Tag; nothing for another control.
std::optional<NamedElementValue> named_value(const host::Widget& w);

// A counter of the box stepped: every progress bar that follows it (Follow='name') shows its
// value, held to 0 .. 100.
void follow_counter(BoxMarkup& markup, const std::string& name, double value);

// Sets the control's value from text as a program gives it (a password's or field's text, a
// number, a row index, row indices "0,2"). False when the text is no value of the kind.
bool set_named_value(const BoxElement& rec, std::string_view value);

// The element as the message reads it to a screen reader: a password as bullets, a number as
// the box shows it, a chosen row's text.
std::string named_reading(const BoxElement& rec);

// The kind's word in the tool's output and the listen commands ("password", "progress", ...).
std::string_view named_kind_name(ElementKind kind);

}  // namespace vl
