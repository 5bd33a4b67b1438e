// The owner thread of the library. The first caller claims it with one atomic exchange, so two
// threads racing at the very first call still agree on one owner.
#include "services/ui_thread.h"

#include <atomic>
#include <thread>

#include "host/failure.h"
#include "services/error_handler.h"

namespace vl {

namespace {
std::atomic<std::thread::id> g_owner{};

bool claim_or_is_owner() noexcept {
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id expected{};
  if (g_owner.compare_exchange_strong(expected, self)) return true;
  return expected == self;
}
}  // namespace

bool is_ui_thread() noexcept {
  const std::thread::id owner = g_owner.load();
  return owner == std::thread::id{} || owner == std::this_thread::get_id();
}

bool on_ui_thread(std::string_view object, Kind kind, std::string_view procedure) noexcept {
  if (claim_or_is_owner()) return true;
  try {
    const std::string description = "Unzulässiger Prozeduraufruf oder ungültiges Argument";
    // Silent: nothing reported, but the caller can still ask why its call did nothing.
    if (SilentError())
      remember_error(err::InvalidCall, description, std::string(procedure), 0,
                     std::string(kind_word(kind)), std::string(object));
    else
      ErrorHandler(err::InvalidCall, description, std::string(procedure), 0,
                   std::string(kind_word(kind)), std::string(object));
  } catch (...) {
    // The handler reports nothing about its own troubles.
  }
  return false;
}

}  // namespace vl
