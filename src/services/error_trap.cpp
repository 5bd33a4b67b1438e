// The error trap: the one place where a failure inside a procedure turns into a report
// (or, with silent errors on, into a skipped statement).
#include "services/error_trap.h"

#include <atomic>
#include <new>
#include <string>
#include <utility>

#include "host/system/library_context.h"
#include "services/error_handler.h"

namespace vl {

namespace {
struct SilentFlag {
  std::atomic<bool> on{false};  // a call from a foreign thread reads it before it is turned away
};
}  // namespace

bool SilentError() { return library().part<SilentFlag>().on; }
void SetSilentError(bool on) { library().part<SilentFlag>().on = on; }

std::string_view kind_word(Kind kind) {
  switch (kind) {
    case Kind::UserControl: return "Benutzersteuerelement";
    case Kind::Form: return "Formular";
    case Kind::Module: return "Modul";
    case Kind::ClassModule: return "Klassenmodul";
    case Kind::PropertyPage: return "Eigenschaftenseite";
  }
  return "";
}

void describe_failure(std::exception_ptr e, std::int32_t& number,
                      std::string& description) noexcept {
  try {
    std::rethrow_exception(std::move(e));
  } catch (const Failure& f) {
    number = f.number();
    description = f.description();
  } catch (const std::bad_alloc&) {
    number = err::OutOfMemory;
    description = error_text(err::OutOfMemory);
  } catch (const std::exception& x) {
    number = err::InvalidCall;
    description = x.what();
  } catch (...) {
    number = err::InvalidCall;
    description = error_text(err::InvalidCall);
  }
}

void Trap::fail(std::exception_ptr e) noexcept {
  ++m_failures;
  if (SilentError()) return;  // skip the statement, go on with the next one
  m_left = true;
  std::int32_t number = 0;
  std::string description;
  describe_failure(std::move(e), number, description);
  try {
    ErrorHandler(number, description, std::string(m_procedure), 0, std::string(kind_word(m_kind)),
                 std::string(m_object));
  } catch (...) {
    // The handler reports nothing about its own troubles.
  }
}

}  // namespace vl
