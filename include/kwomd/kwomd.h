/* KWOMD, the menu module of the Sistema de Inventarios: its three entry points.
 *
 * KWOMD_INIT   once at start-up: hands the error handler and the INI object (either may
 *              be null) to the application's data-file managers and initialises the
 *              sibling modules.
 * KWOMD_TREEAPP shows the menu on the calling thread and returns when it closes.
 * KWOMD_KILL   once at shut-down: shuts the sibling modules down.
 */
#ifndef KWOMD_KWOMD_H
#define KWOMD_KWOMD_H

/* The library exports the entry points (it is built with KWOMD_BUILDING); its users
 * import them. Every other symbol of the library is hidden. */
#if defined(_WIN32)
#if defined(KWOMD_BUILDING)
#define KWOMD_API __declspec(dllexport)
#else
#define KWOMD_API __declspec(dllimport)
#endif
#else
#define KWOMD_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
namespace kw {
class ErrorClass;
class INIClass;
}  // namespace kw
typedef kw::ErrorClass KWOMD_ErrorClass;
typedef kw::INIClass KWOMD_INIClass;
extern "C" {
#else
typedef struct KWOMD_ErrorClass KWOMD_ErrorClass;
typedef struct KWOMD_INIClass KWOMD_INIClass;
#endif

KWOMD_API void KWOMD_INIT(KWOMD_ErrorClass* errors, KWOMD_INIClass* ini);
KWOMD_API void KWOMD_TREEAPP(void);
KWOMD_API void KWOMD_KILL(void);

#ifdef __cplusplus
}
#endif

#endif
