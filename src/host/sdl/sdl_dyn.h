// SDL2 loaded at run time: the library does not link libSDL2, so a process that shows its
// boxes on the X server directly (the XCB back end) never loads SDL and the 57 libraries it
// pulls in. Every file of the SDL back end includes this header instead of <SDL.h>: the SDL
// calls it makes go through the table below, filled from libSDL2 on first use (the program's
// own copy when it links SDL itself). A call that is missing from the table shows at link
// time, as an undefined SDL symbol.
#pragma once

#include <SDL.h>

// For the static analyzer SDL maps SDL_free to the C library's free; the library calls SDL's
// own, through the table.
#if defined(__clang_analyzer__)
#undef SDL_free
#endif

#define VL_SDL_FUNCTIONS(X)         \
  X(SDL_AudioInit)                  \
  X(SDL_AudioQuit)                  \
  X(SDL_AudioStreamAvailable)       \
  X(SDL_AudioStreamFlush)           \
  X(SDL_AudioStreamGet)             \
  X(SDL_AudioStreamPut)             \
  X(SDL_ClearQueuedAudio)           \
  X(SDL_CloseAudioDevice)           \
  X(SDL_CreateRGBSurfaceWithFormat) \
  X(SDL_CreateRenderer)             \
  X(SDL_CreateTexture)              \
  X(SDL_CreateWindow)               \
  X(SDL_Delay)                      \
  X(SDL_DestroyRenderer)            \
  X(SDL_DestroyTexture)             \
  X(SDL_DestroyWindow)              \
  X(SDL_EventState)                 \
  X(SDL_FilterEvents)               \
  X(SDL_FreeAudioStream)            \
  X(SDL_FreeSurface)                \
  X(SDL_FreeWAV)                    \
  X(SDL_GetClipboardText)           \
  X(SDL_GetCurrentVideoDriver)      \
  X(SDL_GetDesktopDisplayMode)      \
  X(SDL_GetDisplayBounds)           \
  X(SDL_GetError)                   \
  X(SDL_GetEventFilter)             \
  X(SDL_GetGlobalMouseState)        \
  X(SDL_GetHint)                    \
  X(SDL_GetNumVideoDisplays)        \
  X(SDL_GetQueuedAudioSize)         \
  X(SDL_GetRenderer)                \
  X(SDL_GetTicks64)                 \
  X(SDL_GetWindowBordersSize)       \
  X(SDL_GetWindowID)                \
  X(SDL_GetWindowPosition)          \
  X(SDL_GetWindowSize)              \
  X(SDL_GetWindowSurface)           \
  X(SDL_InitSubSystem)              \
  X(SDL_IsTextInputActive)          \
  X(SDL_LoadWAV_RW)                 \
  X(SDL_LockSurface)                \
  X(SDL_MapRGB)                     \
  X(SDL_NewAudioStream)             \
  X(SDL_OpenAudioDevice)            \
  X(SDL_PauseAudioDevice)           \
  X(SDL_PumpEvents)                 \
  X(SDL_QueueAudio)                 \
  X(SDL_QuitSubSystem)              \
  X(SDL_RWFromConstMem)             \
  X(SDL_RaiseWindow)                \
  X(SDL_RenderCopy)                 \
  X(SDL_RenderPresent)              \
  X(SDL_RenderSetViewport)          \
  X(SDL_SetClipboardText)           \
  X(SDL_SetEventFilter)             \
  X(SDL_SetHint)                    \
  X(SDL_SetHintWithPriority)        \
  X(SDL_SetTextInputRect)           \
  X(SDL_SetWindowIcon)              \
  X(SDL_SetWindowInputFocus)        \
  X(SDL_SetWindowModalFor)          \
  X(SDL_SetWindowPosition)          \
  X(SDL_SetWindowSize)              \
  X(SDL_SetWindowTitle)             \
  X(SDL_ShowWindow)                 \
  X(SDL_StartTextInput)             \
  X(SDL_StopTextInput)              \
  X(SDL_UnlockSurface)              \
  X(SDL_UpdateTexture)              \
  X(SDL_UpdateWindowSurfaceRects)   \
  X(SDL_WaitEventTimeout)           \
  X(SDL_WasInit)                    \
  X(SDL_free)

