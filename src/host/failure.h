// The one failure type that travels inside the library: an error number and a description,
// as the platform's run time numbers its errors. It never crosses the public API: the error
// trap of the calling procedure catches it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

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
inline constexpr std::int32_t InvalidCall = 5;          // "Ungültiger Prozeduraufruf oder ungültiges Argument"
inline constexpr std::int32_t Overflow = 6;             // "Überlauf"
inline constexpr std::int32_t OutOfMemory = 7;          // "Nicht genügend Speicher"
inline constexpr std::int32_t SubscriptOutOfRange = 9;  // "Index außerhalb des gültigen Bereichs"
inline constexpr std::int32_t TypeMismatch = 13;        // "Typen unverträglich"
inline constexpr std::int32_t FileNotFound = 53;        // "Datei nicht gefunden"
inline constexpr std::int32_t FileAlreadyOpen = 55;
inline constexpr std::int32_t BadFileName = 52;
inline constexpr std::int32_t PathNotFound = 76;        // "Pfad nicht gefunden"
inline constexpr std::int32_t PermissionDenied = 70;    // "Zugriff verweigert"
inline constexpr std::int32_t ObjectRequired = 424;     // "Objekt erforderlich"
inline constexpr std::int32_t CantCreateObject = 429;   // "Objekterstellung durch ActiveX-Komponente nicht möglich"
inline constexpr std::int32_t NotSupported = 438;       // "Objekt unterstützt diese Eigenschaft oder Methode nicht"
inline constexpr std::int32_t InvalidPicture = 481;     // "Ungültiges Bild"
inline constexpr std::int32_t InvalidPropertyValue = 380;  // "Ungültiger Eigenschaftswert"
inline constexpr std::int32_t NotAnArray = 343;         // "Objekt ist kein Array"
inline constexpr std::int32_t ObjectVariableNotSet = 91;
inline constexpr std::int32_t BadFileFormat = 321;      // "Ungültiges Dateiformat"
inline constexpr std::int32_t LimitExceeded = 31001;    // the library's own limits
}  // namespace err

[[noreturn]] inline void raise(std::int32_t number, std::string description) {
  throw Failure(number, std::move(description));
}

}  // namespace vl
