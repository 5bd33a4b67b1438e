// The property setter that the controls share: store the value, set what else the property
// drives (an inner control, the access keys), repaint and report the change, each step under
// the procedure's trap so that a failing step is reported as every statement of the library.
//
//   void ctlCheck::SetBackColor(Color color) {
//     Trap t{kObject, Kind::UserControl, "BackColor"};
//     write_property(t, *this, "BackColor", m_back_color, color,
//                    {.then = Then::ReportRepaint, .repaint = [this] { Redraw(); }});
//   }
//
// A value equal to the stored one changes nothing: the setter returns before any step, unless
// the write must report and repaint anyway (`always`: an option button cleared by a click on
// another one of its group, a push button loading its properties).
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "host/widget.h"
#include "services/error_trap.h"
#include "vorlane/types.h"

namespace vl {

// What a property write does after storing, in this order.
enum class Then {
  Report,         // report the change only (no repaint)
  RepaintReport,  // repaint, then report
  ReportRepaint,  // report, then repaint
};

struct WriteSteps {
  Then then = Then::Report;
  std::function<void()> repaint;  // the control's repaint (Redraw, DrawBorder)
  std::function<void()> apply;    // after storing: what else the property sets
  bool always = false;            // run every step even when the value does not change
};

// Whether a write of `value` over `stored` changes the property. Fonts are compared by their
// attributes (a setter keeps its own copy), pictures by identity (shared by reference).
template <class T, class V>
bool changes(const T& stored, const V& value) {
  return !(stored == value);
}
inline bool changes(const FontRef& stored, const FontRef& value) {
  if (!stored || !value) return stored != value;
  return !(*stored == *value);
}

template <class T, class V>
void write_property(Trap& t, host::UserControl& control, std::string_view name, T& stored,
                    V&& value, const WriteSteps& steps) {
  if (!steps.always && !changes(stored, value)) return;
  t([&] { stored = std::forward<V>(value); });
  if (steps.apply) t(steps.apply);
  const auto report = [&] { control.PropertyChanged(name); };
  switch (steps.then) {
    case Then::Report: t(report); break;
    case Then::RepaintReport:
      t(steps.repaint);
      t(report);
      break;
    case Then::ReportRepaint:
      t(report);
      t(steps.repaint);
      break;
  }
}

}  // namespace vl
