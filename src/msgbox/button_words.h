// The captions of the button sets in a language: the library's own German ones are the
// catalogues' source texts (po/), every other language is a translation of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

// The shown captions of a button set (0 to 5; any other shows as OK alone), CB1 first.
std::vector<std::string> german_set_captions(std::int32_t set);
std::vector<std::string> english_set_captions(std::int32_t set);

struct SetWords {
  std::vector<std::string> captions;  // the shown buttons', CB1 first ("&" marks access keys)
  bool right_to_left = false;         // the language is written from right to left
  bool from_catalogue = false;        // a catalogue gave them (not the fallback)
};

// The captions of a set in a language (ShowArgs::language): "" the German ones; "auto" or a
// locale name the catalogue gettext picks for it (see host::Catalogue). When no catalogue
// answers (the C locale, a language without one, a locale the machine lacks) the captions are
// German under a German locale and English otherwise, English being the words most users
// read when their own are missing.
SetWords set_words(std::int32_t set, std::string_view language);

}  // namespace vl
