// Random numbers: the range, random(0), an even spread, and seeding from the time of day.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pc/machine.h"
#include "test_support/scripted_backend.h"

namespace pc {
namespace {

using namespace test_support;

std::vector<int> draws(Machine& pc, int n, int count) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(pc.random(n));
  return out;
}

TEST(RandomTest, EvenlySpreadOverTheRange) {
  ScriptedBackend keys;
  Machine& pc = boot(keys);
  EXPECT_EQ(pc.random(0), 0);
  EXPECT_EQ(pc.random(1), 0);
  std::array<int, 5> counts{};
  for (int value : draws(pc, 5, 50000)) {
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 5);
    ++counts[value];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(RandomTest, SeededFromTheTimeOfDay) {
  ScriptedBackend keys;
  Machine& pc = boot(keys);
  keys.set_clock({21, 5, 9, 42});
  pc.randomize();
  const std::vector<int> first = draws(pc, 1000, 20);
  pc.randomize();
  EXPECT_EQ(draws(pc, 1000, 20), first);
  keys.set_clock({21, 5, 9, 43});
  pc.randomize();
  EXPECT_NE(draws(pc, 1000, 20), first);
}

}  // namespace
}  // namespace pc
