/*
 * Checks TextPrefix::of, which keeps the start of a text that a given number of lines would lay
 * out plus one character more, and TextPrefix::linesFitting, which counts the whole lines of a
 * given height that fit in a box. Both tests run a table of cases, and each case's label or height
 * goes into its failure message.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/TextPrefix.h"

namespace {

TEST(TextPrefixTest, KeepsTheLinesShownAndOneCharacterMore) {
  // Three lines' worth of one-byte characters, so the one- and two-line cases are cut by width and
  // not at a break.
  const std::string wide(TextPrefix::kMaxCharactersPerLine * 3, 'a');
  const std::string chinese = [] {
    std::string text;
    // Each "中" is three bytes in UTF-8, so a one-line prefix of k+1 characters is 3*(k+1) bytes.
    for (size_t at = 0; at < TextPrefix::kMaxCharactersPerLine * 2; ++at) text += "中";
    return text;
  }();
  const struct {
    const char* label;
    std::string text;
    size_t lines;
    std::string expected;
  } cases[] = {
      {"short text whole", "ab\ncd", 1, "ab\nc"},
      {"as many breaks as lines", "a\nb\nc", 2, "a\nb\nc"},
      {"cut after the last line's break", "a\nb\nc\nd", 2, "a\nb\nc"},
      {"a text ending in its break", "a\n", 1, "a\n"},
      {"empty", "", 3, ""},
      {"one line's characters", wide, 1, wide.substr(0, TextPrefix::kMaxCharactersPerLine + 1)},
      {"two lines' characters", wide, 2, wide.substr(0, 2 * TextPrefix::kMaxCharactersPerLine + 1)},
      {"characters, not bytes", chinese, 1, chinese.substr(0, 3 * (TextPrefix::kMaxCharactersPerLine + 1))},
      {"a malformed byte is a character", std::string(1, '\xFF') + "\nb\nc", 1, std::string(1, '\xFF') + "\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextPrefix::of(c.text, c.lines), c.expected) << c.label;
  const std::string many(TextPrefix::kMaxLines * TextPrefix::kMaxCharactersPerLine * 2, 'a');
  EXPECT_EQ(TextPrefix::of(many, 0).size(), TextPrefix::kMaxLines * TextPrefix::kMaxCharactersPerLine + 1)
      << "no line limit lays out kMaxLines";
}

// Zero or negative heights and a zero line height give 0; a box shorter than one line still shows
// one; 29.9 over 10 gives 2 because only whole lines count; 1e300 gives 1000000000.
TEST(TextPrefixTest, ABoxShowsTheLinesThatFitWholeAndAtLeastOne) {
  const struct {
    CGFloat height;
    CGFloat line;
    size_t expected;
  } cases[] = {{0, 10, 0}, {-5, 10, 0}, {30, 0, 0}, {5, 10, 1}, {30, 10, 3}, {29.9, 10, 2}, {1e300, 10, 1000000000}};
  for (const auto& c : cases) EXPECT_EQ(TextPrefix::linesFitting(c.height, c.line), c.expected) << c.height;
}

}  // namespace
