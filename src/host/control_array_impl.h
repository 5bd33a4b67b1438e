// Loading and unloading members of a control array.
#pragma once

#include <type_traits>

#include "host/system/property_bag.h"

namespace vl::host {

template <class T>
T& ControlArray<T>::Load(int index) {
  for (T* t : m_items)
    if (t->Index() == index) raise(err::AlreadyLoaded);
  T& first = *m_items.front();
  std::unique_ptr<T> fresh = m_make();
  fresh->Name = first.Name;
  fresh->set_array_index(index);
  fresh->set_rect(first.rect());
  fresh->SetVisible(false);
  if constexpr (std::is_base_of_v<UserControl, T>) {
    // A new member starts as a copy of instance 0's properties. The bag's type is spelt to
    // depend on T: when property_bag.h is the first header a file includes, PropertyBag is
    // still incomplete here, and only the instantiation may look at it.
    std::conditional_t<std::is_void_v<T>, void, PropertyBag> bag;
    first.WriteProperties(bag);
    T& ref = m_container->add(std::move(fresh));
    ref.ReadProperties(bag);
    m_items.push_back(&ref);
    return ref;
  } else {
    T& ref = m_container->add(std::move(fresh));
    m_items.push_back(&ref);
    return ref;
  }
}

template <class T>
void ControlArray<T>::Unload(int index) {
  if (index == 0)
    raise(362, "Entladen eines zur Entwurfszeit erstellten Steuerelements nicht möglich");
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if ((*it)->Index() == index) {
      T* t = *it;
      m_items.erase(it);
      m_container->remove_child(*t);
      return;
    }
  }
  raise(340, "Steuerelementarray-Element existiert nicht");
}

}  // namespace vl::host
