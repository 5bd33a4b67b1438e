// The words of spoken_words.h: the catalogues' words in the user's language, and one row per
// word in English and German for a library without its catalogues.
#include "msgbox/spoken_words.h"

#include "host/system/environment.h"
#include "host/system/messages.h"

namespace vl {

namespace {

struct SpokenRow {
  Spoken word;
  std::string_view english, german;
};

// The English words are the catalogues' own texts (context "accessible"); the German words are
// those the desktop's screen reader uses for the same roles and states.
constexpr SpokenRow kWords[] = {
    {Spoken::IconCritical, "Error", "Fehler"},
    {Spoken::IconQuestion, "Question", "Frage"},
    {Spoken::IconExclamation, "Warning", "Warnung"},
    {Spoken::IconInformation, "Information", "Information"},
    {Spoken::CheckBox, "check box", "Ankreuzfeld"},
    {Spoken::Checked, "checked", "markiert"},
    {Spoken::NotChecked, "not checked", "nicht markiert"},
    {Spoken::PartlyChecked, "partially checked", "teilweise markiert"},
    {Spoken::RadioButton, "radio button", "Auswahlknopf"},
    {Spoken::Selected, "selected", "ausgewählt"},
    {Spoken::NotSelected, "not selected", "nicht ausgewählt"},
    {Spoken::TextField, "text field", "Textfeld"},
    {Spoken::PasswordField, "password field", "Passwortfeld"},
    {Spoken::ProgressBar, "progress bar", "Fortschrittsbalken"},
    {Spoken::Slider, "slider", "Schieberegler"},
    {Spoken::List, "list", "Liste"},
    {Spoken::ComboBox, "combo box", "Kombinationsfeld"},
    {Spoken::Empty, "empty", "leer"},
};

// The first entry of a colon-separated list (LANGUAGE may name several).
std::string_view first_of(const char* v) {
  std::string_view s = v ? v : "";
  return s.substr(0, s.find(':'));
}

}  // namespace

bool user_reads_german() {
  std::string_view lang;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    lang = first_of(host::caller_env(name));
    if (!lang.empty()) break;
  }
  return lang == "de" || lang.starts_with("de_") || lang.starts_with("de.") ||
         lang.starts_with("de@");
}

std::string spoken(Spoken word) {
  for (const SpokenRow& row : kWords) {
    if (row.word != word) continue;
    const host::Catalogue catalogue("auto");
    if (catalogue.found())
      if (const char* said = catalogue.find("accessible", row.english)) return said;
    return std::string(user_reads_german() ? row.german : row.english);
  }
  return {};
}

std::string spoken_element(Spoken kind, std::string_view state) {
  std::string out(spoken(kind));
  if (!state.empty()) out.append(", ").append(state);
  return out;
}

}  // namespace vl
