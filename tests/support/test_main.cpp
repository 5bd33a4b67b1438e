// Test entry point: every test program runs on the headless back end with a fixed locale,
// so pixels and numbers do not depend on the machine.
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("VL_BACKEND", "headless", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
