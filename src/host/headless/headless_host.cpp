// The headless back end.
#include "host/headless/headless_host.h"

#include <vector>

namespace vl::host {

namespace {
constexpr std::uint64_t kUnattendedStepMs = 1000;
}  // namespace

// The headless back end keeps no state of its own: the clock, the screen, the script and the
// clipboard belong to the HeadlessHost that drives it.
class HeadlessHost::Screen final : public Backend {
 public:
  const char* name() const override { return "headless"; }
  // Binds the reference and reads nothing through it: the host builds this object as an argument
  // to its base class, before m_now, m_screen_w and the other members exist.
  explicit Screen(HeadlessHost& h) : m_h(h) {}
  std::uint64_t now_ms() const override { return m_h.m_now; }
  int screen_width() const override { return m_h.m_screen_w; }
  int screen_height() const override { return m_h.m_screen_h; }
  void clipboard_clear() override { m_h.m_clipboard.clear(); }
  void clipboard_set_text(const std::string& text) override { m_h.m_clipboard = text; }
  std::string clipboard_get_text() override { return m_h.m_clipboard; }
  void primary_set_text(const std::string& text) override { m_h.m_primary = text; }
  std::string primary_get_text() override { return m_h.m_primary; }
  // An empty result means the box was not answered here; otherwise the preset answer comes back at
  // once and no window opens.
  std::optional<int> message_box(const std::string& text, int flags,
                                 const std::string& title) override {
    if (m_h.show_msgboxes) return std::nullopt;
    return m_h.answer_msgbox(text, flags, title);
  }
  // The time limit is ignored, since waiting does not move the virtual clock. False makes
  // run_modal leave its loop with the form still loaded.
  bool wait(std::optional<std::uint64_t>) override { return m_h.run_script_step(); }
  void play(SoundRecord&) override {}
  std::uint64_t timer_tick_ms() const override { return m_h.m_timer_tick_ms; }

 private:
  HeadlessHost& m_h;
};

HeadlessHost::HeadlessHost(int screen_width, int screen_height)
    : Host(std::make_unique<Screen>(*this)), m_screen_w(screen_width), m_screen_h(screen_height) {}

HeadlessHost* headless() { return dynamic_cast<HeadlessHost*>(&host()); }

// Asks for the next due time anew each round, because a tick re-arms its timer. With a 100 ms
// timer armed at 0, advance(250) from 0 runs rounds at 100 and 200, then sets the clock to 250 for
// a last round.
void HeadlessHost::advance(std::uint64_t ms) {
  const std::uint64_t target = m_now + ms;
  while (true) {
    auto due = next_due();
    if (!due || *due > target) break;
    // A timer may already be overdue; the maximum keeps the clock from running backwards to its
    // due time.
    m_now = std::max(m_now, *due);
    DoEvents();  // a loop round at the due time: timers, then what they posted
  }
  m_now = target;
  DoEvents();
}

void HeadlessHost::move(Point screen) { input_mouse_move(screen); }
void HeadlessHost::press(int button) { input_mouse_button(button, true, GetCursorPos()); }
void HeadlessHost::release(int button) { input_mouse_button(button, false, GetCursorPos()); }

void HeadlessHost::click(Point screen, int button) {
  move(screen);
  press(button);
  release(button);
}

// Modifiers go down first and come up last, so that shift_state() reports them during both the
// key's down and up events.
void HeadlessHost::key(int vkey, int modifiers) {
  if (modifiers & shift::Shift) input_key(vk::LShift, true);
  if (modifiers & shift::Ctrl) input_key(vk::LControl, true);
  if (modifiers & shift::Alt) input_key(vk::LMenu, true);
  input_key(vkey, true);
  // With Ctrl or Alt held the key sends no text, just its down and up events.
  bool plain = !(modifiers & (shift::Ctrl | shift::Alt));
  if (plain && vkey == vk::Space) input_text(" ");
  if (plain && vkey >= 'A' && vkey <= 'Z')
    input_text(std::string(1, (modifiers & shift::Shift) ? char(vkey) : char(vkey - 'A' + 'a')));
  if (plain && vkey >= '0' && vkey <= '9') input_text(std::string(1, char(vkey)));
  input_key(vkey, false);
  if (modifiers & shift::Alt) input_key(vk::LMenu, false);
  if (modifiers & shift::Ctrl) input_key(vk::LControl, false);
  if (modifiers & shift::Shift) input_key(vk::LShift, false);
}

Point HeadlessHost::to_screen(const Widget& w, Point local) const {
  Point o = client_origin(w);
  return {o.x + local.x, o.y + local.y};
}

Point HeadlessHost::center_of(const Widget& w) const {
  return to_screen(w, {w.rect().width() / 2, w.rect().height() / 2});
}

// One step of a waiting loop: true lets the loop go round again, false ends it.
bool HeadlessHost::run_script_step() {
  if (m_script.empty()) {
    // Each condition is asked once per round and dropped for good the first time it returns false.
    std::erase_if(m_unattended, [](const std::function<bool()>& pending) { return !pending(); });
    if (!m_unattended.empty()) {
      // One second per round, so that what the round's timers do (a close) is seen in between.
      advance(kUnattendedStepMs);
      // Set after the advance, because a tick in it may have run a nested modal loop that changed
      // the flag.
      m_ran_out = false;
      return true;
    }
    m_ran_out = true;
    return false;
  }
  m_ran_out = false;
  // The action leaves the queue before it runs: it may open a modal form whose own wait takes the
  // next action, or add to the script.
  auto action = std::move(m_script.front());
  m_script.pop_front();
  action();
  return true;
}

namespace {

// Keeps the last kept records: the oldest goes when a new one comes.
template <class Record>
void keep_last(std::vector<Record>& records, Record record, std::size_t kept) {
  if (records.size() >= kept) records.erase(records.begin());
  records.push_back(std::move(record));
}

}  // namespace

int HeadlessHost::answer_msgbox(const std::string& text, int flags, const std::string& title) {
  keep_last(m_msgboxes, MsgBoxRecord{text, title, flags, m_msgbox_answer}, kRecordsKept);
  return m_msgbox_answer;
}

void HeadlessHost::sound_requested(const SoundRecord& sound) {
  if (!m_sounds.empty()) {
    // Empties the previous sound before the new one is added; clear() alone would keep its buffer
    // allocated.
    m_sounds.back().bytes.clear();
    m_sounds.back().bytes.shrink_to_fit();
  }
  keep_last(m_sounds, sound, kRecordsKept);
}

void HeadlessHost::write_png(Form& f, const std::string& path, bool with_frame) {
  // The qualifier is needed: a plain write_png would find this member function instead of the one
  // in vl.
  vl::write_png(f.render_device(with_frame), path);
}

}  // namespace vl::host
