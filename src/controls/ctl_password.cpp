// ctlPassword: a text field whose inner text box hides what it holds.
#include "controls/ctl_password.h"

namespace vl {

ctlPassword::ctlPassword() { Text1.PasswordChar = kPasswordBullet; }

}  // namespace vl
