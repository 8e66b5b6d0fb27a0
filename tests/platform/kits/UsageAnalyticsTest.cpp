/*
 * Checks that the UsageAnalytics singleton keeps its app key and version and records page begins,
 * page ends and events in call order, events with their parameters. Page records are logged
 * without the app key ever appearing in the log, and reset clears both the records and the key.
 */
#include "platform/kits/UsageAnalytics.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

TEST(UsageAnalyticsTest, RecordsStartPagePairsAndTheEventInOrderAndLogsThem) {
  LogCapture log;
  auto& analytics = UsageAnalytics::shared();
  analytics.startWithAppkey("0123456789abcdef01234567");
  analytics.setAppVersion("2.3");
  analytics.beginLogPageView("Home");
  analytics.beginLogPageView("Detail");
  // Page ends are recorded as called, not paired with their begins or reordered.
  analytics.endLogPageView("Home");
  analytics.endLogPageView("Detail");
  analytics.event("APP_DID_LAUNGHED_FROM_APS", Value{{"videoid", "42"}});

  using Kind = UsageAnalytics::Kind;
  EXPECT_EQ(analytics.appKey(), "0123456789abcdef01234567");
  EXPECT_EQ(analytics.appVersion(), "2.3");
  EXPECT_EQ(analytics.records(), (std::vector<UsageAnalytics::Record>{
                                     {Kind::PageBegin, "Home"},
                                     {Kind::PageBegin, "Detail"},
                                     {Kind::PageEnd, "Home"},
                                     {Kind::PageEnd, "Detail"},
                                     {Kind::Event, "APP_DID_LAUNGHED_FROM_APS", Value{{"videoid", "42"}}},
                                 }));
  EXPECT_TRUE(log.contains("page begin Detail"));
  // The app key is checked to be absent from the captured log.
  EXPECT_FALSE(log.contains("0123456789abcdef01234567"));

  analytics.reset();
  EXPECT_TRUE(analytics.records().empty());
  EXPECT_EQ(analytics.appKey(), "");
}

}  // namespace
