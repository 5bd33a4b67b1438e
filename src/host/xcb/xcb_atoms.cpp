// Interning the back end's atoms.
#include "host/xcb/xcb_atoms.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vl::host {

void Atoms::intern(xcb_connection_t* c) {
  std::array<xcb_intern_atom_cookie_t, std::size_t(Atom::Count)> cookies;
  for (std::size_t i = 0; i < cookies.size(); ++i)
    cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookies[i], nullptr);
    // The request creates missing atoms, so XCB_ATOM_NONE here means the request failed, not that
    // the name was unknown. The caller owns each reply, and free accepts a null one.
    m_atoms[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
  }
}

}  // namespace vl::host
