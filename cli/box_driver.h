// vlmsg show, the driver of one box: it runs the input script against a headless box, listens
// to standard input, counts down a --timeout, closes on --close-on rules, emits the events of
// --events and collects the report while the box is open.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "box_setup.h"
#include "input_script.h"
#include "msgbox/markup.h"
#include "report.h"
#include "request.h"

namespace vl {
class BoxView;
namespace host {
class HeadlessHost;
}
}  // namespace vl
namespace vorlane {
class vlMsgInput;
}

namespace vlcli {

class BoxDriver {
 public:
  virtual ~BoxDriver() = default;
  // Event times count from here: the counters start during the first composition pass, before
  // the box reports itself composed.
  virtual void start_clock() = 0;
  // The box has composed itself: the driver watches it from now on.
  virtual void on_composed(vl::BoxView box) = 0;
  virtual void on_timer_event(const std::string& name, double value) = 0;
  // After Show: why the box closed.
  virtual void finish() = 0;

  virtual bool composed() const = 0;
  virtual const std::optional<std::string>& script_error() const = 0;
  virtual const std::optional<std::string>& usage_error() const = 0;
  // A picture that could not be written (nothing of it is left on the disk).
  virtual const std::optional<std::string>& write_error() const = 0;
  virtual Report& report() = 0;
  // The kinds of the shown elements, in tag order.
  virtual const std::vector<vl::ElementKind>& element_kinds() const = 0;
};

// A driver for one Show of `api`; `hs` is the headless host when the box is headless (the
// script runs only there).
std::unique_ptr<BoxDriver> make_box_driver(const Request& req, const RunSettings& settings,
                                           std::vector<ScriptCommand> script,
                                           vorlane::vlMsgInput& api, vl::host::HeadlessHost* hs,
                                           ButtonPlan plan);

}  // namespace vlcli
