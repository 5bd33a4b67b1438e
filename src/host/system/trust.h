// Whether a file may name or hold code this process loads: the settings file that names a
// component library, and the library itself. As ssh checks its configuration: the file
// belongs to this user or to root and nobody else may write it, and so does every folder from
// its own up to "/" (links resolved), so that nobody else can put another file in its place.
// A sticky folder that belongs to root or to this user counts as safe however writable it
// is (/tmp): others cannot rename or remove what is ours in it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "host/system/files.h"

namespace vl::host::trust {

// The file (status `st`, as fstat of its descriptor gives it) belongs to this user or root
// and neither its group nor others may write it.
bool owned_safely(const struct stat& st);

// Every folder above `file`, from its own up to "/", with links resolved, is safe in the sense
// above. False when a folder cannot be looked at.
bool folders_safe(const std::string& file);

// Opens a library for loading, or gives an invalid descriptor: only an absolute path, to a
// regular file owned safely in safe folders. The checks are made on the opened descriptor, so
// the file checked is the file loaded (through /proc/self/fd).
files::Fd open_code(const std::string& path);

}  // namespace vl::host::trust
