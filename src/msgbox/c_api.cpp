// The C interface over the public vlMsgInput.
#include "vorlane/vorlane_c.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/ctl_button.h"
#include "host/host.h"
#include "host/intrinsics.h"
#include "msgbox/button_words.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "msgbox/vl_msg_input.h"
#include "services/error_trap.h"
#include "services/ui_thread.h"
#include "vorlane/error.h"
#include "vorlane/events.h"
#include "vorlane/msg_input.h"

// The findings of vl_check_markup: the C records point into the C++ ones, which never move.
struct vl_markup_diagnostics {
  std::vector<vorlane::MarkupDiagnostic> list;
  std::vector<vl_markup_diagnostic> c;
};

struct vl_msg_input {
  vorlane::vlMsgInput box;
  vl_timer_event_fn timer_fn = nullptr;
  void* timer_user = nullptr;
  vl_box_finished_fn finished_fn = nullptr;
  void* finished_user = nullptr;
  std::int32_t timeout_ms = 0;  // vl_msg_input_set_timeout; 0: none
  std::int32_t timeout_button = 0;
  bool timed_out = false;  // the last box shown was closed by its timeout
  // Calls of this box that are running (its Show, and callbacks into the caller): a free asked
  // for meanwhile waits until they have all returned, as CloseBox waits for the box's loop.
  int running = 0;
  bool free_asked = false;
};

