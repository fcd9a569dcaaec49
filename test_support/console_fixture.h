// The fixture of the console and line-editor tests: a PC booted on the scripted keyboard, its
// console at hand.
#pragma once

#include <gtest/gtest.h>

#include "pc/console.h"
#include "pc/machine.h"
#include "test_support/scripted_backend.h"

namespace test_support {

class ConsoleFixture : public ::testing::Test {
 protected:
  ScriptedBackend keys;
  pc::Machine& pc = pc::boot(keys);
  pc::Console& console = pc.console();
};

}  // namespace test_support
