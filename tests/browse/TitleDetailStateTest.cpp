/*
 * Tests TitleDetailState on its own against the fixture's fake backend, with no screen. HeardLog
 * records each observer notification as one word, and InputOrder records the order in which a
 * player's setters are called. Each test builds a fresh state through start(), waits in landed()
 * until the reply leaves Loading, then drives site and range selection, favourites, the rating
 * prompt, caching or the hand-over to a player. Tests drain the log with take() so that each check
 * sees only what its own step caused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DetailFixture.h"
#include "browse/FavoriteList.h"
#include "browse/TitleDetailObserver.h"
#include "browse/TitleDetailState.h"
#include "core/model/VideoCached.h"
#include "core/store/PListHandle.h"
#include "core/store/SqliteHandle.h"
#include "core/ui/PlayerDelegate.h"
#include "core/ui/PlayerInput.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NetworkState.h"
#include "sniff/M3u8Parser.h"
#include "support/FakeWebEngine.h"

namespace {

using EpisodeDecision::CacheAction;
using Reply = TitleDetailState::Reply;

// Writes down what the state tells, one word a call.
class HeardLog : public TitleDetailObserver {
 public:
  void replyDidChange() override { heard.push_back("reply"); }
  void sourceDidChange() override { heard.push_back("source"); }
  void rangeDidChange() override { heard.push_back("range"); }
  void favoriteDidChange() override { heard.push_back("favorite"); }
  void favoriteDidFail(const std::string& text) override { heard.push_back("favorite failed: " + text); }
  void cacheDidStart() override { heard.push_back("start"); }
  void cacheDidFinish(const std::optional<std::string>& error) override {
    // An absent error means the add was queued; a present one is logged after "finish " with its
    // exact text.
    heard.push_back(error ? "finish " + *error : "queued");
  }
  // Returns everything heard so far and leaves the log empty, so the next assertion sees only the
  // notifications that follow.
  std::vector<std::string> take() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;
};

// Names each setter in the order the player is handed its inputs.
class InputOrder : public PlayerInput {
 public:
  void setVideoInfo(std::shared_ptr<VideoInfo> /*videoInfo*/) override { calls.push_back("videoInfo"); }
  void setSiteInfo(std::shared_ptr<SiteInfo> siteInfo) override {
    calls.push_back("siteInfo");
    site = std::move(siteInfo);
  }
  void setVideoPlay(std::shared_ptr<VideoPlay> videoPlay) override {
    calls.push_back("videoPlay");
    episode = std::move(videoPlay);
  }
  void setIsLocal(bool /*isLocal*/) override { calls.push_back("isLocal"); }
  void setLocalCompleted(bool /*localCompleted*/) override { calls.push_back("localCompleted"); }
  void setSites(std::vector<std::shared_ptr<SiteInfo>> all) override {
    calls.push_back("sites");
    sites = std::move(all);
  }
  void setDelegate(std::weak_ptr<PlayerDelegate> opener) override {
    calls.push_back("delegate");
    delegate = std::move(opener);
  }

  // calls keeps the order of setter calls; the other fields keep the last value handed to their
  // setter so tests can compare it.
  std::vector<std::string> calls;
  std::vector<std::shared_ptr<SiteInfo>> sites;
  std::shared_ptr<SiteInfo> site;
  std::shared_ptr<VideoPlay> episode;
  std::weak_ptr<PlayerDelegate> delegate;
};

// The state on its own: the fake backend, no window and no screen.
class TitleDetailStateTest : public DetailFixture {
 protected:
  // A new state for the title, heard by the log, its request sent.
  void start(const std::string& vid = "7") {
    titleState = TitleDetailState::create();
    titleState->setVid(vid);
    // The observer is set before load() sends the request, so the reply's notification reaches the
    // log.
    titleState->setObserver(log);
    titleState->load();
  }
  bool landed() {
    // harness.until polls the predicate; callers check its result with ASSERT_TRUE to know whether
    // the reply landed at all.
    return harness.until([&] { return titleState->reply() != Reply::Loading; });
  }

