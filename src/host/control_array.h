// Control arrays over instance 0 and the instances loaded from it.
#pragma once

#include "host/widget.h"

namespace vl::host {

// A control array over instance 0 and the instances loaded from it.
template <class T>
class ControlArray {
 public:
  ControlArray() = default;
  // Instance 0 lives on `container`; `make` creates a fresh instance of the same kind.
  void init(Widget& container, T& instance0, std::function<std::unique_ptr<T>()> make) {
    m_container = &container;
    m_make = std::move(make);
    m_items.clear();
    instance0.set_array_index(0);
    m_items.push_back(&instance0);
  }
  T& Item(int index) const {
    for (T* t : m_items)
      if (t && t->Index() == index) return *t;
    raise(err::SubscriptOutOfRange);
  }
  T& operator()(int index) const { return Item(index); }
  int UBound() const {
    int u = -1;
    for (T* t : m_items) u = std::max(u, t->Index());
    return u;
  }
  int count() const { return static_cast<int>(m_items.size()); }
  // Loads a new, hidden instance with the given index, a copy of instance 0's properties,
  // appended to the tab order.
  T& Load(int index);
  void Unload(int index);
  const std::vector<T*>& items() const { return m_items; }

 private:
  Widget* m_container = nullptr;
  std::function<std::unique_ptr<T>()> m_make;
  std::vector<T*> m_items;
};

}  // namespace vl::host

#include "host/control_array_impl.h"
