// The one failure type that travels inside the library: an error number and a description,
// as the platform's run time numbers its errors. It never crosses the public API: the error
// trap of the calling procedure catches it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vl {

class Failure : public std::runtime_error {
 public:
  Failure(std::int32_t number, std::string description)
      : std::runtime_error(description), m_number(number), m_description(std::move(description)) {}
  std::int32_t number() const { return m_number; }
  const std::string& description() const { return m_description; }

 private:
  std::int32_t m_number;
  std::string m_description;
};

// Error numbers of the run time that the library raises itself.
namespace err {
inline constexpr std::int32_t InvalidCall = 5;
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t OutOfMemory = 7;
inline constexpr std::int32_t SubscriptOutOfRange = 9;
inline constexpr std::int32_t DivisionByZero = 11;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t BadFileName = 52;
inline constexpr std::int32_t FileNotFound = 53;
inline constexpr std::int32_t FileAlreadyOpen = 55;
inline constexpr std::int32_t DiskFull = 61;
inline constexpr std::int32_t TooManyFiles = 67;
inline constexpr std::int32_t PermissionDenied = 70;
inline constexpr std::int32_t PathFileAccess = 75;
inline constexpr std::int32_t PathNotFound = 76;
inline constexpr std::int32_t ObjectVariableNotSet = 91;
inline constexpr std::int32_t BadFileFormat = 321;
inline constexpr std::int32_t ResourceNotFound = 326;
inline constexpr std::int32_t NotAnArray = 343;
inline constexpr std::int32_t AlreadyLoaded = 360;
inline constexpr std::int32_t InvalidPropertyValue = 380;
inline constexpr std::int32_t ObjectRequired = 424;
inline constexpr std::int32_t CantCreateObject = 429;
inline constexpr std::int32_t NotSupported = 438;
inline constexpr std::int32_t InvalidPicture = 481;
inline constexpr std::int32_t LimitExceeded = 31001;  // the library's own limits
inline constexpr std::int32_t DisplayLost = 31002;    // the window system's connection broke
}  // namespace err

// The run time's text of each error number the library raises with it.
struct ErrorText {
  std::int32_t number;
  std::string_view text;
};
inline constexpr ErrorText kErrorTexts[] = {
    {err::InvalidCall, "Ungültiger Prozeduraufruf oder ungültiges Argument"},
    {err::Overflow, "Überlauf"},
    {err::OutOfMemory, "Nicht genügend Speicher"},
    {err::SubscriptOutOfRange, "Index außerhalb des gültigen Bereichs"},
    {err::DivisionByZero, "Division durch Null"},
    {err::TypeMismatch, "Typen unverträglich"},
    {err::BadFileName, "Dateiname oder -nummer falsch"},
    {err::FileNotFound, "Datei nicht gefunden"},
    {err::DiskFull, "Datenträger voll"},
    {err::TooManyFiles, "Zu viele Dateien"},
    {err::PermissionDenied, "Zugriff verweigert"},
    {err::PathFileAccess, "Fehler beim Zugriff auf Pfad/Datei"},
    {err::PathNotFound, "Pfad nicht gefunden"},
    {err::ObjectVariableNotSet, "Objektvariable oder With-Blockvariable nicht festgelegt"},
    {err::BadFileFormat, "Ungültiges Dateiformat"},
    {err::NotAnArray, "Objekt ist kein Array"},
    {err::AlreadyLoaded, "Objekt bereits geladen"},
    {err::InvalidPropertyValue, "Ungültiger Eigenschaftswert"},
    {err::ObjectRequired, "Objekt erforderlich"},
    {err::CantCreateObject, "Objekterstellung durch ActiveX-Komponente nicht möglich"},
    {err::NotSupported, "Objekt unterstützt diese Eigenschaft oder Methode nicht"},
    {err::InvalidPicture, "Ungültiges Bild"},
};

// The text of an error number; empty for a number outside the table.
constexpr std::string_view error_text(std::int32_t number) {
  for (const ErrorText& e : kErrorTexts)
    if (e.number == number) return e.text;
  return {};
}

// Raises an error with the library's own description.
[[noreturn]] inline void raise(std::int32_t number, std::string description) {
  throw Failure(number, std::move(description));
}
// Raises an error with the run time's text of its number.
[[noreturn]] inline void raise(std::int32_t number) {
  raise(number, std::string(error_text(number)));
}
// The run time's text, then what failed: "Datei nicht gefunden: /tmp/a.json".
[[noreturn]] inline void raise_about(std::int32_t number, std::string_view detail) {
  raise(number, std::string(error_text(number)) + ": " + std::string(detail));
}

}  // namespace vl
