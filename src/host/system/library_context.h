// The process-wide state of the library in one place. The host slot, the settings store, the
// component and class registries, the error handler, the silent flag, the open boxes and the
// box results are parts of one context, each made at its first use by the layer it belongs to;
// the context only keeps them. A test resets the context and sees what a program sees at its
// start, instead of resetting each part by hand.
//
// The context also says what happens when the window system's connection breaks (the X
// server went away): the program's display-lost handler when it set one, else the library's
// own (the open boxes end with the failure value and the loss is reported as an error).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vl {

class LibraryContext {
 public:
  LibraryContext() = default;
  ~LibraryContext() { reset(); }
  LibraryContext(const LibraryContext&) = delete;
  LibraryContext& operator=(const LibraryContext&) = delete;

  // The part of type P, made (default-constructed) at its first use since the start or the
  // last reset. Safe from any thread; a part's own members say which threads may use it.
  template <class P>
  P& part() {
    static const char key = 0;  // one address per part type
    return *static_cast<P*>(find_or_make(&key, [] {
      return Owned{new P, [](void* p) { delete static_cast<P*>(p); }};
    }));
  }

  // Ends every part, the one made last first (a part that uses another while it ends finds
  // it still there), and forgets the program's display-lost handler. Parts used again are
  // made anew. For tests: a program never needs it.
  void reset();

  // --- A lost display ---
  using DisplayLostHandler = std::function<void(const std::string& why)>;
  // The program's handler; an empty function brings back the library's own.
  void set_display_lost_handler(DisplayLostHandler fn);
  // The library's own handler, set by the layer that opens boxes.
  void set_default_display_lost_handler(DisplayLostHandler fn);
  // A back end lost its display (`why`: one line, such as "X connection broken").
  void display_lost(const std::string& why);

 private:
  struct Owned {
    void* p = nullptr;
    void (*free)(void*) = nullptr;
  };
  void* find_or_make(const void* key, Owned (*make)());

  std::recursive_mutex m_lock;  // making a part may use another part
  std::vector<std::pair<const void*, Owned>> m_parts;
  DisplayLostHandler m_display_lost, m_default_display_lost;
};

// The one context of the process.
LibraryContext& library();

}  // namespace vl