namespace vl::host {

struct SdlApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a function's name, not an expression
#define VL_SDL_MEMBER(name) decltype(&::name) name = nullptr;
  VL_SDL_FUNCTIONS(VL_SDL_MEMBER)
#undef VL_SDL_MEMBER
  // Declared by <SDL_syswm.h>, which brings the X11 headers' macros: only the file that asks
  // for the native window includes it (before this header).
  SDL_bool(SDLCALL* SDL_GetWindowWMInfo)(SDL_Window*, struct SDL_SysWMinfo*) = nullptr;
  // The primary selection, from SDL 2.26 on: nullptr in an older SDL.
  int(SDLCALL* SetPrimarySelectionText)(const char*) = nullptr;
  char*(SDLCALL* GetPrimarySelectionText)() = nullptr;
  // A window's size in pixels where they differ from its coordinates, from SDL 2.26 on.
  void(SDLCALL* GetWindowSizeInPixels)(SDL_Window*, int*, int*) = nullptr;
  bool loaded = false;
};

// Loads libSDL2 on the first call (thread-safe); when it cannot be loaded, or lacks a call,
// `loaded` is false and no pointer may be used.
const SdlApi& sdl_api();
// Whether libSDL2 can be used, loading it when needed.
inline bool sdl_available() { return sdl_api().loaded; }
// Whether the process has libSDL2 loaded already (a program linked with it), without loading it.
bool sdl_loaded_already();

}  // namespace vl::host

