// Captions of the button sets, looked up in the library's catalogues.
#include "msgbox/button_words.h"

#include "host/system/environment.h"
#include "host/system/messages.h"

namespace vl {

namespace {

constexpr const char* kGerman[6][3] = {
    {"OK"},
    {"OK", "Abbrechen"},
    {"Abbrechen", "Wiederholen", "Ignorieren"},
    {"Ja", "Nein", "Abbrechen"},
    {"Ja", "Nein"},
    {"Wiederholen", "Abbrechen"},
};
constexpr const char* kEnglish[6][3] = {
    {"OK"},        {"OK", "Cancel"},    {"Cancel", "Retry", "Ignore"}, {"Yes", "No", "Cancel"},
    {"Yes", "No"}, {"Retry", "Cancel"},
};
constexpr int kShown[6] = {1, 2, 3, 3, 2, 2};

std::int32_t known_set(std::int32_t set) { return set >= 0 && set <= 5 ? set : 0; }

std::vector<std::string> captions_of(const char* const (&table)[6][3], std::int32_t set) {
  const std::int32_t s = known_set(set);
  return {table[s], table[s] + kShown[s]};
}

// The locale a language names for the fallback: the locale itself, or for "auto" the first
// of LC_ALL, LC_MESSAGES and LANG that is set, as setlocale reads them.
std::string fallback_locale(std::string_view language, const host::Catalogue& catalogue) {
  if (language != "auto") return std::string(language);
  if (catalogue.locale_name() != "C") return catalogue.locale_name();
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = host::caller_env(name); v && *v) return v;
  return {};
}

}  // namespace

std::vector<std::string> german_set_captions(std::int32_t set) { return captions_of(kGerman, set); }
std::vector<std::string> english_set_captions(std::int32_t set) {
  return captions_of(kEnglish, set);
}

SetWords set_words(std::int32_t set, std::string_view language) {
  SetWords out{german_set_captions(set)};
  if (language.empty()) return out;
  const host::Catalogue catalogue(language);
  if (!catalogue.found()) {
    if (!host::german_locale(fallback_locale(language, catalogue)))
      out.captions = english_set_captions(set);
    return out;
  }
  const std::vector<std::string> english = english_set_captions(set);
  for (std::size_t i = 0; i < out.captions.size(); ++i) {
    // A catalogue that lacks a caption (an older one) gives the English word, not a German
    // one among its own.
    const char* word = catalogue.find(out.captions[i].c_str());
    out.captions[i] = word ? word : english[i];
  }
  out.right_to_left = catalogue.right_to_left();
  out.from_catalogue = true;
  return out;
}

}  // namespace vl
