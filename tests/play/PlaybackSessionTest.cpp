/*
 * Tests PlaybackSession's phase table, the end under an ad, the first resume and close, on
 * FakeMediaEngine with no screen. The fixture builds a PlayerVisit for a two-episode teleplay
 * whose items point at m3u8 addresses, gives the movieview and vnotice backend paths canned
 * replies in the AppSandbox, and plays the second episode. Each case installs a fresh fake engine
 * before creating the session, because item() is that engine's last item. It then opens, drives
 * the item's events and moves or settles the virtual clock. A Recorder observer writes down the
 * ordered events by name. The watch history plist is read back to check what close wrote.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/store/PListHandle.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/FakeMediaEngine.h"
#include "play/PlaybackSession.h"
#include "play/PlaybackSessionObserver.h"
#include "play/WatchHistory.h"
#include "support/AppSandbox.h"

namespace {

using Phase = PlaybackSession::Phase;

// Writes down what the session tells, by name; never closes on the last end, so Ended stays.
class Recorder : public PlaybackSessionObserver {
 public:
  // Phase, position, wait and definition changes are not recorded; the tests read phase() and
  // position() instead.
  void playbackPhaseChanged() override {}
  void playbackPlayerCreated() override { heard.push_back("created"); }
  void playbackLengthKnown() override { heard.push_back("length"); }
  void playbackPositionChanged() override {}
  void playbackItemReady(bool first) override { heard.push_back(first ? "first ready" : "ready"); }
  void playbackWaitOver() override {}
  void playbackSniffing() override { heard.push_back("sniffing"); }
  void playbackSeekStarted() override { heard.push_back("seek"); }
  void playbackFailed(bool itemFailed) override { heard.push_back(itemFailed ? "item failed" : "failed"); }
  void playbackEpisodeMoving() override { heard.push_back("moving"); }
  void playbackDefinitionChanged() override {}
  void playbackSwitchingDefinition(const std::string&) override { heard.push_back("switching"); }
  // The notice is a backend reply that lands whenever it does: counted apart from the ordered events.
  void playbackNoticeArrived(const Value&) override { ++notices; }
  void playbackReachedLastEnd() override { heard.push_back("last end"); }
  // Tests set adIsUp to have the session believe an ad is showing.
  bool playbackAdIsUp() const override { return adIsUp; }

  std::vector<std::string> heard;
  int notices = 0;
  bool adIsUp = false;
};

// A session of a series of two online episodes on the fake engine, with no screen: it plays the
// second (the last) unless a test picks another.
class PlaybackSessionTest : public ::testing::Test {
 protected:
  PlaybackSessionTest() {
    MediaEngine::setCurrent(engine);
    // Canned envelopes for the two backend paths: an empty object, and a notice with a title and a
    // sec field.
    sandbox.server().setEnvelope("/movieview.php", Value::object());
    sandbox.server().setEnvelope("/vnotice.php", Value{{"title", "通知"}, {"sec", 10}});
    visit.videoInfo = std::make_shared<VideoInfo>();
    visit.videoInfo->vid = "t1";
    visit.videoInfo->title = "片名";
    visit.videoInfo->vtype = "teleplay";
    visit.siteInfo = std::make_shared<SiteInfo>();
    visit.siteInfo->site = "siteA";
    auto group = std::make_shared<SiteSubMovie>();
    // Two episodes, numbered 1 and 2 with vids e1 and e2, each with its own m3u8 address.
    for (const uint64_t number : {1u, 2u}) {
      auto play = std::make_shared<VideoPlay>();
      play->vid = "e" + std::to_string(number);
      play->number = number;
      play->title = std::to_string(number);
      play->m3u8 = "http://127.0.0.1:9/e" + std::to_string(number) + ".m3u8";
      group->subMovies.push_back(play);
    }
    visit.siteInfo->siteSubMovies = {group};
    // Index 1 is episode 2, the last one, so its end is the last end and the session stays Ended.
    visit.videoPlay = group->subMovies[1];
    visit.sites = {visit.siteInfo};
  }

  // Opens the session; its first play starts after the opening delay.
  void open() {
    session = PlaybackSession::create(visit);
    session->setObserver(recorder);
    session->open();
  }
  void started() {
    open();
    // After kPlayDelay on the virtual clock the first item exists and the session is Loading.
    advance(PlaybackSession::kPlayDelay);
  }
  void advance(double seconds) { sandbox.time().loop().advance(seconds); }
  void settle() { sandbox.time().loop().runUntilIdle(); }
  std::shared_ptr<FakePlayerItem> item() const { return engine->lastItem(); }
  // A missing file reads as an empty array, so no history means no records.
  static Value history() { return PListHandle::getAllValues(WatchHistory::kFile, -1).value_or(Value::array()); }

  AppSandbox sandbox;
  std::shared_ptr<FakeMediaEngine> engine = std::make_shared<FakeMediaEngine>();
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  PlayerVisit visit;
  std::shared_ptr<PlaybackSession> session;
};

// For each phase and event, the session is rebuilt from scratch, checked to be in that phase,
// given the event, and checked against the table. Any move it makes must also pass allowed().
TEST_F(PlaybackSessionTest, EachEventInEachPhaseMakesOnlyTheMovesOfTheTable) {
  // How the session is brought to each phase.
  const std::vector<std::pair<Phase, std::function<void()>>> phases = {
      {Phase::Idle, [this] { open(); }},
      {Phase::Resolving,
       [this] {
         started();
         item()->becomeReady(600);
         // The next item is made only after kReplaceDelay, which is never advanced here. item() is
         // still the old item, whose events no longer reach the session.
         session->moveToEpisode(0);  // the next item comes after a delay
       }},
      {Phase::Loading, [this] { started(); }},
      {Phase::Playing,
       [this] {
         started();
         item()->becomeReady(600);
       }},
      {Phase::Paused,
       [this] {
         started();
         item()->becomeReady(600);
         // From Playing, the play button pauses.
         session->togglePlay();
       }},
      {Phase::Failed,
       [this] {
         started();
         item()->fail("gone");
       }},
      {Phase::Ended,
       [this] {
         started();
         item()->becomeReady(600);
         // The second episode is the last, and the Recorder never closes, so Ended holds.
         item()->playToEnd();
       }},
      {Phase::Closed,
       [this] {
         started();
         session->close();
       }},
  };
  // The events, each on the item last made (a dropped one no longer reaches the session).
  const std::vector<std::pair<const char*, std::function<void()>>> events = {
      {"ready", [this] {
         // In Idle no item has been made yet, so item events are skipped.
         if (item()) item()->becomeReady(600); }},
      {"fail", [this] {
         if (item()) item()->fail("gone"); }},
      {"end", [this] {
         if (item()) item()->playToEnd(); }},
      {"play button", [this] { session->togglePlay(); }},
      {"pause", [this] { session->pause(); }},
      {"episode", [this] { session->moveToEpisode(0); }},
      {"close", [this] { session->close(); }},
  };
  // Rows follow the phases and columns the events. Idle ignores play and pause, Failed and Ended
  // ignore item events and the play button, episode gives Resolving from every phase but Closed,
  // and close always closes.
  const std::vector<std::vector<Phase>> expected = {
      //  ready           fail            end             play button     pause           episode          close
      {Phase::Idle, Phase::Idle, Phase::Idle, Phase::Idle, Phase::Idle, Phase::Resolving, Phase::Closed},
      {Phase::Resolving, Phase::Resolving, Phase::Resolving, Phase::Resolving, Phase::Resolving, Phase::Resolving,
       Phase::Closed},
      {Phase::Playing, Phase::Failed, Phase::Ended, Phase::Paused, Phase::Paused, Phase::Resolving, Phase::Closed},
      {Phase::Playing, Phase::Failed, Phase::Ended, Phase::Paused, Phase::Paused, Phase::Resolving, Phase::Closed},
      {Phase::Paused, Phase::Failed, Phase::Ended, Phase::Playing, Phase::Paused, Phase::Resolving, Phase::Closed},
      {Phase::Failed, Phase::Failed, Phase::Failed, Phase::Failed, Phase::Failed, Phase::Resolving, Phase::Closed},
      {Phase::Ended, Phase::Ended, Phase::Ended, Phase::Ended, Phase::Ended, Phase::Resolving, Phase::Closed},
      {Phase::Closed, Phase::Closed, Phase::Closed, Phase::Closed, Phase::Closed, Phase::Closed, Phase::Closed},
  };
  for (size_t p = 0; p < phases.size(); ++p) {
    for (size_t e = 0; e < events.size(); ++e) {
      SCOPED_TRACE(std::string(PlaybackSession::name(phases[p].first)) + ", " + events[e].first);
      // A fresh engine per cell, so item() is the item of this cell's session.
      engine = std::make_shared<FakeMediaEngine>();
      MediaEngine::setCurrent(engine);
      phases[p].second();
      settle();
      // ASSERT, because a setup that lands in another phase makes the whole table meaningless.
      ASSERT_EQ(session->phase(), phases[p].first);
      const Phase before = session->phase();
      events[e].second();
      settle();
      EXPECT_EQ(session->phase(), expected[p][e]);
      // allowed() is asked only on a move; staying put is not a move.
      if (session->phase() != before) {
        EXPECT_TRUE(PlaybackSession::allowed(before, session->phase()));
      }
      // Each session is closed so nothing of it reaches the next cell.
      session->close();
      settle();
    }
  }
}

// With an ad up, an end while paused keeps Paused, but an end while playing still gives Ended.
TEST_F(PlaybackSessionTest, TheEndWhilePausedUnderAnAdIsIgnoredButNotWhilePlaying) {
  for (const bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    recorder->adIsUp = true;
    started();
    item()->becomeReady(600);
    if (paused) session->togglePlay();
    item()->playToEnd();
    EXPECT_EQ(session->phase(), paused ? Phase::Paused : Phase::Ended);
    session->close();
  }
}

// The skip of 90 s is placed only once both the length and ReadyToPlay have arrived, in either
// order; then exactly one seek follows.
TEST_F(PlaybackSessionTest, TheFirstResumeWaitsForLengthAndReadinessWhicheverComesLast) {
  visit.siteInfo->skip = 90;
  for (const bool lengthFirst : {true, false}) {
    SCOPED_TRACE(lengthFirst ? "length first" : "ready first");
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    started();
    if (lengthFirst) {
      // A length of 2700 s, well past the 90 s skip.
      item()->completeDuration(2700);
      settle();
      EXPECT_TRUE(item()->seeks().empty()) << "not ready yet";
      item()->setStatus(AVPlayerItemStatus::ReadyToPlay);
    } else {
      item()->setStatus(AVPlayerItemStatus::ReadyToPlay);
      settle();
      EXPECT_TRUE(item()->seeks().empty()) << "no length yet to place the skip in";
      item()->completeDuration(2700);
    }
    settle();
    EXPECT_EQ(item()->seeks(), std::vector<double>{90});
    EXPECT_NEAR(session->position(), 90, 1e-3);
    session->close();
  }
}

// After moving to episode 1 and the replace delay, the second item becomes ready without a seek.
TEST_F(PlaybackSessionTest, OnlyTheFirstReadyItemOfTheVisitResumes) {
  visit.siteInfo->skip = 90;
  started();
  item()->becomeReady(2700);
  settle();
  session->moveToEpisode(0);
  advance(PlaybackSession::kReplaceDelay);
  // Two items made means the replacement happened.
  ASSERT_EQ(engine->items().size(), 2u);
  item()->becomeReady(2700);
  settle();
  EXPECT_TRUE(item()->seeks().empty());
  // The length reaches the main loop after the readiness.
  EXPECT_EQ(recorder->heard,
            (std::vector<std::string>{"created", "first ready", "length", "seek", "moving", "ready", "length"}));
}

TEST_F(PlaybackSessionTest, TheCloseWritesThePositionInSecondsOnceAndLetsEverythingGo) {
  // A position of 1200 s of 2700 writes 1200. A position of 2690 s, 10 s from the end, writes 0.
  // After a failure nothing is written.
  const struct {
    const char* name;
    double position;
    bool fails;
    std::optional<double> playtime;  // of the record written; none when nothing is written
  } cases[] = {
      {"mid-episode", 1200, false, 1200},
      {"in the last minute", 2690, false, 0},
      {"after a failure", 1200, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty history array.
    PListHandle::cleanPlist(WatchHistory::kFile, PListType::Array);
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    started();
    item()->becomeReady(2700);
    settle();
    // The time is set first so the session reads it at the rate change below.
    item()->setCurrentTime(c.position);
    session->togglePlay();  // the clock hears every change of rate
    EXPECT_DOUBLE_EQ(session->position(), c.position);
    if (c.fails) item()->fail("gone");
    // The player is kept to inspect it after the session has let it go.
    const auto player = session->player();
    auto& center = NSNotificationCenter::defaultCenter();
    // A baseline for observer removals without a match, so a second run of the close steps would
    // show as a rise.
    const auto unmatched = center.unmatchedRemovals();
    session->close();
    session->close();
    EXPECT_EQ(center.unmatchedRemovals(), unmatched) << "the close steps run once";
    // After close there is no time observer, no current item, nothing queued on the main loop for
    // the session and no observer of the end notification.
    EXPECT_EQ(player->timeObserverCount(), 0u);
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_EQ(RunLoop::main().pendingPerformCount(ObjectId(session.get())), 0u);
    EXPECT_TRUE(center.observersForName(AVPlayerItemDidPlayToEndTimeNotification).empty());
    const auto records = history();
    // One record when a playtime is expected, none otherwise.
    ASSERT_EQ(records.size(), c.playtime ? 1u : 0u);
    if (c.playtime) {
      EXPECT_EQ(records[0]["playtime"], *c.playtime);
    }
  }
}

}  // namespace