// The loader itself names the real functions.
#ifndef VL_SDL_NO_REDIRECT
#define SDL_AudioInit (::vl::host::sdl_api().SDL_AudioInit)
#define SDL_AudioQuit (::vl::host::sdl_api().SDL_AudioQuit)
#define SDL_AudioStreamAvailable (::vl::host::sdl_api().SDL_AudioStreamAvailable)
#define SDL_AudioStreamFlush (::vl::host::sdl_api().SDL_AudioStreamFlush)
#define SDL_AudioStreamGet (::vl::host::sdl_api().SDL_AudioStreamGet)
#define SDL_AudioStreamPut (::vl::host::sdl_api().SDL_AudioStreamPut)
#define SDL_ClearQueuedAudio (::vl::host::sdl_api().SDL_ClearQueuedAudio)
#define SDL_CloseAudioDevice (::vl::host::sdl_api().SDL_CloseAudioDevice)
#define SDL_CreateRGBSurfaceWithFormat (::vl::host::sdl_api().SDL_CreateRGBSurfaceWithFormat)
#define SDL_CreateRenderer (::vl::host::sdl_api().SDL_CreateRenderer)
#define SDL_CreateTexture (::vl::host::sdl_api().SDL_CreateTexture)
#define SDL_CreateWindow (::vl::host::sdl_api().SDL_CreateWindow)
#define SDL_Delay (::vl::host::sdl_api().SDL_Delay)
#define SDL_DestroyRenderer (::vl::host::sdl_api().SDL_DestroyRenderer)
#define SDL_DestroyTexture (::vl::host::sdl_api().SDL_DestroyTexture)
#define SDL_DestroyWindow (::vl::host::sdl_api().SDL_DestroyWindow)
#define SDL_EventState (::vl::host::sdl_api().SDL_EventState)
#define SDL_FilterEvents (::vl::host::sdl_api().SDL_FilterEvents)
#define SDL_FreeAudioStream (::vl::host::sdl_api().SDL_FreeAudioStream)
#define SDL_FreeSurface (::vl::host::sdl_api().SDL_FreeSurface)
#define SDL_FreeWAV (::vl::host::sdl_api().SDL_FreeWAV)
#define SDL_GetClipboardText (::vl::host::sdl_api().SDL_GetClipboardText)
#define SDL_GetCurrentVideoDriver (::vl::host::sdl_api().SDL_GetCurrentVideoDriver)
#define SDL_GetDesktopDisplayMode (::vl::host::sdl_api().SDL_GetDesktopDisplayMode)
#define SDL_GetDisplayBounds (::vl::host::sdl_api().SDL_GetDisplayBounds)
#define SDL_GetError (::vl::host::sdl_api().SDL_GetError)
#define SDL_GetEventFilter (::vl::host::sdl_api().SDL_GetEventFilter)
#define SDL_GetGlobalMouseState (::vl::host::sdl_api().SDL_GetGlobalMouseState)
#define SDL_GetHint (::vl::host::sdl_api().SDL_GetHint)
#define SDL_GetNumVideoDisplays (::vl::host::sdl_api().SDL_GetNumVideoDisplays)
#define SDL_GetQueuedAudioSize (::vl::host::sdl_api().SDL_GetQueuedAudioSize)
#define SDL_GetRenderer (::vl::host::sdl_api().SDL_GetRenderer)
#define SDL_GetTicks64 (::vl::host::sdl_api().SDL_GetTicks64)
#define SDL_GetWindowBordersSize (::vl::host::sdl_api().SDL_GetWindowBordersSize)
#define SDL_GetWindowID (::vl::host::sdl_api().SDL_GetWindowID)
#define SDL_GetWindowPosition (::vl::host::sdl_api().SDL_GetWindowPosition)
#define SDL_GetWindowWMInfo (::vl::host::sdl_api().SDL_GetWindowWMInfo)
#define SDL_GetWindowSize (::vl::host::sdl_api().SDL_GetWindowSize)
#define SDL_GetWindowSurface (::vl::host::sdl_api().SDL_GetWindowSurface)
#define SDL_InitSubSystem (::vl::host::sdl_api().SDL_InitSubSystem)
#define SDL_IsTextInputActive (::vl::host::sdl_api().SDL_IsTextInputActive)
#define SDL_LoadWAV_RW (::vl::host::sdl_api().SDL_LoadWAV_RW)
#define SDL_LockSurface (::vl::host::sdl_api().SDL_LockSurface)
#define SDL_MapRGB (::vl::host::sdl_api().SDL_MapRGB)
#define SDL_NewAudioStream (::vl::host::sdl_api().SDL_NewAudioStream)
#define SDL_OpenAudioDevice (::vl::host::sdl_api().SDL_OpenAudioDevice)
#define SDL_PauseAudioDevice (::vl::host::sdl_api().SDL_PauseAudioDevice)
#define SDL_PumpEvents (::vl::host::sdl_api().SDL_PumpEvents)
#define SDL_QueueAudio (::vl::host::sdl_api().SDL_QueueAudio)
#define SDL_QuitSubSystem (::vl::host::sdl_api().SDL_QuitSubSystem)
#define SDL_RWFromConstMem (::vl::host::sdl_api().SDL_RWFromConstMem)
#define SDL_RaiseWindow (::vl::host::sdl_api().SDL_RaiseWindow)
#define SDL_RenderCopy (::vl::host::sdl_api().SDL_RenderCopy)
#define SDL_RenderPresent (::vl::host::sdl_api().SDL_RenderPresent)
#define SDL_RenderSetViewport (::vl::host::sdl_api().SDL_RenderSetViewport)
#define SDL_SetClipboardText (::vl::host::sdl_api().SDL_SetClipboardText)
#define SDL_SetEventFilter (::vl::host::sdl_api().SDL_SetEventFilter)
#define SDL_SetHint (::vl::host::sdl_api().SDL_SetHint)
#define SDL_SetHintWithPriority (::vl::host::sdl_api().SDL_SetHintWithPriority)
#define SDL_SetTextInputRect (::vl::host::sdl_api().SDL_SetTextInputRect)
#define SDL_SetWindowIcon (::vl::host::sdl_api().SDL_SetWindowIcon)
#define SDL_SetWindowInputFocus (::vl::host::sdl_api().SDL_SetWindowInputFocus)
#define SDL_SetWindowModalFor (::vl::host::sdl_api().SDL_SetWindowModalFor)
#define SDL_SetWindowPosition (::vl::host::sdl_api().SDL_SetWindowPosition)
#define SDL_SetWindowSize (::vl::host::sdl_api().SDL_SetWindowSize)
#define SDL_SetWindowTitle (::vl::host::sdl_api().SDL_SetWindowTitle)
#define SDL_ShowWindow (::vl::host::sdl_api().SDL_ShowWindow)
#define SDL_StartTextInput (::vl::host::sdl_api().SDL_StartTextInput)
#define SDL_StopTextInput (::vl::host::sdl_api().SDL_StopTextInput)
#define SDL_UnlockSurface (::vl::host::sdl_api().SDL_UnlockSurface)
#define SDL_UpdateTexture (::vl::host::sdl_api().SDL_UpdateTexture)
#define SDL_UpdateWindowSurfaceRects (::vl::host::sdl_api().SDL_UpdateWindowSurfaceRects)
#define SDL_WaitEventTimeout (::vl::host::sdl_api().SDL_WaitEventTimeout)
#define SDL_WasInit (::vl::host::sdl_api().SDL_WasInit)
#define SDL_free (::vl::host::sdl_api().SDL_free)
#endif
