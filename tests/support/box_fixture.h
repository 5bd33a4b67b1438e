// A fresh headless host, fresh library state and one silent vlMsgInput for every test of the
// box: what a program sees the first time it shows a box.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/headless/headless_host.h"
#include "host/system/library_context.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"
#include "vorlane/msg_input.h"

class BoxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vl::library().reset();  // a fresh host, box state, silent flag, handlers and registries
    h = vl::host::headless();
    ctl = std::make_unique<vorlane::vlMsgInput>();
    ctl->SetPlaySound(false);
  }
  void TearDown() override {
    ctl.reset();
    vl::library().reset();
  }
  vl::host::HeadlessHost* h = nullptr;
  std::unique_ptr<vorlane::vlMsgInput> ctl;
};
