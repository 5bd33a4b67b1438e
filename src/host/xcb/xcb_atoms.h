// The X atoms the XCB back end uses, interned together in one round trip at start.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>

namespace vl::host {

enum class Atom : std::size_t {
  WM_PROTOCOLS,
  WM_DELETE_WINDOW,
  UTF8_STRING,
  NET_WM_NAME,
  NET_WM_WINDOW_TYPE,
  NET_WM_WINDOW_TYPE_DIALOG,
  NET_WM_STATE,
  NET_WM_STATE_MODAL,
  MOTIF_WM_HINTS,
  NET_WM_ICON,
  NET_WM_PID,
  NET_FRAME_EXTENTS,
  NET_REQUEST_FRAME_EXTENTS,
  NET_ACTIVE_WINDOW,
  NET_SUPPORTING_WM_CHECK,
  NET_CLIENT_LIST,
  NET_WORKAREA,
  CLIPBOARD,
  TARGETS,
  TEXT,
  VL_SELECTION,
  Count
};

inline constexpr std::array<const char*, std::size_t(Atom::Count)> kAtomNames = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "UTF8_STRING",
    "_NET_WM_NAME",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MODAL",
    "_MOTIF_WM_HINTS",
    "_NET_WM_ICON",
    "_NET_WM_PID",
    "_NET_FRAME_EXTENTS",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_ACTIVE_WINDOW",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_CLIENT_LIST",
    "_NET_WORKAREA",
    "CLIPBOARD",
    "TARGETS",
    "TEXT",
    "VL_SELECTION",
};

class Atoms {
 public:
  // Sends every intern request before reading the first answer: one round trip for all.
  void intern(xcb_connection_t* c);
  xcb_atom_t operator[](Atom a) const { return m_atoms[std::size_t(a)]; }

 private:
  std::array<xcb_atom_t, std::size_t(Atom::Count)> m_atoms{};
};

}  // namespace vl::host
