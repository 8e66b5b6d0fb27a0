#include "download/RegularExpression.h"

#include <gtest/gtest.h>

#include <string>

#include "support/LogCapture.h"

namespace {

// Nested repetition that fails at the end backtracks exponentially: without a bound on its work
// this one match would outlive the process.
TEST(RegularExpressionTest, ARunawayMatchCountsAsNoneAndIsLogged) {
  LogCapture console;
  const RegularExpression runaway("^(a+)+b");
  const std::string text(64, 'a');
  EXPECT_FALSE(runaway.firstMatch(text));
  EXPECT_TRUE(runaway.allMatches(text).empty());
  EXPECT_EQ(runaway.replaceMatches(text, [](const RegularExpression::Match&) { return "x"; }), text);
  EXPECT_EQ(console.lines().size(), 3u);
  EXPECT_TRUE(console.contains("gave up on a text of 64 characters"));
  EXPECT_EQ(runaway.firstMatch("aab")->group(0), "aab");
}

}  // namespace
