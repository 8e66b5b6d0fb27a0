#include "platform/net/RangeHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ByteRange = RangeHeader::ByteRange;
using Verdict = RangeHeader::Verdict;

// "bytes=0-0,2-2,4-4,..." with `count` ranges that neither overlap nor touch.
std::string separateRanges(size_t count) {
  std::string value = "bytes=";
  for (size_t i = 0; i < count; ++i) value += (i ? "," : "") + std::to_string(2 * i) + "-" + std::to_string(2 * i);
  return value;
}

struct Case {
  std::string value;
  uint64_t fileSize;
  Verdict verdict;
  std::vector<ByteRange> ranges;
};

TEST(RangeHeaderTest, ReadsEachFormAgainstTheFileSize) {
  const std::vector<ByteRange> eightRanges = {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}, {12, 12}, {14, 14}};
  const std::vector<Case> cases = {
      {"bytes=0-49", 100, Verdict::Partial, {{0, 49}}},
      {"bytes=50-", 100, Verdict::Partial, {{50, 99}}},
      {"bytes=99-99", 100, Verdict::Partial, {{99, 99}}},
      {"bytes=0-", 100, Verdict::Partial, {{0, 99}}},
      // The end is clamped to the file; so is a number past 64 bits.
      {"bytes=50-500", 100, Verdict::Partial, {{50, 99}}},
      {"bytes=0-99999999999999999999", 100, Verdict::Partial, {{0, 99}}},
      // Suffixes: the last N bytes, the whole file when N is larger.
      {"bytes=-10", 100, Verdict::Partial, {{90, 99}}},
      {"bytes=-100", 100, Verdict::Partial, {{0, 99}}},
      {"bytes=-200", 100, Verdict::Partial, {{0, 99}}},
      {"bytes=-99999999999999999999", 100, Verdict::Partial, {{0, 99}}},
      // Nothing to serve: a start at or past the end, an empty suffix, any range of an empty file.
      {"bytes=100-", 100, Verdict::Unsatisfiable, {}},
      {"bytes=200-300", 100, Verdict::Unsatisfiable, {}},
      {"bytes=99999999999999999999-", 100, Verdict::Unsatisfiable, {}},
      {"bytes=-0", 100, Verdict::Unsatisfiable, {}},
      {"bytes=0-", 0, Verdict::Unsatisfiable, {}},
      {"bytes=-5", 0, Verdict::Unsatisfiable, {}},
      {"bytes=200-,-0", 100, Verdict::Unsatisfiable, {}},
      // Several: unservable ones left out, the rest ascending, overlapping and touching ones merged.
      {"bytes=0-1,4-5", 100, Verdict::Partial, {{0, 1}, {4, 5}}},
      {"bytes=4-5, 0-1", 100, Verdict::Partial, {{0, 1}, {4, 5}}},
      {"bytes=0-1,200-300", 100, Verdict::Partial, {{0, 1}}},
      {"bytes=0-10,5-20,21-30,-5", 100, Verdict::Partial, {{0, 30}, {95, 99}}},
      {"bytes=0-99,0-99,0-99", 100, Verdict::Partial, {{0, 99}}},
      {separateRanges(RangeHeader::kMaxRanges), 100, Verdict::Partial, eightRanges},
      // The unit in any case, white space around the value and the list's commas, empty elements.
      {"BYTES=0-1", 100, Verdict::Partial, {{0, 1}}},
      {" bytes=0-1\t", 100, Verdict::Partial, {{0, 1}}},
      {"bytes=0-1 ,, 5-6,", 100, Verdict::Partial, {{0, 1}, {5, 6}}},
  };
  for (const Case& c : cases) {
    const RangeHeader header = RangeHeader::parse(c.value, c.fileSize);
    EXPECT_EQ(header.verdict(), c.verdict) << c.value << " of " << c.fileSize;
    EXPECT_EQ(header.ranges(), c.ranges) << c.value << " of " << c.fileSize;
  }
}

TEST(RangeHeaderTest, AMalformedOrOverlongHeaderIsIgnored) {
  for (const std::string& value : std::vector<std::string>{
           "", "bytes", "bytes=", "bytes=,", "bytes=-", "bytes=abc", "bytes=5-3", "bytes=1-2-3", "bytes=+1-2",
           "bytes=0x10-", "bytes=1 -2", "bytes = 0-1", "bytes=0-1;", "bytes=0-1,abc", "bytes=0-1,5-3", "items=0-1",
           "bytesx=0-1", separateRanges(RangeHeader::kMaxRanges + 1)}) {
    const RangeHeader header = RangeHeader::parse(value, 100);
    EXPECT_EQ(header.verdict(), Verdict::WholeFile) << value;
    EXPECT_TRUE(header.ranges().empty()) << value;
  }
}

}  // namespace
