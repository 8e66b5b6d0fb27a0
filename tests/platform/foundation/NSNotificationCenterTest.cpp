/*
 * Tests the notification center. addObserver stores an observer with a notification name, an
 * optional sender and a callback that receives the observer and the NSNotification.
 * postNotificationName calls the matching callbacks right away, on the posting thread, in the
 * order they were added. An observer destroyed without being removed is skipped and no longer
 * listed. Removals made inside a callback take effect for the post that is running.
 * unmatchedRemovals counts removals that matched nothing. The fixture resets the shared default
 * center before and after each test.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// An observer that writes "<its name>:<notification name>" to a shared log.
struct Screen {
  Screen(std::string screenName, std::vector<std::string>& sharedLog) : name(std::move(screenName)), log(sharedLog) {}
  std::string name;
  // Every Screen writes to the fixture's log, which outlives the Screens made within a test.
  std::vector<std::string>& log;
};

class NSNotificationCenterTest : public ::testing::Test {
 protected:
  // The process-wide center, whose registrations survive from test to test unless reset clears
  // them.
  NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
  std::vector<std::string> log;

  void SetUp() override { center.reset(); }
  void TearDown() override { center.reset(); }

  std::shared_ptr<Screen> screen(const std::string& name) { return std::make_shared<Screen>(name, log); }

  // A null sender registers for the name from any sender. The callback receives the Screen itself
  // rather than a pointer.
  void observe(const std::shared_ptr<Screen>& observer, const std::string& name, ObjectId sender = nullptr) {
    center.addObserver(observer, name, sender, [](Screen& self, const NSNotification& note) {
      self.log.push_back(self.name + ":" + note.name());
    });
  }
};

// Expected order: appDidActive reaches detail, then player. itemEnded from otherItem reaches only
// anyItem, which ignores the sender. itemEnded from item reaches player, then anyItem, in the
// order they registered. A name nobody observes calls nothing.
TEST_F(NSNotificationCenterTest, DeliversSynchronouslyInRegistrationOrderByNameAndSender) {
  auto item = std::make_shared<int>(1);
  auto otherItem = std::make_shared<int>(2);
  auto detail = screen("detail");
  auto player = screen("player");
  auto anyItem = screen("anyItem");
  observe(detail, "appDidActive");
  observe(player, "itemEnded", item);
  observe(anyItem, "itemEnded");
  observe(player, "appDidActive");

  center.postNotificationName("appDidActive");
  center.postNotificationName("itemEnded", otherItem);
  center.postNotificationName("itemEnded", item);
  center.postNotificationName("unobserved");

  EXPECT_EQ(log, (std::vector<std::string>{"detail:appDidActive", "player:appDidActive", "anyItem:itemEnded",
                                           "player:itemEnded", "anyItem:itemEnded"}));
}

TEST_F(NSNotificationCenterTest, HandsTheSenderAndUserInfoToTheObserver) {
  auto item = std::make_shared<int>(7);
  auto player = screen("player");
  std::vector<NSNotification> received;
  center.addObserver(player, "itemFailed", nullptr,
                     [&](Screen&, const NSNotification& note) { received.push_back(note); });

  // The sender arrives as the ObjectId of the posted pointer, and userInfo as a Value object read
  // by key.
  center.postNotificationName("itemFailed", item, Value{{"error", "timeout"}});

  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].object(), ObjectId(item));
  EXPECT_EQ(received[0].userInfo()["error"], "timeout");
}

TEST_F(NSNotificationCenterTest, AnObserverDestroyedWithoutRemovingIsNeverCalled) {
  auto kept = screen("kept");
  auto closed = screen("closed");
  observe(closed, "appDidActive");
  observe(kept, "appDidActive");

  // Drops the last owner without calling removeObserver. The post must skip closed, and
  // observersForName must stop listing it.
  closed.reset();
  center.postNotificationName("appDidActive");

  EXPECT_EQ(log, std::vector<std::string>{"kept:appDidActive"});
  EXPECT_EQ(center.observersForName("appDidActive"), std::vector<ObjectId>{ObjectId(kept)});
}

TEST_F(NSNotificationCenterTest, RemovalInsideACallbackStopsDeliveryOfThatPostToo) {
  auto first = screen("first");
  auto second = screen("second");
  auto late = screen("late");
  // Within this one post, removing second cancels its pending delivery, and first may remove
  // itself while its callback runs. late, added during the post, is first called on the next post.
  center.addObserver(first, "volume", nullptr, [&](Screen& self, const NSNotification&) {
    self.log.push_back("first");
    center.removeObserver(second.get());
    center.removeObserver(first.get());
    observe(late, "volume");
  });
  observe(second, "volume");

  center.postNotificationName("volume");
  EXPECT_EQ(log, std::vector<std::string>{"first"}) << "second was removed, late came during the post";

  center.postNotificationName("volume");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late:volume"}));
  // Every removal made inside the callback matched a registration, so none is counted as
  // unmatched.
  EXPECT_EQ(center.unmatchedRemovals(), 0u);
}

TEST_F(NSNotificationCenterTest, RemovesOnlyTheMatchingNameAndSender) {
  auto item = std::make_shared<int>(1);
  auto otherItem = std::make_shared<int>(2);
  auto player = screen("player");
  observe(player, "itemEnded", item);
  observe(player, "itemEnded", otherItem);
  observe(player, "itemFailed", item);

  // Removal matches observer, name and sender together, so player's otherItem and itemFailed
  // registrations stay.
  center.removeObserver(player.get(), "itemEnded", item);
  center.postNotificationName("itemEnded", item);
  center.postNotificationName("itemEnded", otherItem);
  center.postNotificationName("itemFailed", item);
  EXPECT_EQ(log, (std::vector<std::string>{"player:itemEnded", "player:itemFailed"}));

  // An empty name and a null sender match everything, clearing all of player's registrations.
  center.removeObserver(player.get(), "", nullptr);  // every name, every sender
  EXPECT_TRUE(center.observersForName("itemEnded").empty());
  EXPECT_TRUE(center.observersForName("itemFailed").empty());
}

TEST_F(NSNotificationCenterTest, CountsRemovalsThatMatchNothing) {
  auto player = screen("player");
  auto stranger = screen("stranger");
  observe(player, "itemEnded");

  center.removeObserver(player.get());
  EXPECT_EQ(center.unmatchedRemovals(), 0u);
  // Removing an observer that has nothing left registered counts as unmatched, and so does
  // removing one that never registered. A null observer is not counted at all.
  center.removeObserver(player.get());
  EXPECT_EQ(center.unmatchedRemovals(), 1u) << "a second tear-down";
  center.removeObserver(stranger.get(), "itemEnded", nullptr);
  EXPECT_EQ(center.unmatchedRemovals(), 2u) << "never registered";
  center.removeObserver(nullptr);
  EXPECT_EQ(center.unmatchedRemovals(), 2u) << "no observer at all is not a removal";

  center.postNotificationName("itemEnded");
  EXPECT_TRUE(log.empty());
}

TEST_F(NSNotificationCenterTest, DeliversOnThePostingThread) {
  auto observer = screen("observer");
  // The callback writes this without a lock. join orders that write before the comparison below.
  std::thread::id deliveredOn;
  center.addObserver(observer, "durationLoaded", nullptr,
                     [&](Screen&, const NSNotification&) { deliveredOn = std::this_thread::get_id(); });

  std::thread::id postedOn;
  std::thread poster([&] {
    postedOn = std::this_thread::get_id();
    center.postNotificationName("durationLoaded");
  });
  poster.join();

  EXPECT_EQ(deliveredOn, postedOn);
}

}  // namespace
