// The central error handler: builds the six-line report, appends it to the optional error
// log, offers it to the optional external error-handling component and shows it in the
// standard message box when no component took it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "host/drawing_surface.h"
#include "vorlane/error.h"

namespace vl {

void ErrorHandler(std::int32_t number, const std::string& description, const std::string& procedure,
                  std::int32_t line, const std::string& kind_word, const std::string& object);

// The host's own handler (vorlane::Error::SetHandler); an empty function removes it.
void set_error_handler(std::function<bool(const vorlane::ErrorInfo&)> fn);
// The failure reported last on the calling thread.
vorlane::ErrorInfo last_error();
// Makes this the calling thread's last failure without reporting it (a call refused with silent
// errors on still tells a C caller why through vl_last_error).
void remember_error(std::int32_t number, const std::string& description,
                    const std::string& procedure, std::int32_t line, const std::string& kind_word,
                    const std::string& object);
// The report box's stop icon: the box's own critical icon and its mask (defined with the
// built-in icons of the message box).
PictureRef report_icon();
PictureRef report_icon_mask();
// The same figure and mask drawn at size × size pixels from its shapes (kept for the run).
std::pair<const Picture*, const Picture*> report_icon_at(int size);

// The six lines joined by CR LF, without a line end after the last one.
std::string build_report(std::int32_t number, const std::string& description,
                         const std::string& procedure, std::int32_t line,
                         const std::string& kind_word, const std::string& object);

}  // namespace vl
