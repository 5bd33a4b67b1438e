// The library's four built-in recordings, played for a box's icon when it has no sound of its
// own: complete RIFF WAVE files (PCM, mono, 22,050 Hz, 16 bits) under the resource numbers of
// the "WAV" resources, 1, 17, 49 and 65 (icon value + 1). They are synthesised, not stored.
#pragma once

#include <cstdint>
#include <vector>

namespace vl {

// Resource numbers of the built-in sounds.
inline constexpr int kSoundNone = 1;          // cMINone
inline constexpr int kSoundCritical = 17;     // cMICritical
inline constexpr int kSoundExclamation = 49;  // cMIExclamation
inline constexpr int kSoundInformation = 65;  // cMIInformation

// Format of every built-in recording.
inline constexpr int kSoundSampleRate = 22050;
inline constexpr int kSoundBitsPerSample = 16;
inline constexpr int kSoundChannels = 1;
inline constexpr int kWaveHeaderBytes = 44;

// The bytes of the built-in sound with this resource number: a complete WAVE file of exactly
// 17,132 (1), 39,384 (17), 42,576 (49) or 44,136 (65) bytes, the same bytes on every call and
// every run. Any other number has no resource: the result is empty. Each file is made on its
// first request and kept for the rest of the run.
std::vector<std::uint8_t> builtin_sound(int resource);

}  // namespace vl
