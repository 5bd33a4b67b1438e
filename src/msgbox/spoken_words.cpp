// The words of spoken_words.h, one row per word in both languages.
#include "msgbox/spoken_words.h"

#include "host/system/environment.h"

namespace vl {

namespace {

struct SpokenRow {
  Spoken word;
  std::string_view english, german;
};

// The German words are those the desktop's screen reader uses for the same roles and states.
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

std::string_view spoken(Spoken word) {
  const bool german = user_reads_german();
  for (const SpokenRow& row : kWords)
    if (row.word == word) return german ? row.german : row.english;
  return {};
}

std::string spoken_element(Spoken kind, std::string_view state) {
  std::string out(spoken(kind));
  if (!state.empty()) out.append(", ").append(state);
  return out;
}

}  // namespace vl
