// ctlProgress: the library's progress bar in the XP look: a rounded frame around a white
// trough that fills from the left with separate green blocks. Its value runs from 0 to 100;
// -1 makes it a busy bar, a short row of blocks that travels through the trough on its own
// until the value is set again. It takes no focus and no input.
#pragma once

#include <cstdint>

#include "host/intrinsics.h"

namespace vl {

// What the painter needs: the bar's state, none of it stored elsewhere.
struct ProgressState {
  double value = 0;       // 0 to 100; below 0 busy
  int busy_position = 0;  // busy: the left edge of the moving blocks, in trough pixels
  std::int16_t scheme = 0;
  bool enabled = true;
  bool busy() const { return value < 0; }
};

// The block geometry: each block is kBlockWidth wide with kBlockGap between them.
inline constexpr int kProgressBlockWidth = 6;
inline constexpr int kProgressBlockGap = 2;
inline constexpr int kProgressInset = 3;          // frame and the white rim inside it
inline constexpr int kProgressBusyBlocks = 5;     // blocks of the moving row of a busy bar
inline constexpr int kProgressBusyStep = 8;       // pixels the row moves at every tick
inline constexpr int kProgressBusyInterval = 60;  // ms between two moves

// The number of whole blocks that `value` fills in a trough `trough_width` wide: a block
// shows only when the value reaches past its start, so 0 shows none and 100 fills the trough.
int progress_blocks(double value, int trough_width);

// Paints the bar onto the whole surface.
void paint_progress(Surface& s, const ProgressState& state);

class ctlProgress : public host::UserControl {
 public:
  ctlProgress();

  double Value() const { return m_state.value; }
  // 0 to 100, or -1 for busy; values beyond are held at the nearer end. A bar that turns busy
  // starts moving; one that stops being busy stops its timer.
  void SetValue(double value);
  std::int16_t ColorStyle() const { return m_state.scheme; }
  void SetColorStyle(std::int16_t style);
  const ProgressState& state() const { return m_state; }

  bool accepts_focus() const override { return false; }
  void on_resize() override { Redraw(); }
  void SetEnabled(bool e) override;
  void describe(host::AccessibleInfo& info) const override;
  host::Variant get(std::string_view property) override;
  void set(std::string_view property, const host::Variant& value) override;

  void Redraw();
  // One step of the busy row (the timer's tick).
  void busy_tick();

 private:
  ProgressState m_state;
  host::Timer& m_busy_timer;
};

}  // namespace vl
