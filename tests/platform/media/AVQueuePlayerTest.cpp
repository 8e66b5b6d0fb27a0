/*
 * Tests AVQueuePlayer running on the fake media engine under virtual time: the periodic time
 * observer, item status observers, end-of-play notifications, seeks, item replacement and the
 * layer's last frame. SetUp installs the engine before making the item, so the item comes from it
 * and engine->items counts it. listen registers a time observer, a status observer and observers
 * for both end notifications, all feeding the shared Listener. Time moves only when a test
 * advances the virtual loop, so the number of reports is exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/FakeMediaEngine.h"
#include "support/ProcessReset.h"
#include "support/VirtualTime.h"

namespace {

// What a screen hears from a player: its clock, its item's status and the end notifications.
struct Listener {
  std::vector<double> times;
  std::vector<int> statuses;
  std::vector<std::string> ends;
  // The player's current item at the moment an end notification is heard.
  std::shared_ptr<AVPlayerItem> currentAtEnd;
};

class AVQueuePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MediaEngine::setCurrent(engine);
    item = std::static_pointer_cast<FakePlayerItem>(AVPlayerItem::playerItemWithURL(MediaURL::URLWithString("http://127.0.0.1/a.m3u8")));
    player = AVQueuePlayer::queuePlayerWithItems({item});
  }

  // Registers the listener the way the player screen does.
  void listen() {
    // 3/30 is an interval of one tenth of a second.
    player->addPeriodicTimeObserverForInterval(CMTime::make(3, 30), [this](CMTime now) {
      heard->times.push_back(now.seconds());
    });
    // The observer is tied to heard, and the status test later removes it by
    // ObjectId(heard.get()).
    item->addStatusObserver(heard, [](Listener& listener, AVPlayerItem& changed) {
      listener.statuses.push_back(static_cast<int>(changed.status()));
    });
    for (const char* name : {AVPlayerItemDidPlayToEndTimeNotification, AVPlayerItemFailedToPlayToEndTimeNotification}) {
      NSNotificationCenter::defaultCenter().addObserver(heard, name, nullptr,
                                                        [this](Listener& listener, const NSNotification& note) {
                                                          listener.ends.push_back(note.name());
                                                          // Read while the notification is posted, to tell
                                                          // whether the end comes before the queue moves on.
                                                          listener.currentAtEnd = player->currentItem();
                                                        });
    }
  }

  ProcessReset reset;
  VirtualTime time;
  std::shared_ptr<FakeMediaEngine> engine = std::make_shared<FakeMediaEngine>();
  std::shared_ptr<FakePlayerItem> item;
  std::shared_ptr<AVQueuePlayer> player;
  std::shared_ptr<Listener> heard = std::make_shared<Listener>();
};

TEST_F(AVQueuePlayerTest, TheClockRunsEveryTenthOfASecondOfPlaybackOnlyWhilePlayingAReadyItem) {
  listen();
  player->play();
  time.loop().advance(1);
  // Not ready yet: time stands, so only the rate change was reported.
  EXPECT_EQ(heard->times, std::vector<double>{0});

  item->becomeReady(60);
  time.loop().advance(1);
  EXPECT_NEAR(item->currentTime().seconds(), 1, 1e-6);
  // Eleven reports: the 0 from play plus ten ticks, one every 0.1 s from 0.1 to 1.0.
  EXPECT_EQ(heard->times.size(), 11u);
  EXPECT_NEAR(heard->times.back(), 1, 1e-6);

  const auto heardBeforePause = heard->times.size();
  player->pause();
  time.loop().advance(2);
  EXPECT_EQ(heard->times.size(), heardBeforePause + 1) << "one report for the rate change, none while paused";
  EXPECT_NEAR(item->currentTime().seconds(), 1, 1e-6);
  EXPECT_TRUE(time.loop().pendingTimers().empty()) << "a paused player keeps no timer";
}

TEST_F(AVQueuePlayerTest, ARemovedTimeObserverHearsNothingMore) {
  const auto token = player->addPeriodicTimeObserverForInterval(CMTime::make(3, 30), [this](CMTime t) {
    heard->times.push_back(t.seconds());
  });
  item->becomeReady(60);
  player->play();
  time.loop().advance(0.5);
  // Removed after half a second of ticks, using the token that add returned.
  player->removeTimeObserver(token);
  const auto count = heard->times.size();
  time.loop().advance(1);
  EXPECT_EQ(heard->times.size(), count);
  EXPECT_EQ(player->timeObserverCount(), 0u);
}

TEST_F(AVQueuePlayerTest, StatusObserversHearEachChangeAtOnceAndAStrayRemovalIsOnlyCounted) {
  listen();
  item->setStatus(AVPlayerItemStatus::ReadyToPlay);
  // Setting the same status twice reports once, so the statuses read 1 after ReadyToPlay and 2
  // after fail.
  item->setStatus(AVPlayerItemStatus::ReadyToPlay);
  item->fail("gone");
  EXPECT_EQ(heard->statuses, (std::vector<int>{1, 2}));
  EXPECT_EQ(item->error()->localizedDescription(), "gone");

  item->removeStatusObserver(ObjectId(heard.get()));
  // The second removal matches nothing and is only counted.
  item->removeStatusObserver(ObjectId(heard.get()));
  EXPECT_EQ(item->unmatchedStatusRemovals(), 1u);
}

TEST_F(AVQueuePlayerTest, TheEndIsPostedWhileTheItemIsCurrentThenTheQueueMovesOnToNone) {
  listen();
  item->becomeReady(10);
  player->play();
  item->playToEnd();
  EXPECT_EQ(heard->ends, std::vector<std::string>{AVPlayerItemDidPlayToEndTimeNotification});
  EXPECT_EQ(heard->currentAtEnd, item);
  EXPECT_EQ(player->currentItem(), nullptr);
  // After the end the queue holds no item and the old item is detached.
  EXPECT_FALSE(item->isAttached());
  // A dropped item ends nothing more.
  item->failToPlayToEnd("late");
  EXPECT_EQ(heard->ends.size(), 1u);
}

TEST_F(AVQueuePlayerTest, AFailedEndCarriesItsReason) {
  Value userInfo;
  // This observer hears the failure only when this item is the sender.
  NSNotificationCenter::defaultCenter().addObserver(heard, AVPlayerItemFailedToPlayToEndTimeNotification,
                                                    ObjectId(item.get()),
                                                    [&](Listener&, const NSNotification& note) { userInfo = note.userInfo(); });
  item->failToPlayToEnd("segment lost");
  // The reason arrives in userInfo under "error".
  EXPECT_EQ(userInfo.value("error", ""), "segment lost");
}

TEST_F(AVQueuePlayerTest, ASeekFinishesOnlyWhenItLandsBeforeAnythingElse) {
  std::vector<std::optional<bool>> finished(4);
  const auto seek = [&](int index, int64_t seconds) {
    // Each completion writes its own slot, so an empty slot means that completion never ran.
    player->seekToTime(CMTime::make(seconds, 1), [&finished, index](bool done) { finished[index] = done; });
  };
  item->becomeReady(60);

  seek(0, 10);
  seek(1, 20);  // supersedes the first
  // The landing goes to the later seek; the superseded one gets false, and seeks() still records
  // both targets.
  item->completeSeek(true);
  EXPECT_FALSE(finished[0].has_value()) << "completions run on a later pass";
  time.loop().runUntilIdle();
  EXPECT_EQ(finished[0], false);
  EXPECT_EQ(finished[1], true);
  EXPECT_EQ(item->seeks(), (std::vector<double>{10, 20}));
  EXPECT_NEAR(player->currentTime().seconds(), 20, 1e-6);

  seek(2, 30);
  player->replaceCurrentItemWithPlayerItem(nullptr);  // the item goes before the seek lands
  // The first seek loses its item before landing, and the second has no item at all; both get
  // false and the time reads 0.
  seek(3, 40);                                        // and with no item nothing can land
  time.loop().runUntilIdle();
  EXPECT_EQ(finished[2], false);
  EXPECT_EQ(finished[3], false);
  EXPECT_EQ(player->currentTime().seconds(), 0);
}

TEST_F(AVQueuePlayerTest, ReplacingTheItemDetachesTheOldOneAndPlaysTheNew) {
  EXPECT_FALSE(item->isPlaying());
  player->play();
  EXPECT_TRUE(item->isPlaying());
  const auto next = std::static_pointer_cast<FakePlayerItem>(
      AVPlayerItem::playerItemWithURL(MediaURL::fileURLWithPath("/tmp/episode.mp4")));
  player->replaceCurrentItemWithPlayerItem(next);
  EXPECT_FALSE(item->isAttached());
  EXPECT_TRUE(next->isAttached());
  // The new item takes the player's playing state.
  EXPECT_TRUE(next->isPlaying()) << "an item taken while playing plays";
  player->pause();
  EXPECT_FALSE(next->isPlaying());
  player->play();
  EXPECT_TRUE(next->url().isFileURL());
  // The engine has made both the first item and the next one.
  EXPECT_EQ(engine->items().size(), 2u);

  next->becomeReady(30);
  time.loop().advance(0.5);
  EXPECT_NEAR(player->currentTime().seconds(), 0.5, 1e-6);
  // Only the current item's clock moves.
  EXPECT_EQ(item->currentTime().seconds(), 0) << "the old item stood still";
}

TEST_F(AVQueuePlayerTest, TheLayerKeepsTheLastPictureAfterTheItemGoes) {
  const auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
  // There is no frame before playback.
  EXPECT_FALSE(layer->lastFrame());
  item->setPictureSize(640, 360);
  item->becomeReady(60);
  player->play();
  time.loop().advance(2);
  const auto shown = layer->lastFrame();
  ASSERT_TRUE(shown);
  player->replaceCurrentItemWithPlayerItem(nullptr);
  const auto kept = layer->lastFrame();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width, 640);
  EXPECT_EQ(kept->height, 360);
  EXPECT_NEAR(kept->time, 2, 1e-6);
  // The default gravity is ResizeAspect.
  EXPECT_EQ(layer->videoGravity(), AVLayerVideoGravityResizeAspect);
}

}  // namespace
