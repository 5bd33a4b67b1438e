/* The library's entry points for the control framework: registration, class factories and
 * the unload question. Results are HRESULT-like numbers: 0 (S_OK) for success, 1 (S_FALSE)
 * for "no", negative numbers for failures.
 *
 * Registration data. DllRegisterServer writes one key per public class into the per-user
 * settings store, DllUnregisterServer removes exactly these keys (with anything below them):
 *
 *   [HKEY_CURRENT_USER\Software\Classes\Vorlane.vlMsgInput]
 *   Class = "vlMsgInput"
 *   Kind = "Control"              ; "Control", "GlobalClass" (SpEv, Error) or "PropertyPage"
 * (Syntax) Server = "/path/of/the/module/holding/the/library" Version = "2.8"
 *
 * and likewise Vorlane.SpEv, Vorlane.Error and Vorlane.Syntax. (The value name "Library" is
 * left to external components: the library's own classes are created in process.)
 */
#ifndef VORLANE_ENTRY_POINTS_H
#define VORLANE_ENTRY_POINTS_H

#ifdef __cplusplus
extern "C" {
#endif

#define VL_S_OK 0
#define VL_S_FALSE 1
#define VL_E_POINTER ((int)0x80004003u)
#define VL_E_FAIL ((int)0x80004005u)
#define VL_CLASS_E_CLASSNOTAVAILABLE ((int)0x80040111u)
#define VL_SELFREG_E_CLASS ((int)0x80040201u)

/* A class factory handed out by DllGetClassObject; opaque. It counts as a live object of the
 * library until it is released. */
typedef struct vl_class_factory vl_class_factory;

/* Writes the registration data; VL_SELFREG_E_CLASS when the settings store cannot be written
 * (a settings file that cannot be parsed is never overwritten). */
int DllRegisterServer(void);
/* Removes the registration data; S_OK also when nothing was registered. */
int DllUnregisterServer(void);
/* The factory of a class by its name ("vlMsgInput" or "Vorlane.vlMsgInput", any case). The
 * four registered classes always have one; their objects are the library's vlMsgInput
 * control (vorlane::vlMsgInput), vorlane::SpEv, vorlane::Error and the property page Syntax.
 * S_OK with *factory set; VL_CLASS_E_CLASSNOTAVAILABLE (and *factory = NULL) when no factory
 * for that class is registered in this process; VL_E_POINTER when factory is NULL. */
int DllGetClassObject(const char* class_name, vl_class_factory** factory);
/* S_OK when no object of the library is alive (factories held, controls, property pages,
 * objects made by a factory) and no lock is held, S_FALSE otherwise. */
int DllCanUnloadNow(void);
/* Takes (lock non-zero) or gives back (lock 0) a lock on the library, as a holder that keeps
 * a factory for later does: DllCanUnloadNow answers S_FALSE while a lock is held. VL_E_POINTER
 * for a NULL factory; VL_E_FAIL for an unlock with no lock held. */
int vl_class_factory_lock_server(vl_class_factory* factory, int lock);

/* The class name a factory serves (as registered). */
const char* vl_class_factory_name(const vl_class_factory* factory);
/* Releases a factory from DllGetClassObject; NULL is ignored. */
void vl_class_factory_release(vl_class_factory* factory);

#ifdef __cplusplus
}
#endif

#endif /* VORLANE_ENTRY_POINTS_H */
