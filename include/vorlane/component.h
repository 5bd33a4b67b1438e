/* The C interface of an external component that the library creates by its programmatic
 * identifier and calls by method name (late bound), such as the optional error-handling
 * component "VorlaneErrorHandler.ErrorHandler".
 *
 * A component is a shared library registered in the per-user settings store:
 *
 *   [HKEY_CURRENT_USER\Software\Classes\VorlaneErrorHandler.ErrorHandler]
 *   Library = "/path/to/libmyhandler.so"
 *
 * The library is loaded when the component is created and unloaded when it is released. It
 * exports one function, vl_component_call, which the library calls for every method call:
 * `progid` is the identifier it was created by, `method` the method's name, and the arguments
 * come in the order of the method's declaration. Texts are UTF-8, with their length given
 * (they may hold NUL bytes) and a NUL after them. Everything the arguments point to is valid
 * only during the call. A result of 0 means the call completed; any other result means the
 * method raised an error, and the number is taken as its error number.
 *
 * RaiseError of the error-handling component receives eight arguments: the host process's
 * executable (TEXT), the library's application object (APP), the error number (LONG), its
 * description (TEXT), the procedure's name (TEXT), the line number (LONG), the object-kind
 * word (TEXT) and the object's name (TEXT).
 */
#ifndef VORLANE_COMPONENT_H
#define VORLANE_COMPONENT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VL_COMPONENT_ENTRY "vl_component_call"

typedef enum vl_component_arg_type {
  VL_ARG_EMPTY = 0,
  VL_ARG_LONG = 1, /* signed 32-bit number in long_value */
  VL_ARG_TEXT = 2, /* text and text_length */
  VL_ARG_APP = 3   /* the library's application object in app */
} vl_component_arg_type;

/* The library's application object: its own file and version. */
typedef struct vl_component_app {
  const char* exe_name; /* the library's file name without extension */
  const char* path;     /* the folder that holds the library file */
  int32_t major, minor, revision;
} vl_component_app;

typedef struct vl_component_arg {
  int32_t type; /* a vl_component_arg_type */
  int32_t long_value;
  const char* text;
  size_t text_length;
  const vl_component_app* app;
} vl_component_arg;

typedef int (*vl_component_call_fn)(const char* progid, const char* method, int argc,
                                    const vl_component_arg* argv);

/* What a component library exports (declared here so that its definition is checked). */
int vl_component_call(const char* progid, const char* method, int argc,
                      const vl_component_arg* argv);

#ifdef __cplusplus
}
#endif

#endif /* VORLANE_COMPONENT_H */
