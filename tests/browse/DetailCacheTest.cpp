/*
 * Tests starting a cache job from the detail screen's cache tab, through to the download manager
 * and its transfers. Each test runs with a reachable Wi-Fi state and an initialized download
 * database. openWith patches the first episode and the site settings into the series reply, opens
 * the screen and switches to segment 1. A tap on a grid item shows the progress mask until the job
 * is answered; tests then read the toasts, the badge calls and the requests the server saw.
 * TearDown waits for the add queue to drain, so no queued add runs into the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DetailFixture.h"
#include "core/net/StreamResolution.h"
#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "platform/net/NetworkState.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UISegmentedControl.h"
#include "sniff/M3u8Parser.h"
#include "support/FakeWebEngine.h"
#include "support/Toasts.h"

namespace {

// Cache jobs from the cache tab, down to the download manager and its real transfers.
class DetailCache : public DetailFixture {
 protected:
  void SetUp() override {
    NetworkState::set(NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(SqliteHandle::initDatabase());
  }
  void TearDown() override { settleAdds(); }
  void openWith(const Value& firstEpisode, const Value& siteUa = "Mozilla/5.0") {
    Value data = seriesData();
    // Replaces the first episode of site "a"'s first group, the item at grid position {0, 0}.
    data["submovies"]["a"][0]["submovies"][0] = firstEpisode;
    // The user agent and script are keyed by site "a", where the patched episode lives.
    data["siteua"] = {{"a", siteUa}};
    data["sitejs"] = {{"a", "find()"}};
    reply(data);
    open();
    ASSERT_TRUE(loaded());
    find<UISegmentedControl>()->tapSegment(1);
  }
  std::vector<std::string> toasts() const { return shownToasts(*detail->view()); }
  bool answered() {
    // The job counts as answered once the progress mask is gone.
    return harness.until([&] { return !detail->hud_mask(); });
  }
  std::vector<StubAppContext::Badge> badges() { return harness.context().badgeCalls; }
};

TEST_F(DetailCache, AQueuedEpisodeRaisesTheLocalBadgeAndASecondTapIsRefused) {
  openWith(episode("e1", 1, {{"m3u8", serveEpisode("hls")}}));
  ASSERT_TRUE(grid()->tapItem({0, 0}));
  ASSERT_TRUE(detail->hud_mask());
  EXPECT_EQ(detail->hud_mask()->labelText(), "启动缓存中");
  EXPECT_TRUE(detail->hud_mask()->dimBackground());
  ASSERT_TRUE(answered());
  EXPECT_EQ(toasts(), std::vector<std::string>{DetailViewController::kLocalTabHint});
  // Exactly one badge call: the local tab, count 1, with the flag set.
  EXPECT_EQ(badges(), (std::vector<StubAppContext::Badge>{{DetailViewController::kLocalTab, 1, true}}));

  ASSERT_TRUE(grid()->tapItem({0, 0}));
  ASSERT_TRUE(answered());
  EXPECT_EQ(toasts(), std::vector<std::string>{"该资源正在缓存！"});
  // A refused second tap adds no badge call.
  EXPECT_EQ(badges().size(), 1u);
  // Cancels the queued download by its key, built from vid "7", site "a" and episode 1, so its
  // transfers stop with the test.
  DownloadControl::sharedInstance()->cancelDownload(CommonFunction::m3u8MD5("7", "a", 1));
}

TEST_F(DetailCache, ADatabaseThatCannotStoreRefusesTheCacheWithItsReason) {
  SqliteHandle::closeDatabase();
  // The database's write-ahead log is a folder: the database cannot open, for root as well.
  std::filesystem::path wal = SqliteHandle::dataFilePath();
  wal += "-wal";
  std::filesystem::create_directory(wal);
  ASSERT_FALSE(SqliteHandle::initDatabase());
  // The database's own error text is what the refusal toast must carry inside its message.
  const auto reason = SqliteHandle::writeError();
  ASSERT_TRUE(reason);
  openWith(episode("e1", 1, {{"m3u8", serveEpisode("hls")}}));
  ASSERT_TRUE(grid()->tapItem({0, 0}));
  ASSERT_TRUE(answered());
  EXPECT_EQ(toasts(), std::vector<std::string>{"缓存失败，下载数据库无法写入（" + *reason + "）"});
  EXPECT_TRUE(badges().empty());
}

TEST_F(DetailCache, ARedirectingSourceQueuesTheResolutionAddressAndAFailedSniffCachesNothing) {
  const auto engine = FakeWebEngine::install();
  const std::string found = serveEpisode("sniffed");
  openWith(episode("e1", 1, {{"allow_download", 3}, {"vod_method", 3}}), "1");
  ASSERT_TRUE(grid()->tapItem({0, 0}));
  ASSERT_TRUE(state().parser());
  EXPECT_EQ(state().parser()->pageUrl(), "http://127.0.0.1:1/e1.html");
  EXPECT_EQ(state().parser()->specialJS(), "find()");
  EXPECT_EQ(state().parser()->specialUA(), "1");
  // The fake page's next evaluation returns the served playlist URL as the sniff result.
  engine->lastPage()->queueEvaluations({found});
  // One fetch interval lets the parser evaluate the page once.
  harness.advance(M3u8Parser::kFetchInterval);
  ASSERT_TRUE(answered());
  const auto resolution = StreamResolution::addressFor(found, "e1");
  EXPECT_EQ(harness.server().requestsFor("/m3u8").size(), 1u);
  ASSERT_FALSE(harness.server().requestsFor("/m3u8").empty());
  // The queued address is the resolution address derived from the found URL and the episode id,
  // not the URL itself.
  EXPECT_EQ(harness.server().url(harness.server().requestsFor("/m3u8")[0].target), resolution);

  // The same sniffer runs again and finds nothing this time.
  const auto requestsBefore = harness.server().requests().size();
  ASSERT_TRUE(grid()->tapItem({0, 0}));
  // Advancing past kMaxFetchCount + 1 intervals lets the parser run out of fetches.
  harness.advance(M3u8Parser::kFetchInterval * (M3u8Parser::kMaxFetchCount + 1));
  ASSERT_TRUE(answered());
  EXPECT_EQ(toasts(), std::vector<std::string>{"缓存失败，未能找到视频地址"});
  // Still one playlist request: the failed sniff queued nothing new.
  EXPECT_EQ(harness.server().requestsFor("/m3u8").size(), 1u);
  EXPECT_GE(harness.server().requests().size(), requestsBefore);
}

}  // namespace
