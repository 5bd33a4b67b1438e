// Small services shared by the message box and the library's controls: playing a sound
// file, playing a built-in sound, writing a resource to a temporary file, testing whether a
// file exists, and copying a font object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/drawing_surface.h"

namespace vl {

// An independent copy of a font object (same face, size, weight, styles and character set);
// nothing for nothing.
FontRef CloneFont(const FontRef& font);
// Plays a sound file asynchronously; a file that cannot be played stays silent.
void PlayMusic(const std::string& path);
// Plays built-in sound resource `resource` of type "WAV".
void PlayResSound(std::int32_t resource);
// Writes the bytes to a new temporary file "~RES…" and returns its full path; empty on failure.
std::string resSaveDataTemp(const std::vector<std::uint8_t>& bytes);
// True when the path names an existing file or folder, or a pattern with * and ? matches one.
bool FileExists(const std::string& path);

}  // namespace vl
