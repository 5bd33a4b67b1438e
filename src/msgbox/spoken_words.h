// The words a screen reader is given for what the box shows without text of its own: the kind
// of its icon, and each element in the message as what it is ("check box, not checked"). They
// follow the user's language as the desktop's toolkits do: the library's catalogues (context
// "accessible") in the language gettext picks; without a catalogue German under a German
// locale, English otherwise.
#pragma once

#include <string>
#include <string_view>

namespace vl {

enum class Spoken {
  IconCritical,
  IconQuestion,
  IconExclamation,
  IconInformation,
  CheckBox,
  Checked,
  NotChecked,
  PartlyChecked,
  RadioButton,
  Selected,
  NotSelected,
  TextField,
  PasswordField,
  ProgressBar,
  Slider,
  List,
  ComboBox,
  Empty,
};

// Whether the user reads German: the first language of LANGUAGE, else LC_ALL, LC_MESSAGES or
// LANG, as gettext picks it ("de", "de_DE.UTF-8", "de_AT"). Read at every call.
bool user_reads_german();

// The word in the user's language.
std::string spoken(Spoken word);

// "kind, state": an element's reading; the state left out when it is empty.
std::string spoken_element(Spoken kind, std::string_view state);

}  // namespace vl
