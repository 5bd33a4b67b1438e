// The element kinds of a box, one row each: what the box window, its terminal view, a screen
// reader and the tool need to know of a kind, so that each of them walks the rows instead of
// asking every control what it is.
//
// A new kind is: its control's file pair (src/controls/), its word and parse rule in markup.cpp
// (with its enumerator in markup.h), its row here, and the public accessor of its values.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/accessible.h"
#include "host/cell_view.h"
#include "host/widget.h"
#include "msgbox/library_state.h"
#include "msgbox/markup.h"

namespace vl {

class frmBox;

// Which words of the message name an element for a screen reader: those after it up to the
// next tag or line break ("<Obj Option ...> eins"), or those before it since the last tag or
// line break ("Name: <Obj Text ...>").
enum class ElementCaption { After, Before };

struct ElementKindRow {
  ElementKind kind;
  // The kind as the tool names it: its JSON key, its script targets ("check:NAME") and events.
  std::string_view key;
  // The name of the box's control array of the kind, and its hidden instance 0.
  std::string_view array_name;
  int template_width, template_height;
  std::unique_ptr<host::UserControl> (*make)();
  host::AccessibleRole role;  // as the control describes itself
  ElementCaption caption;
  // Its value is a text; otherwise a switch, which the tool reports as true or false.
  bool text_value;
  // In the terminal it takes as many cells as its width holds characters of the box font;
  // otherwise it is a three-cell glyph ("[x]", "(•)").
  bool cells_from_width;
  // The texts set_from_text takes, for messages; empty when it takes any text.
  std::string_view accepted_texts;
  // The value list the box hands its values over in when it finishes.
  std::vector<ElementValue> BoxLibraryState::*values;
  bool BoxLibraryState::*values_exist;

  // Sets a control just loaded from the array as its tag asks, in the box's look.
  void (*set_up)(host::UserControl& control, const BoxElement& rec, frmBox& box);
  // The value as the box hands it back.
  ElementValue::Variant (*value)(const host::Widget& control);
  // Sets the value from a text as a user would; false (nothing changed) when the text is none
  // of accepted_texts.
  bool (*set_from_text)(host::Widget& control, std::string_view text);
  // Fills the terminal cell's kind and state.
  void (*cell)(const host::Widget& control, host::CellItem& item);
  // The part of the control that takes keys and clicks and that a screen reader names.
  host::Widget& (*part)(host::Widget& control);
  // A secret (a password): its value goes back to the program only, never into change
  // events, the message a screen reader reads or a log.
  bool secret = false;
  // How the message reads it to a screen reader; null: its value as text.
  std::string (*reading)(const host::Widget& control) = nullptr;
  // The chosen rows' texts of a kind that has rows (a list); null for the others.
  std::vector<std::string> (*texts)(const host::Widget& control) = nullptr;
  // How many lines of the terminal it takes; null: one.
  int (*cell_rows)(const host::Widget& control) = nullptr;
  // How tall the text's layout takes it; null: as tall as it stands (an open drop-down has
  // grown over what lies below, which must not move).
  int (*laid_out_height)(const host::Widget& control) = nullptr;
};

// Every kind, in the order of the value lists and of the tool's report.
std::span<const ElementKindRow> element_kind_rows();
// The row of a kind; null for None.
const ElementKindRow* element_kind_row(ElementKind kind);
// The position of a kind's row in element_kind_rows().
std::size_t element_kind_index(ElementKind kind);

// A counter of the box stepped: every progress bar that follows it (Follow='name') shows its
// value, held to 0 .. 100.
void follow_counter(BoxMarkup& markup, const std::string& name, double value);

}  // namespace vl
