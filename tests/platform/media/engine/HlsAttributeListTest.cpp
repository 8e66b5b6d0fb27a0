/*
 * Checks how HlsAttributeList splits an HLS attribute list into named values and reads them back.
 * Values may be plain or quoted, and a quoted value keeps its commas and equals signs. Blanks
 * around names and values are dropped, and names must match exactly, including case. Malformed
 * pieces are skipped, and the first value given for a name wins. decimalInteger reads a value's
 * leading digits and saturates on overflow.
 */
#include "platform/media/engine/HlsAttributeList.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(HlsAttributeListTest, ValuesArePlainOrQuotedAndAQuotedOneMayHoldCommas) {
  const HlsAttributeList list(
      "TYPE=AUDIO,GROUP-ID=\"aac, stereo\", NAME = \"English\" ,DEFAULT=YES,URI=\"a/b.m3u8?x=1,y=2\"");
  EXPECT_EQ(list.value("TYPE"), "AUDIO");
  EXPECT_EQ(list.value("GROUP-ID"), "aac, stereo");
  EXPECT_EQ(list.value("NAME"), "English");
  EXPECT_EQ(list.value("DEFAULT"), "YES");
  EXPECT_EQ(list.value("URI"), "a/b.m3u8?x=1,y=2");
  EXPECT_EQ(list.value("LANGUAGE"), std::nullopt);
  // Lookup is case-sensitive, so "type" does not find TYPE.
  EXPECT_EQ(list.value("type"), std::nullopt) << "names are matched exactly";
}

TEST(HlsAttributeListTest, MalformedPiecesAreSkippedAndTheFirstOfANameCounts) {
  struct Case {
    const char* text;
    std::optional<std::string> a;
    std::optional<std::string> b;
  };
  // "=x" has no name and is skipped. An unclosed quote runs to the end of the text. Text after a
  // closing quote, such as "junk", is dropped up to the next comma. "B=" is present with an empty
  // value, which differs from a missing name.
  const std::vector<Case> cases = {
      {"", std::nullopt, std::nullopt},
      {",,A=1,,", "1", std::nullopt},
      {"NOEQUALS,A=1,B", "1", std::nullopt},
      {"A=1,A=2,B=", "1", ""},
      {"=x,A=\"unclosed, to the end", "unclosed, to the end", std::nullopt},
      {"A=\"q\"junk,B=2", "q", "2"},
      {"A=x=y,B=\"\"", "x=y", ""},
  };
  for (const auto& c : cases) {
    const HlsAttributeList list(c.text);
    EXPECT_EQ(list.value("A"), c.a) << c.text;
    EXPECT_EQ(list.value("B"), c.b) << c.text;
  }
}

TEST(HlsAttributeListTest, ADecimalIntegerIsTheValuesLeadingDigits) {
  const HlsAttributeList list(
      "BANDWIDTH=800000,AVERAGE-BANDWIDTH=9000000,WIDE=99999999999999999999999,TAIL=42kbps,WORD=high,"
      "ZEROS=0000000000000000000000007,EMPTY=");
  EXPECT_EQ(list.decimalInteger("BANDWIDTH"), 800000u);
  // Twenty-three nines exceed 64 bits, so the result clamps to ULLONG_MAX instead of wrapping.
  EXPECT_EQ(list.decimalInteger("WIDE"), ULLONG_MAX);
  EXPECT_EQ(list.decimalInteger("TAIL"), 42u);
  // Leading zeros add no magnitude, so this long run still reads as 7 without clamping.
  EXPECT_EQ(list.decimalInteger("ZEROS"), 7u);
  EXPECT_EQ(list.decimalInteger("WORD"), std::nullopt);
  EXPECT_EQ(list.decimalInteger("EMPTY"), std::nullopt);
  EXPECT_EQ(list.decimalInteger("MISSING"), std::nullopt);
}

TEST(HlsAttributeListTest, AnyLengthOfBlanksIsReadWithoutRunningOutOfStack) {
  const std::string blanks(300'000, ' ');
  // Blanks between pieces and around a value are skipped, but inside quotes all 300,000 are kept.
  const HlsAttributeList list("RESOLUTION=1x1," + blanks + "BANDWIDTH=" + blanks + "5" + blanks + ",CODECS=\"" + blanks + "\"");
  EXPECT_EQ(list.decimalInteger("BANDWIDTH"), 5u);
  EXPECT_EQ(list.value("CODECS")->size(), blanks.size());
}

}  // namespace
