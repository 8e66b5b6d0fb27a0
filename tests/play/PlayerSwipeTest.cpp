#include <gtest/gtest.h>

#include <vector>

#include "play/PlayerSwipe.h"

namespace {

struct Move {
  CGPoint point;
  double volume;
  double progress;
};

// Runs the moves of one touch; the kind it ended as.
PlayerSwipe::Kind run(const std::vector<Move>& moves) {
  PlayerSwipe swipe;
  swipe.begin();
  for (const auto& move : moves) {
    const auto step = swipe.move(move.point);
    EXPECT_DOUBLE_EQ(step.volumeChange, move.volume) << move.point.x << "," << move.point.y;
    EXPECT_DOUBLE_EQ(step.progressChange, move.progress) << move.point.x << "," << move.point.y;
  }
  return swipe.end();
}

TEST(PlayerSwipeTest, TheFirstRealMoveDecidesTheKindAndEachMoveStepsByItsRule) {
  // The first move only sets the start; vertical is volume, one step a move whatever its length.
  EXPECT_EQ(run({{{100, 100}, 0, 0}, {{100, 400}, -0.02, 0}, {{100, 399}, 0.02, 0}, {{100, 399}, 0, 0},
                 {{150, 399}, 0.02, 0}}),
            PlayerSwipe::Kind::Volume);
  // Sideways is position: its length times 0.00005, and a later more-vertical move changes nothing.
  EXPECT_EQ(run({{{100, 100}, 0, 0}, {{300, 150}, 0, 0.01}, {{200, 140}, 0, -0.005}, {{201, 300}, 0, 0}}),
            PlayerSwipe::Kind::Position);
  // A diagonal at exactly 45 degrees counts as vertical.
  EXPECT_EQ(run({{{100, 100}, 0, 0}, {{110, 90}, 0.02, 0}}), PlayerSwipe::Kind::Volume);
  // A touch that never moved is a tap.
  EXPECT_EQ(run({{{100, 100}, 0, 0}}), PlayerSwipe::Kind::None);
}

}  // namespace
