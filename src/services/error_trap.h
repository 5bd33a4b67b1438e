// The error trap that every procedure of the library runs under.
//
//   Trap t{"frmBox", Kind::Form, "Form_Activate"};
//   t([&] { Cls(); });          // a guarded statement
//   t([&] { draw_icon(); });
//   if (!t) return result;      // left early after a report
//
// With SilentError off, the first failing statement is reported through ErrorHandler and the
// procedure is left: later statements of the same trap do nothing, and `!t` tells the caller
// to return with its result so far. With SilentError on, the failing statement is skipped and
// the next one runs. The path that does not fail costs one call and one flag test.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

#include "host/failure.h"

namespace vl {

// The kinds of objects that pass their kind word to the error handler.
enum class Kind { UserControl, Form, Module, ClassModule, PropertyPage };

// "Benutzersteuerelement", "Formular", "Modul", "Klassenmodul", "Eigenschaftenseite".
std::string_view kind_word(Kind kind);

// The library-wide switch of the global object Error; False when the library is loaded.
bool SilentError();
void SetSilentError(bool on);

class Trap {
 public:
  Trap(std::string_view object, Kind kind, std::string_view procedure) noexcept
      : m_object(object), m_kind(kind), m_procedure(procedure) {}

  // Runs one statement. Returns true when it completed.
  template <class Step>
  bool operator()(Step&& step) noexcept {
    if (m_left) return false;
    try {
      step();
      return true;
    } catch (...) {
      fail(std::current_exception());
      return false;
    }
  }

  // Runs one statement whose failure is ignored in both modes (the steps that the library
  // describes as "a failure is ignored").
  template <class Step>
  static bool ignore(Step&& step) noexcept {
    try {
      step();
      return true;
    } catch (...) {
      return false;
    }
  }

  // True while the procedure goes on; false once a failure was reported and it must return.
  explicit operator bool() const noexcept { return !m_left; }
  bool failed() const noexcept { return m_failures > 0; }

 private:
  void fail(std::exception_ptr e) noexcept;

  std::string_view m_object;
  Kind m_kind;
  std::string_view m_procedure;
  bool m_left = false;
  int m_failures = 0;
};

// Number and description of any exception, as the error handler reports them.
void describe_failure(std::exception_ptr e, std::int32_t& number,
                      std::string& description) noexcept;

}  // namespace vl
