// A fresh headless host, fresh library state and one silent vlMsgInput for every test of the
// box: what a program sees the first time it shows a box.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/headless/headless_host.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"
#include "vorlane/msg_input.h"

class BoxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vl::host::set_host(std::make_unique<vl::host::HeadlessHost>());
    h = vl::host::headless();
    vl::box_state() = vl::BoxLibraryState{};
    vl::SetSilentError(false);
    ctl = std::make_unique<vorlane::vlMsgInput>();
    ctl->SetPlaySound(false);
  }
  void TearDown() override {
    ctl.reset();
    vl::host::set_host(nullptr);
  }
  vl::host::HeadlessHost* h = nullptr;
  std::unique_ptr<vorlane::vlMsgInput> ctl;
};
