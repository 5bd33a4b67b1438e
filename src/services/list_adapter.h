// Any host widget that answers ListCount, List(index) and AddItem by name (the host's list
// box does) seen as the vorlane::List that SpEv's list functions take. A widget that does not
// answer raises the host's error 438 inside the calling function's trap.
#pragma once

#include <string>
#include <utility>

#include "host/widget.h"
#include "vorlane/spev.h"

namespace vl {

class WidgetList final : public vorlane::List {
 public:
  explicit WidgetList(host::Widget& widget) : m_widget(&widget) {}

  int ListCount() const override { return m_widget->get("ListCount").as_long(); }
  std::string Item(int index) const override {
    return m_widget->call("List", {host::Variant(index)}).as_string();
  }
  void AddItem(std::string text) override {
    m_widget->call("AddItem", {host::Variant(std::move(text))});
  }

 private:
  host::Widget* m_widget;
};

}  // namespace vl
