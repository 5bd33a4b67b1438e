/* The version of the Vorlane library. This header is where the version is kept: the build
 * (CMakeLists.txt), the package, the tool and the Python module take it from here. */
#ifndef VORLANE_VERSION_H
#define VORLANE_VERSION_H

#define VORLANE_VERSION_MAJOR 2
#define VORLANE_VERSION_MINOR 8
#define VORLANE_VERSION_PATCH 0

#define VORLANE_VERSION_TEXT_(x) #x
#define VORLANE_VERSION_TEXT(x) VORLANE_VERSION_TEXT_(x)
/* "2.8.0" */
#define VORLANE_VERSION_STRING                \
  VORLANE_VERSION_TEXT(VORLANE_VERSION_MAJOR) \
  "." VORLANE_VERSION_TEXT(VORLANE_VERSION_MINOR) "." VORLANE_VERSION_TEXT(VORLANE_VERSION_PATCH)

#ifdef __cplusplus
namespace vorlane {
/* The version of the library the program runs with ("2.8.0"); it may be newer than the
 * VORLANE_VERSION_STRING the program was compiled with. */
const char* Version();
}  // namespace vorlane
#endif

#endif /* VORLANE_VERSION_H */
