// The library's words in the user's language: GNU gettext catalogues of the domain "vorlane"
// (po/ in the sources, LANG/LC_MESSAGES/vorlane.mo where they are installed).
//
// The library lives in other programs, so it never calls textdomain or setlocale: it binds its
// own domain and looks its words up under a locale of its own for the one thread and the one
// look-up (uselocale), leaving the program's locale and catalogues as they are.
#pragma once

#include <locale.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace vl::host {

// The folder the catalogues are read from: VL_LOCALE_DIR when set (not in a secure-execution
// context), else locale/ beside the library or program when it holds them (the build tree),
// else the folder they are installed in.
std::string catalogue_folder();

// One language's catalogue, opened for a look-up.
class Catalogue {
 public:
  // "auto": the language gettext picks for the user (LANGUAGE, a list with a fallback down it,
  // ahead of the locale of LC_ALL, LC_MESSAGES or LANG; none under the C locale or in a
  // secure-execution context). Any other text names a locale as setlocale takes it
  // ("fr_FR.UTF-8", "ja_JP.utf8"); LANGUAGE comes first there too, as in every program that
  // uses gettext. A locale the machine does not have opens no catalogue.
  explicit Catalogue(std::string_view language);
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // True when a catalogue answers (the user's language has one).
  bool found() const { return m_found; }
  // The translation of a text, or nullptr when no catalogue has it.
  const char* find(const char* msgid) const;
  // The translation of a text within a context ("accessible", "zenity": msgctxt in the
  // catalogues), or nullptr.
  const char* find(std::string_view context, std::string_view msgid) const;
  // The text translated, or the text itself.
  std::string operator()(const char* msgid) const;
  // True when the catalogue's language is written from right to left.
  bool right_to_left() const { return m_right_to_left; }
  // The language of the catalogue that answers, as its header names it ("fr", "pt_BR"); empty
  // when none does.
  const std::string& language() const { return m_language; }
  // The locale whose catalogue was asked for ("C" when none), as setlocale names it.
  const std::string& locale_name() const { return m_locale_name; }

 private:
  locale_t m_locale = nullptr;
  bool m_found = false;
  bool m_right_to_left = false;
  std::string m_locale_name = "C";
  std::string m_language;
};

// A text of the catalogues with "{}" for each number or name it holds, the pieces put in their
// places in order (a translation keeps the holes and their order). A hole without a piece stays
// empty; the pieces are never read as a format.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> pieces);

// A text of a context in the user's language ("auto"), its holes filled: the English text
// itself when no catalogue answers.
std::string said(std::string_view context, const char* english,
                 std::initializer_list<std::string_view> pieces = {});

// True when a locale name (as LC_ALL, LC_MESSAGES or LANG hold it) is a German one.
bool german_locale(std::string_view name);
// True for the C and POSIX locales (C.UTF-8 included) and an empty name.
bool c_locale(std::string_view name);

}  // namespace vl::host