  std::shared_ptr<HeardLog> log = std::make_shared<HeardLog>();
  std::shared_ptr<TitleDetailState> titleState;
};

TEST_F(TitleDetailStateTest, EachReplyLandsAsItsState) {
  struct Case {
    std::string name;
    std::function<void(FakeBackend&)> setUp;
    Reply reply;
  };
  // A title loads; a 404 envelope means Deleted; an empty body and data lacking an id both give
  // Failed. Every case gives exactly one "reply" notification, and videoInfo is set only when the
  // reply is Loaded.
  const std::vector<Case> cases{
      {"a title", [](FakeBackend& server) { server.setEnvelope("/detail.php", seriesData()); }, Reply::Loaded},
      {"404 envelope", [](FakeBackend& server) { server.setEnvelope("/detail.php", nullptr, 404); }, Reply::Deleted},
      {"empty body", [](FakeBackend& server) { server.setText("/detail.php", ""); }, Reply::Failed},
      {"data without an id",
       [](FakeBackend& server) {
         server.setEnvelope("/detail.php", {{"title", "x"}});
       },
       Reply::Failed},
  };
  // The fixture is reused across cases, but each pass installs its own reply and start() makes a
  // new state.
  for (const Case& c : cases) {
    c.setUp(harness.server());
    start();
    ASSERT_TRUE(landed()) << c.name;
    EXPECT_EQ(titleState->reply(), c.reply) << c.name;
    EXPECT_EQ(log->take(), std::vector<std::string>{"reply"}) << c.name;
    EXPECT_EQ(titleState->videoInfo() != nullptr, c.reply == Reply::Loaded) << c.name;
  }
}

TEST_F(TitleDetailStateTest, AReplyAfterCancelIsNeverHeard) {
  FakeBackend::Reply late;
  // The body goes through encipher, the form the backend sends. The 0.3 s delay keeps the reply in
  // flight when cancel() is called.
  late.body = harness.server().encipher(R"({"status":200,"data":{"id":"7"}})");
  late.delaySeconds = 0.3;
  harness.server().setReply("/detail.php", late);
  start();
  // Waits until the request has reached the server, so the cancel lands on a request already on
  // its way.
  ASSERT_TRUE(harness.until([&] { return !harness.server().requests().empty(); }));
  titleState->cancel();
  // One second is well past the 0.3 s delay, so without the cancel the reply would have arrived by
  // now.
  harness.advance(1);
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_EQ(titleState->reply(), Reply::Loading);
  EXPECT_TRUE(log->take().empty());
}

TEST_F(TitleDetailStateTest, SourcesAndRangesChosenInTurn) {
  reply(seriesData());
  start();
  ASSERT_TRUE(landed());
  log->take();
  struct Step {
    std::string name;
    std::function<void(TitleDetailState&)> event;
    std::vector<std::string> heard;
    std::string site;  // empty: no source chosen
    int64_t range;
    long episodes;  // -1: none to show
    std::vector<std::string> rangeTitles;
  };
  // The steps act in sequence on one state. Site "a" has 60 episodes in ranges "1-50" and "51-60",
  // so range 1 shows 10. Site "b" has 3 and no range titles. selectSite(2) has no such site, so
  // nothing is heard or changed. selectRange(4) still notifies and sets index 4 but shows no
  // episodes.
  const std::vector<Step> steps{
      {"loaded", [](TitleDetailState&) {}, {}, "", 0, -1, {}},
      {"first source", [](TitleDetailState& s) { s.selectSite(0); }, {"source"}, "a", 0, 50, {"1-50", "51-60"}},
      {"second range", [](TitleDetailState& s) { s.selectRange(1); }, {"range"}, "a", 1, 10, {"1-50", "51-60"}},
      // Another source starts at its first range again.
      {"other source", [](TitleDetailState& s) { s.selectSite(1); }, {"source"}, "b", 0, 3, {}},
      {"no such source", [](TitleDetailState& s) { s.selectSite(2); }, {}, "b", 0, 3, {}},
      {"range beyond the groups", [](TitleDetailState& s) { s.selectRange(4); }, {"range"}, "b", 4, -1, {}},
  };
  for (const Step& step : steps) {
    step.event(*titleState);
    EXPECT_EQ(log->take(), step.heard) << step.name;
    const auto& site = titleState->currentSite();
    EXPECT_EQ(site ? site->site.value_or("") : "", step.site) << step.name;
    EXPECT_EQ(titleState->currentPageIndex(), step.range) << step.name;
    const auto* episodes = titleState->currentEpisodes();
    EXPECT_EQ(episodes ? static_cast<long>(episodes->size()) : -1, step.episodes) << step.name;
    // episodeAt(0) exists only when the current range has episodes; episodeAt(count) is past the
    // end, and so is episodeAt(-1) when there are none.
    EXPECT_EQ(titleState->episodeAt(0) != nullptr, step.episodes > 0) << step.name;
    EXPECT_FALSE(titleState->episodeAt(step.episodes)) << step.name;
    EXPECT_EQ(titleState->rangeTitles(), step.rangeTitles) << step.name;
  }
  // indexOfSite matches by the site name alone: "a" is at 0 and "z" is nowhere.
  SiteInfo other;
  other.site = "a";
  EXPECT_EQ(titleState->indexOfSite(other), 0u);
  other.site = "z";
  EXPECT_EQ(titleState->indexOfSite(other), std::nullopt);
}

