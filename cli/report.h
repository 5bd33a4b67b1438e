// What `vlmsg show` prints: the outcome of one box as a JSON object, and the pieces of the
// box (its layout, the values of its elements, the sounds played) read into that form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {
class BoxView;
}

namespace vlcli {

using Json = nlohmann::ordered_json;

struct NamedValue {
  std::string name;
  Json value;  // a Boolean, a text or a number; a list's row or rows
  // A list's chosen rows as they read: a text (a single list; null for none) or an array of
  // texts (a multi list); absent (null) for the other kinds.
  Json text = nullptr;
  bool has_text = false;
};

struct CounterEvent {
  std::string name;
  double value = 0;
  std::uint64_t t = 0;  // ms since the box opened
};

// The values of a box's elements, one list per element kind in the order of
// vl::element_kind_rows(), each in tag order.
struct ElementValues {
  std::vector<std::vector<NamedValue>> lists;
  // The list of the kind at `index` of the rows; empty when there is none.
  const std::vector<NamedValue>& of(std::size_t index) const;
};

struct Report {
  std::int32_t result = 0;
  std::optional<std::string> button;  // caption of the button that closed the box
  std::optional<std::string> reason;  // why it closed; nothing while it is open
  ElementValues values;
  std::vector<NamedValue> timers;    // each counter's last value, in tag order
  std::vector<CounterEvent> events;  // the first 100,000
  std::uint64_t events_dropped = 0;  // counter events past those
  std::vector<std::string> errors;   // texts of the error reports shown, in order
  Json sounds = Json::array();
  std::optional<Json> layout;
  bool open = false;    // the box was still open when the input script ended
  bool escape = false;  // the Esc key closed the box (through its escape button)
};

Json to_json(const Report& r);
// Writes the report to standard output, one object, indented.
void print_report(const Report& r);

// A counter value as JSON: whole values as integers (9, not 9.0).
Json number_json(double v);

// The layout of a composed box: client size, text left, the shown buttons and the elements.
Json layout_of(const vl::BoxView& box);
// The values of an open box's elements, read from the elements themselves, in tag order.
ElementValues values_of_open_box(const vl::BoxView& box);
// The values that the last finished box handed over (the library's value lists).
ElementValues values_of_finished_box();
// The sounds that the host was asked to play, in order: built-in ones by resource number.
// Starts listening to the host for sounds and error reports (the two lists below).
void listen_for_reports();
Json sounds_played();
// The texts of the error reports the host showed, in order.
std::vector<std::string> errors_shown();

}  // namespace vlcli
