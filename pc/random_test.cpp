// Random numbers: the range, random(0), and seeding from the time of day.
#include <gtest/gtest.h>

#include <algorithm>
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

// Every value of 0..n-1 comes up and none outside it, for the ranges the game draws from: the
// three candidates, the seven slots, and every record of a full word file.
TEST(RandomTest, DrawsReachTheWholeRangeAndNothingElse) {
  ScriptedBackend keys;
  Machine& pc = boot(keys);
  for (int n : {-3, 0, 1}) EXPECT_EQ(pc.random(n), 0) << n;
  for (int n : {3, 7, 4001}) {
    std::vector<int> seen(static_cast<std::size_t>(n));
    for (int value : draws(pc, n, n * 40)) {
      ASSERT_GE(value, 0) << n;
      ASSERT_LT(value, n) << n;
      ++seen[static_cast<std::size_t>(value)];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << n;
  }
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