TEST_F(TitleDetailStateTest, TheFavouriteWaitsForTheTitleAndFollowsTheFile) {
  FakeBackend::Reply late;
  late.body = harness.server().encipher(R"({"status":200,"data":{"id":"7","title":"Late"}})");
  late.delaySeconds = 0.3;
  harness.server().setReply("/detail.php", late);
  start();
  // Before the title lands, toggling is ignored: nothing is heard and the favourites list is
  // untouched.
  titleState->toggleFavorite();
  EXPECT_TRUE(log->take().empty());
  EXPECT_FALSE(titleState->isCollected());
  EXPECT_FALSE(FavoriteList::contains("7"));

  ASSERT_TRUE(landed());
  log->take();
  // Once loaded, toggling stores "7" in FavoriteList and notifies once.
  titleState->toggleFavorite();
  EXPECT_EQ(log->take(), std::vector<std::string>{"favorite"});
  EXPECT_TRUE(titleState->isCollected());
  EXPECT_TRUE(FavoriteList::contains("7"));
  // Unmarked on the favourites list meanwhile.
  ASSERT_TRUE(FavoriteList::remove("7"));
  // refreshFavorite re-reads the list, so a removal made elsewhere shows up as a notification and
  // isCollected() turning false.
  titleState->refreshFavorite();
  EXPECT_EQ(log->take(), std::vector<std::string>{"favorite"});
  EXPECT_FALSE(titleState->isCollected());
}

TEST_F(TitleDetailStateTest, TheRatingPromptIsDueUntilAcceptedForThatTitle) {
  struct Case {
    std::string name;
    bool force;
    Value rated;
    bool due;
  };
  // The prompt is due only when comment_force is set and the map stored under kRatedKey lacks this
  // title's id "7"; an entry for "8" does not count.
  const std::vector<Case> cases{
      {"not forced", false, nullptr, false},
      {"forced", true, nullptr, true},
      {"accepted for another title", true, {{"8", "1"}}, true},
      {"accepted for this title", true, {{"7", "1"}}, false},
  };
  for (const Case& c : cases) {
    // Each case stores its own rated value before the title loads, so the prompt is judged against
    // it.
    NSUserDefaults::standardUserDefaults()->setObject(c.rated, TitleDetailState::kRatedKey);
    Value data = seriesData();
    data["comment_force"] = c.force;
    data["comment_force_info"] = {{"title", "Rate us"}, {"cancel", "No"}, {"ok", "Yes"}};
    reply(data);
    start();
    ASSERT_TRUE(landed()) << c.name;
    const auto prompt = titleState->ratingPrompt();
    ASSERT_EQ(prompt.has_value(), c.due) << c.name;
    if (!prompt) continue;
    EXPECT_EQ(prompt->title, "Rate us");
    EXPECT_EQ(prompt->cancel, "No");
    EXPECT_EQ(prompt->ok, "Yes");
    // Accepting records this title, so the prompt stops being due right away.
    titleState->ratingAccepted();
    EXPECT_FALSE(titleState->ratingPrompt()) << c.name;
  }
}

