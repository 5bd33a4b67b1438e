// The caller's environment, and whether the process runs in a secure-execution context (a
// setuid or setgid program, or one with file capabilities: the kernel sets AT_SECURE). There
// the caller chose the environment but not the program's rights, so the library reads none of
// its variables, takes no settings from the caller's home and opens its log without
// following links.
#pragma once

namespace vl::host {

// True in a secure-execution context (or while a test simulates one).
bool secure_execution();

// The variable's value, as getenv gives it; nullptr when unset and always in a
// secure-execution context (secure_getenv).
const char* caller_env(const char* name);

// Makes the library behave as in a secure-execution context, for tests of what such a program
// does; false returns to the process's own state.
void simulate_secure_execution(bool on);

}  // namespace vl::host