namespace {
std::string text_or_empty(const char* s) { return s ? std::string(s) : std::string(); }

// Runs a call of the C interface; nothing escapes to a C caller.
template <class F>
void guarded(F&& f) {
  // Results leave the callable through captured variables, so after a failure the caller returns
  // whatever those held before, such as 0 or a null pointer.
  vl::Trap::ignore(std::forward<F>(f));
}

constexpr std::string_view kObject = "vlMsgInput";

// Calls that touch the library's state directly (not through vorlane::vlMsgInput, which
// checks by itself) check the thread here.
bool ui_thread(std::string_view procedure) {
  return vl::on_ui_thread(kObject, vl::Kind::UserControl, procedure);
}

// The last failure in the C form: the strings point into the thread's own copy.
struct CErrorInfo {
  vorlane::ErrorInfo info;
  vl_error_info c{};
  // info must be filled before c, because c's pointers are taken from info's strings. The next
  // set() replaces those strings, and pointers handed out earlier must not be used after it.
  void set(vorlane::ErrorInfo from) {
    info = std::move(from);
    c = {info.number,        info.description.c_str(), info.object.c_str(),
         info.kind.c_str(),  info.procedure.c_str(),   info.line,
         info.report.c_str()};
  }
};
thread_local CErrorInfo t_c_error;

// The caption without a count a caller already gave it for the layout ("OK (10)" -> "OK").
std::string without_count(const std::string& caption) {
  // At least one digit must fit between " (" and ")", hence open + 4: "OK ()" has 5 characters
  // where 6 are needed and comes back unchanged.
  const std::size_t open = caption.rfind(" (");
  if (open == std::string::npos || caption.size() < open + 4 || caption.back() != ')')
    return caption;
  // Stops before the closing bracket. One character that is no digit keeps the caption whole, so
  // "Save (all)" is not cut.
  for (std::size_t i = open + 2; i + 1 < caption.size(); ++i)
    if (caption[i] < '0' || caption[i] > '9') return caption;
  return caption.substr(0, open);
}

void free_when_done(vl_msg_input* box);

// Counts a call of the box as running while it lives.
class Running {
 public:
  explicit Running(vl_msg_input& box) : m_box(box) { ++m_box.running; }
  ~Running() {
    if (--m_box.running == 0 && m_box.free_asked) free_when_done(&m_box);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  vl_msg_input& m_box;
};

// The box's own code may still be on the stack below a callback (a counter's tick, the
// countdown, the unload that told the caller the box finished): the box goes only once the
// loop is back and no timer tick runs.
void free_when_done(vl_msg_input* box) {
  vl::host::host().post([box] {
    vl::host::host().after_ticks([box] {
      if (box->running == 0) delete box;
      else box->free_asked = true;  // a Show began meanwhile: it frees the box on return
    });
  });
}

// The timeout runs on a timer of the box itself, so it ticks in the box's own loop (modal,
// vl_dispatch, the headless clock) like its counters; every step shows the whole seconds left.
void start_countdown(vl_msg_input& c, vl::frmBox& box) {
  if (c.timeout_ms <= 0 || c.timeout_button < 1 || c.timeout_button > 3) return;
  vl::ctlButton& b = box.button(c.timeout_button);
  if (!b.Visible() || b.Caption().empty()) return;  // a button the set does not show
  auto left = std::make_shared<std::int32_t>(c.timeout_ms);
  auto show_left = [&b, base = without_count(b.Caption()), left] {
    b.SetCaption(base + " (" + std::to_string((*left + 999) / 1000) + ")");
  };
  show_left();
  vl::host::Timer& t = box.add(std::make_unique<vl::host::Timer>());
  t.Tick = [&c, &b, &t, left, show_left](int) {
    Running running(c);
    *left -= t.Interval();
    if (*left > 0) {
      show_left();
      t.SetInterval(1000);
      return;
    }
    t.SetTimerEnabled(false);
    c.timed_out = true;
    if (b.Click) b.Click();
  };
  t.SetInterval(*left % 1000 ? *left % 1000 : 1000);  // then on whole seconds
  t.SetTimerEnabled(true);
  if (!c.box.ShowModal()) return;
  // Nobody answering a headless box lets its time run out; the count lives as long as the box.
  std::weak_ptr<std::int32_t> count = left;
  vl::host::host().run_clock_while([count, &box] {
    auto l = count.lock();
    return l && *l > 0 && box.loaded() && box.is_shown();
  });
}

// Show, counted as a call of the box; a free asked for inside it happens as it returns.
std::int32_t run_show(vl_msg_input& box, vorlane::ShowArgs& args) {
  ++box.running;
  std::int32_t result = 0;
  try {
    result = box.box.Show(args);
  } catch (...) {
    --box.running;
    throw;
  }
  if (--box.running == 0 && box.free_asked) delete &box;
  return result;
}

}  // namespace

extern "C" {

const char* const* vl_backend_names(void) { return vl::host::backend_names(); }

void vl_choose_backend(const char* name) {
  if (ui_thread("vl_choose_backend"))
    guarded([&] { vl::host::choose_backend(text_or_empty(name)); });
}

vl_msg_input* vl_msg_input_new(void) {
  if (!ui_thread("UserControl_Initialize")) return nullptr;
  vl_msg_input* box = nullptr;
  guarded([&] {
    box = new vl_msg_input;
    box->box.TimerEvent = [box](const std::string& name, double value) {
      Running running(*box);
      if (box->timer_fn) box->timer_fn(box->timer_user, name.c_str(), value);
    };
    box->box.BoxFinished = [box](std::int32_t result) {
      Running running(*box);
      if (box->finished_fn) box->finished_fn(box->finished_user, result);
    };
    auto* control = static_cast<vl::vlMsgInputControl*>(box->box.native_control());
    if (control) control->BoxComposed = [box](vl::frmBox& b) { start_countdown(*box, b); };
  });
  return box;
}

// Inside a call of the box's own (a callback, or its Show further down the stack) the box is
// closed with result 0 and freed once that call has returned.
void vl_msg_input_free(vl_msg_input* box) {
  if (!box || !ui_thread("UserControl_Terminate") || box->free_asked) return;
  if (box->running == 0) {
    delete box;
    return;
  }
  box->free_asked = true;
  box->timer_fn = nullptr;  // the caller has let go of the box: it hears nothing more
  box->finished_fn = nullptr;
  guarded([&] { box->box.CloseBox(0); });
}

void vl_msg_input_set_show_modal(vl_msg_input* box, int on) {
  if (box) guarded([&] { box->box.SetShowModal(on != 0); });
}

void vl_msg_input_set_text(vl_msg_input* box, const char* text) {
  if (box) guarded([&] { box->box.SetText(text_or_empty(text)); });
}
void vl_msg_input_set_title(vl_msg_input* box, const char* title) {
  if (box) guarded([&] { box->box.SetTitle(text_or_empty(title)); });
}
void vl_msg_input_set_play_sound(vl_msg_input* box, int on) {
  if (box) guarded([&] { box->box.SetPlaySound(on != 0); });
}
void vl_msg_input_set_allow_close(vl_msg_input* box, int on) {
  if (box) guarded([&] { box->box.SetAllowClose(on != 0); });
}
void vl_msg_input_set_color_style(vl_msg_input* box, int16_t style) {
  if (box) guarded([&] { box->box.SetColorStyle(style); });
}
void vl_msg_input_set_back_color(vl_msg_input* box, uint32_t color) {
  if (box) guarded([&] { box->box.SetBackColor(color); });
}
void vl_msg_input_set_fore_color(vl_msg_input* box, uint32_t color) {
  if (box) guarded([&] { box->box.SetForeColor(color); });
}
void vl_msg_input_set_font(vl_msg_input* box, const char* name, double size_pt) {
  if (box) guarded([&] { box->box.SetFont(vl::make_font(text_or_empty(name), size_pt)); });
}

int32_t vl_msg_input_show(vl_msg_input* box, const vl_show_args* args) {
  int32_t result = 0;
  if (!box) return 0;
  guarded([&] {
    vorlane::ShowArgs a;
    if (args) {
      if (args->text) a.sText = args->text;
      if (args->title) a.sTitle = args->title;
      a.eButtons = args->buttons;
      a.eButtonDef = args->button_def;
      a.eButtonEsc = args->button_esc;
      a.eIcons = args->icons;
      if (args->icon_file) a.oIcon = vorlane::LoadPicture(args->icon_file);
      a.eSound = text_or_empty(args->sound);
      a.parent = args->parent;
      // Empty entries keep the set's captions, so three NULLs are the box as without them.
      for (const char* caption : args->captions) a.captions.push_back(text_or_empty(caption));
      a.plain = args->plain != 0;
      a.focus = text_or_empty(args->focus);
      a.language = text_or_empty(args->language);
    }
    box->timed_out = false;
    result = run_show(*box, a);
  });
  return result;
}

void vl_msg_input_set_timeout(vl_msg_input* box, int32_t milliseconds, int32_t button) {
  if (!box || !ui_thread("Timeout")) return;
  // Any invalid value turns the timeout off: 5000 ms with button 4 stores 0. A countdown already
  // running keeps its own count and button, so a change applies to the next box composed.
  box->timeout_ms = milliseconds > 0 && button >= 1 && button <= 3 ? milliseconds : 0;
  box->timeout_button = button;
}

int vl_msg_input_timed_out(const vl_msg_input* box) { return box && box->timed_out ? 1 : 0; }

void vl_msg_input_close_box(vl_msg_input* box, int32_t result) {
  if (box) guarded([&] { box->box.CloseBox(result); });
}

void vl_msg_input_on_timer_event(vl_msg_input* box, vl_timer_event_fn fn, void* user) {
  if (!box || !ui_thread("TimerEvent")) return;
  box->timer_fn = fn;
  box->timer_user = user;
}

void vl_msg_input_on_box_finished(vl_msg_input* box, vl_box_finished_fn fn, void* user) {
  if (!box || !ui_thread("BoxFinished")) return;
  box->finished_fn = fn;
  box->finished_user = user;
}

int vl_msg_input_get_check_value(const vl_msg_input* box, const char* name) {
  return box && name && box->box.GetCheckValue(name) ? 1 : 0;
}

int vl_msg_input_get_option_value(const vl_msg_input* box, const char* name) {
  return box && name && box->box.GetOptionValue(name) ? 1 : 0;
}

size_t vl_msg_input_get_text_value(const vl_msg_input* box, const char* name, char* buffer,
                                   size_t size) {
  if (buffer && size > 0) buffer[0] = '\0';  // terminated whatever follows, as promised
  if (!box || !name) return 0;
  std::string text = box->box.GetTextValue(name);
  if (buffer && size > 0) {
    size_t n = std::min(size - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

namespace {
size_t copy_out(const std::string& text, char* buffer, size_t size) {
  if (buffer && size > 0) {
    size_t n = std::min(size - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}
}  // namespace

size_t vl_button_captions(int32_t buttons, const char* language, char* buffer, size_t size) {
  std::string lines;
  for (const std::string& c : vl::set_words(buttons, language ? language : "").captions)
    lines += c + "\n";
  return copy_out(lines, buffer, size);
}

size_t vl_msg_input_get_value(const vl_msg_input* box, const char* name, char* buffer,
                              size_t size) {
  if (!box || !name) return 0;
  return copy_out(vl::value_text(box->box.GetValue(name)), buffer, size);
}

size_t vl_msg_input_get_text_values(const vl_msg_input* box, const char* name, char* buffer,
                                    size_t size) {
  if (!box || !name) return 0;
  std::string lines;
  for (std::string text : box->box.GetTextValues(name)) {
    std::ranges::replace(text, '\n', ' ');
    std::ranges::replace(text, '\r', ' ');
    lines += text + '\n';
  }
  return copy_out(lines, buffer, size);
}

double vl_msg_input_get_number_value(const vl_msg_input* box, const char* name) {
  return box && name ? box->box.GetNumberValue(name) : 0;
}

int vl_msg_input_set_value(vl_msg_input* box, const char* name, const char* value) {
  if (!box || !name || !value) return 0;
  int done = 0;
  guarded([&] { done = box->box.SetValue(name, value) ? 1 : 0; });
  return done;
}

void vl_set_silent_error(int on) { vorlane::Error::SetSilentError(on != 0); }

void vl_set_error_handler(vl_error_fn fn, void* user) {
  if (!fn) return vorlane::Error::SetHandler({});
  vorlane::Error::SetHandler([fn, user](const vorlane::ErrorInfo& e) {
    // Lives only for this call, so fn must copy any string it wants to keep.
    CErrorInfo copy;
    copy.set(e);
    return fn(user, &copy.c) != 0;
  });
}

// The result is overwritten by the next call on the same thread; other threads have their own
// copy.
const vl_error_info* vl_last_error(void) {
  t_c_error.set(vorlane::Error::LastError());
  return &t_c_error.c;
}

void vl_set_idle_handler(vl_idle_fn fn, void* user) {
  if (!fn) return vorlane::SetIdleHandler({});
  // Only the pointer user is copied, so what it points to must stay valid until the handler is
  // replaced.
  vorlane::SetIdleHandler([fn, user] { fn(user); });
}

void vl_set_display_lost_handler(vl_display_lost_fn fn, void* user) {
  if (!fn) return vorlane::SetDisplayLostHandler({});
  vorlane::SetDisplayLostHandler([fn, user](const std::string& why) { fn(user, why.c_str()); });
}

int vl_event_fd(void) { return vorlane::EventFd(); }

void vl_dispatch(void) { vorlane::DispatchEvents(); }

uint64_t vl_parent_from_sdl(void* sdl_window) {
  return vorlane::ParentFromSdl(static_cast<SDL_Window*>(sdl_window));
}

vl_markup_diagnostics* vl_check_markup(const char* text) {
  vl_markup_diagnostics* out = nullptr;
  guarded([&] {
    auto d = std::make_unique<vl_markup_diagnostics>();
    d->list = vorlane::CheckMarkup(text_or_empty(text));
    for (const vorlane::MarkupDiagnostic& f : d->list)
      d->c.push_back({f.line, f.column, f.tag.c_str(), f.message.c_str()});
    out = d.release();
  });
  return out;
}

size_t vl_markup_diagnostics_count(const vl_markup_diagnostics* list) {
  return list ? list->c.size() : 0;
}

const vl_markup_diagnostic* vl_markup_diagnostics_get(const vl_markup_diagnostics* list,
                                                      size_t index) {
  return list && index < list->c.size() ? &list->c[index] : nullptr;
}

void vl_markup_diagnostics_free(vl_markup_diagnostics* list) { delete list; }

}  // extern "C"
