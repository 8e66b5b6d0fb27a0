/*
 * Checks CommonFunction's helpers: the video key digest, size and duration texts, the age of a
 * local time text, bounded random numbers, reachability read from NetworkState, whole-number
 * detection, episode texts and folder creation under a documents base. Age tests swap in a
 * VirtualClock for their lifetime, and folder tests run inside a TempHome.
 */
#include "core/util/CommonFunction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSDate.h"
#include "platform/net/NetworkState.h"
#include "support/LogCapture.h"
#include "support/ProcessReset.h"
#include "support/ScopedTimeZone.h"
#include "support/TempHome.h"

namespace {

TEST(CommonFunctionTest, VideoKeyIsTheDigestOfTheJoinedTexts) {
  // MD5 of "123_abc_5".
  constexpr const char* kKey = "0081197da4fe7ea7a55162fad806b77e";
  EXPECT_EQ(CommonFunction::m3u8MD5("123", "abc", 5), kKey);
  // The key is the same whether the episode is a number or a text, so each part is joined as its
  // decimal text.
  EXPECT_EQ(CommonFunction::m3u8MD5("123", "abc", "5"), kKey);
  EXPECT_EQ(CommonFunction::m3u8MD5(123, "abc", uint64_t{5}), kKey);
}

TEST(CommonFunctionTest, SizeTextsChangeUnitAtTheirBoundaries) {
  struct KilobyteCase {
    int32_t kilobytes;
    const char* text;
  };
  // Each unit is 1024 of the one below and is shown with two decimals. The unit changes only once
  // the count reaches the next power of 1024, so 1,048,575 KB (1023.999 MB) prints as 1024.00MB,
  // and the largest int32 (2047.99 GB) prints as 2048.00GB.
  const std::vector<KilobyteCase> kilobyteCases = {
      {0, "0.00KB"},          {1023, "1023.00KB"},      {1024, "1.00MB"},
      {1536, "1.50MB"},       {1048575, "1024.00MB"},   {1048576, "1.00GB"},
      // Whole kilobytes only reach the GB text: 1,049,599 KB is 1024 MB and a bit.
      {1049599, "1.00GB"},    {std::numeric_limits<int32_t>::max(), "2048.00GB"},
  };
  for (const auto& test : kilobyteCases) {
    EXPECT_EQ(CommonFunction::formatFileKBSize(test.kilobytes), test.text) << test.kilobytes;
  }

  struct ByteCase {
    int64_t bytes;
    const char* text;
  };
  // 3,000,000,000 bytes over 1,073,741,824 is 2.794, which is shown as 2.79GB.
  const std::vector<ByteCase> byteCases = {
      {0, "0.00B"},
      {1023, "1023.00B"},
      {1024, "1.00KB"},
      {1048575, "1024.00KB"},
      {1048576, "1.00MB"},
      {1073741823, "1024.00MB"},
      {1073741824, "1.00GB"},
      {3000000000, "2.79GB"},
  };
  for (const auto& test : byteCases) {
    EXPECT_EQ(CommonFunction::formatFileSize(test.bytes), test.text) << test.bytes;
  }
}

TEST(CommonFunctionTest, DurationTextCountsWholeSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Fractions are dropped, not rounded: 59.9 gives 59 seconds and 3725.5 gives 3725, which is 62
  // minutes and 5 seconds. Minutes never roll into hours, and NaN counts as 0.
  const std::vector<Case> cases = {
      {0, "0秒"},          {59.9, "59秒"},
      {60, "1分0秒"},      {61, "1分1秒"},
      {3725.5, "62分5秒"}, {std::numeric_limits<double>::quiet_NaN(), "0秒"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(CommonFunction::intervalHuman(test.seconds), test.text) << test.seconds;
  }
}

class AgeTextTest : public ::testing::Test {
 protected:
  // Members are initialised before the constructor body runs, so previous_ holds the clock in use
  // before the virtual clock is installed. The destructor puts that clock back for later tests.
  AgeTextTest() : previous_(Clock::current()) { Clock::setCurrent(clock_); }
  ~AgeTextTest() override { Clock::setCurrent(previous_); }

  // Formats the virtual wall time minus the given seconds as a local time text, the form that
  // intervalSinceNow parses; a negative count gives a future time.
  std::string secondsAgo(double seconds) {
    return NSDate::localText(clock_->wallNow() - std::chrono::duration_cast<Clock::WallTime::duration>(
                                                     std::chrono::duration<double>(seconds)));
  }

  std::shared_ptr<VirtualClock> clock_ = std::make_shared<VirtualClock>();
  std::shared_ptr<Clock> previous_;
};

TEST_F(AgeTextTest, AgeTextUsesTheLargestWholeUnit) {
  struct Case {
    double secondsAgo;
    const char* text;
  };
  // Only whole units count: 5400 seconds is 1.5 hours and shows as 1 hour, and 86399 seconds is
  // still 23 hours. Anything under 60 seconds, and any future time, gives 刚刚.
  const std::vector<Case> cases = {
      {30, "刚刚"},        {59, "刚刚"},           {60, "1分钟前"},
      {3599, "59分钟前"},  {90 * 60, "1小时前"},   {86399, "23小时前"},
      {86400, "1天前"},    {3 * 86400 + 5, "3天前"}, {-3600, "刚刚"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(CommonFunction::intervalSinceNow(secondsAgo(test.secondsAgo)), test.text) << test.secondsAgo;
  }
}

TEST_F(AgeTextTest, AgeOfATextThatIsNoTimeIsJustNow) {
  for (const char* text : {"", "yesterday", "2016-05-01", "2016-13-01 08:00:00"}) {
    EXPECT_EQ(CommonFunction::intervalSinceNow(text), "刚刚") << text;
  }
}

TEST_F(AgeTextTest, AgeOfATimeOutsideTheYears1970To9999IsJustNow) {
  // Times are read as UTC, so the 1970 case counts a fixed number of days from the epoch to the
  // virtual clock's wall time.
  ScopedTimeZone zone("UTC0");
  struct Case {
    const char* time;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"0000-01-01 00:00:00", "刚刚"},      {"1700-01-01 00:00:00", "刚刚"}, {"1969-12-31 23:59:59", "刚刚"},
      {"1970-01-01 00:00:00", "16922天前"}, {"9999-12-31 23:59:59", "刚刚"}, {"10000-01-01 00:00:00", "刚刚"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(CommonFunction::intervalSinceNow(test.time), test.text) << test.time;
  }
}

TEST(CommonFunctionTest, RandomNumberStaysInItsRange) {
  std::set<int32_t> seen;
  // With 1000 draws over six values, missing any one value is so unlikely that all six are
  // expected.
  for (int i = 0; i < 1000; ++i) {
    const int32_t number = CommonFunction::randomNumber(1, 6);
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 6);
    seen.insert(number);
  }
  EXPECT_EQ(seen.size(), 6u);

  const int32_t negative = CommonFunction::randomNumber(-3, -1);
  EXPECT_TRUE(negative >= -3 && negative <= -1) << negative;
  EXPECT_EQ(CommonFunction::randomNumber(5, 5), 5);
  // An empty range gives its lower bound; the whole 32-bit range is no empty one.
  EXPECT_EQ(CommonFunction::randomNumber(6, 1), 6);
  // Only a return is checked here: max - min + 1 for this range is 2^32, which wraps to 0 in
  // 32-bit arithmetic.
  CommonFunction::randomNumber(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

TEST(CommonFunctionTest, ReachabilityFollowsTheNetworkState) {
  ProcessReset reset;
  struct Case {
    NetworkStatus state;
    bool wifi;
    bool internet;
  };
  // WiFi counts as both WiFi and internet, while WWAN counts only as internet.
  const std::vector<Case> cases = {
      {NetworkStatus::NotReachable, false, false},
      {NetworkStatus::ReachableViaWWAN, false, true},
      {NetworkStatus::ReachableViaWiFi, true, true},
  };
  for (const auto& test : cases) {
    NetworkState::set(test.state);
    EXPECT_EQ(CommonFunction::wifiReachable(), test.wifi) << static_cast<int>(test.state);
    EXPECT_EQ(CommonFunction::internetReachable(), test.internet) << static_cast<int>(test.state);
  }
}

TEST(CommonFunctionTest, IsPureIntAcceptsOneIntegerWithWhiteSpaceAround) {
  struct Case {
    const char* text;
    bool pure;
  };
  // The sign must touch the digits, and ideographic spaces count as white space. A number too
  // large for 64 bits still passes, so only the form of the text is checked.
  const std::vector<Case> cases = {
      {"5", true},       {" 12\n", true},     {"-3", true},
      {"+3", true},      {"\u30005\u3000", true}, {"99999999999999999999", true},
      {"", false},       {" ", false},        {"-", false},
      {"1.5", false},    {"5a", false},       {"1 2", false},
      {"第5集", false},  {"- 5", false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(CommonFunction::isPureInt(test.text), test.pure) << "\"" << test.text << "\"";
  }
}

TEST(CommonFunctionTest, AnEpisodeNumberNamesItsFolderSigned) {
  // The 64-bit value is shown as signed, so UINT64_MAX reads -1 and 2^63 reads the lowest int64.
  EXPECT_EQ(CommonFunction::episodeNumberText(UINT64_MAX), "-1");
  EXPECT_EQ(CommonFunction::episodeNumberText(0), "0");
  EXPECT_EQ(CommonFunction::episodeNumberText(uint64_t{1} << 40), "1099511627776");
  EXPECT_EQ(CommonFunction::episodeNumberText(uint64_t{1} << 63), "-9223372036854775808");
}

TEST(CommonFunctionTest, EpisodeTextWrapsOnlyAWholeNumber) {
  struct Case {
    const char* title;
    const char* text;
  };
  // Only a whole-number title is wrapped; any other title, including an empty one, comes back
  // unchanged.
  for (const auto& c : {Case{"5", "第5集"}, Case{"第1集", "第1集"}, Case{"特别篇", "特别篇"}, Case{"", ""}}) {
    EXPECT_EQ(CommonFunction::episodeText(c.title), c.text) << c.title;
  }
}

TEST(CommonFunctionTest, SubfolderIsCreatedWithItsParentsOrReturnedWhenThere) {
  TempHome home;
  const auto base = home.documents();

  // Every missing parent along the relative path is created, not only the last folder.
  const auto created = CommonFunction::createSubDocumentDirectory(base, "http/site/123/5");
  ASSERT_TRUE(created);
  EXPECT_EQ(*created, base / "http/site/123/5");
  EXPECT_TRUE(std::filesystem::is_directory(*created));

  std::ofstream(*created / "playlist.m3u8") << "#EXTM3U";
  // Asking again for an existing folder returns the same path and leaves its contents in place.
  const auto again = CommonFunction::createSubDocumentDirectory(base, "http/site/123/5");
  EXPECT_EQ(again, created);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(*created), std::filesystem::directory_iterator()), 1);
}

TEST(CommonFunctionTest, SubfolderThatCannotBeMadeIsNothingAndLogged) {
  TempHome home;
  const auto base = home.documents();
  std::ofstream(base / "file") << "x";

  // Each of these fails with no path returned and at least one log line: a path onto an existing
  // file, a path under a file, a path climbing out with .., and an absolute path.
  for (const char* relative : {"file", "file/child", "../outside", "a/../../outside", "/tmp/elsewhere"}) {
    LogCapture log;
    EXPECT_EQ(CommonFunction::createSubDocumentDirectory(base, relative), std::nullopt) << relative;
    EXPECT_FALSE(log.lines().empty()) << relative;
  }
  // None of the failures may replace the file or create the outside folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(base / "file"));
  EXPECT_FALSE(std::filesystem::exists(home.root() / "outside"));
}

}  // namespace
