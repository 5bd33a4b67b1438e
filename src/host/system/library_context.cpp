// The process-wide state of the library (library_context.h).
#include "host/system/library_context.h"

namespace vl {

void* LibraryContext::find_or_make(const void* key, Owned (*make)()) {
  std::lock_guard<std::recursive_mutex> g(m_lock);
  for (const auto& [k, owned] : m_parts)
    if (k == key) return owned.p;
  Owned made = make();  // may make other parts first: they end after this one
  m_parts.emplace_back(key, made);
  return made.p;
}

void LibraryContext::reset() {
  for (;;) {
    Owned last;
    {
      std::lock_guard<std::recursive_mutex> g(m_lock);
      if (m_parts.empty()) break;
      last = m_parts.back().second;
      m_parts.pop_back();
    }
    last.free(last.p);  // outside the lock: its end may use (and so remake) other parts
  }
  std::lock_guard<std::recursive_mutex> g(m_lock);
  m_display_lost = nullptr;
}

void LibraryContext::set_display_lost_handler(DisplayLostHandler fn) {
  std::lock_guard<std::recursive_mutex> g(m_lock);
  m_display_lost = std::move(fn);
}

void LibraryContext::set_default_display_lost_handler(DisplayLostHandler fn) {
  std::lock_guard<std::recursive_mutex> g(m_lock);
  m_default_display_lost = std::move(fn);
}

void LibraryContext::display_lost(const std::string& why) {
  DisplayLostHandler fn;
  {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    fn = m_display_lost ? m_display_lost : m_default_display_lost;
  }
  if (fn) fn(why);
}

LibraryContext& library() {
  // Ends at exit, its parts with it (the host closes its windows and its connection).
  static LibraryContext context;
  return context;
}

}  // namespace vl