TEST_F(TitleDetailStateTest, EachCacheAnswerIsToldInOrder) {
  // Caching is tried with Wi-Fi reachable, the database open and a fake web engine installed for
  // the sniffing case.
  NetworkState::set(NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(SqliteHandle::initDatabase());
  const auto engine = FakeWebEngine::install();
  Value data = seriesData();
  auto& list = data["submovies"]["a"][0]["submovies"];
  // Each episode's allow_download picks its action per the table below: 0 is NotCacheable, 2 is
  // Nothing, 1 is Direct and 3 is AfterSniffing. The fifth episode is given an m3u8 address the
  // fixture serves.
  list[0]["allow_download"] = 0;
  list[1]["allow_download"] = 2;
  list[2]["allow_download"] = 1;
  list[3]["allow_download"] = 3;
  list[4]["m3u8"] = serveEpisode("hls");
  reply(data);
  start();
  ASSERT_TRUE(landed());
  titleState->selectSite(0);
  // Episode 3 is being cached already: the download manager refuses it before its add returns.
  VideoCached caching;
  // This row matches item 2, whose episode number is "3", so that direct add finds the episode
  // already caching.
  caching.videoid = "7";
  caching.site = "a";
  caching.number = "3";
  ASSERT_TRUE(SqliteHandle::cachedVideo(caching));
  log->take();

  struct Case {
    std::string name;
    long item;
    CacheAction action;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases{
      {"not cacheable", 0, CacheAction::NotCacheable, {}},
      {"no method", 1, CacheAction::Nothing, {}},
      {"direct, already caching", 2, CacheAction::Direct, {"start", "finish 该资源正在缓存！"}},
      {"sniffed, nothing found", 3, CacheAction::AfterSniffing, {"start", "finish 缓存失败，未能找到视频地址"}},
      {"direct, queued", 4, CacheAction::Direct, {"start", "queued"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titleState->cache(titleState->episodeAt(c.item)), c.action) << c.name;
    // Advancing past kMaxFetchCount + 1 fetch intervals lets the parser's fetches run out before
    // the log is read.
    harness.advance(M3u8Parser::kFetchInterval * (M3u8Parser::kMaxFetchCount + 1));
    // The add queue answers from its own thread.
    harness.until([&] { return log->heard.size() >= c.heard.size(); });
    EXPECT_EQ(log->take(), c.heard) << c.name;
  }
  // The sniffing case leaves its parser behind, pointed at the fourth episode's page.
  ASSERT_TRUE(titleState->parser());
  EXPECT_EQ(titleState->parser()->pageUrl(), "http://127.0.0.1:1/e4.html");
  // The queued fifth episode is cancelled by its m3u8MD5 key, and settleAdds runs so no add is
  // pending after the test.
  DownloadControl::sharedInstance()->cancelDownload(CommonFunction::m3u8MD5("7", "a", 5));
  settleAdds();
}

TEST_F(TitleDetailStateTest, ThePlayerIsHandedItsInputsInOrder) {
  reply(seriesData());
  start();
  ASSERT_TRUE(landed());
  titleState->selectSite(1);
  const auto opener = std::make_shared<PlayerDelegate>();
  InputOrder player;
  // Hands over item 2 of site 1. The setters run in the order sites, videoInfo, siteInfo,
  // videoPlay, delegate, and isLocal and localCompleted are never called.
  titleState->handTo(player, titleState->episodeAt(2), opener);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"sites", "videoInfo", "siteInfo", "videoPlay", "delegate"}));
  EXPECT_EQ(player.sites, titleState->sites());
  // The player gets the very site pointers the state holds, episode number 3, and a weak reference
  // to the opener.
  EXPECT_EQ(player.site, titleState->sites()[1]);
  EXPECT_EQ(player.episode->number, 3u);
  EXPECT_EQ(player.delegate.lock(), opener);
}

}  // namespace
