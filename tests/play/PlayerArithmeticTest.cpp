#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "play/PlayerSeek.h"
#include "play/PlayerTimeText.h"

namespace {

TEST(PlayerTimeTextTest, BelowAnHourMinutesAndSecondsFromAnHourOnTheTwelveHourClock) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},        {59, "00:59"},       {59.9, "00:59"},     {3599, "59:59"},
      {3600, "1:00:00"},   {36000, "10:00:00"}, {43200, "12:00:00"}, {46800, "1:00:00"},
      {-1, "59:59"},       {std::nan(""), "00:00"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(PlayerTimeText::text(seconds), text) << seconds;
  }
}

TEST(PlayerSeekTest, TheTargetIsTheSlidersWholeSecondAndNeverInTheItemsLastSecond) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double movieLength;
    float slider;
    double itemTime;
    std::optional<int64_t> target;
  } cases[] = {
      {2700, 0.5f, 2700, 1350},          // the middle of a 45-minute item
      {2700, 1.0f, 2700, 2698},          // the very end goes 2 s before it
      {2700.5, 0.9999f, 2700.5, 2698},   // within the last second likewise
      {100, 0.985f, 100, 98},            // exactly 2 s before the end stays
      {100, 0.0f, 100, 0},               // the start
      {1.5, 1.0f, 1.5, 0},               // an item shorter than 2 s seeks to its start
      {120, 0.5f, std::nan(""), std::nullopt},  // a length that is no number seeks nowhere
      {120, 0.5f, inf, std::nullopt},
      {120, 0.5f, 0, std::nullopt},             // nor does a length of 0
      {120, 0.5f, -5, std::nullopt},
  };
  for (const auto& [movieLength, slider, itemTime, target] : cases) {
    EXPECT_EQ(PlayerSeek::target(movieLength, slider, itemTime), target) << movieLength << " x " << slider;
  }
}

}  // namespace
