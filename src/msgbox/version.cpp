// The library's version, as the program that loaded it sees it at run time.
#include "vorlane/version.h"

#include "vorlane/vorlane_c.h"

namespace vorlane {
const char* Version() { return VORLANE_VERSION_STRING; }
}  // namespace vorlane

extern "C" const char* vl_version(void) { return VORLANE_VERSION_STRING; }
