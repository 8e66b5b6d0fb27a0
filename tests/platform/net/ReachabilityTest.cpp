/*
 * Drives Reachability monitors through the process-wide NetworkState and watches what they post on
 * the default notification center. VirtualTime supplies the main loop, so a change a test sets is
 * delivered only when the test pumps that loop. A NetworkWatcher is registered as observer and
 * records each posted status and whether it arrived on the main thread. The tests cover which
 * changes post, how each monitor kind maps a state, and how stop, restart, destruction and changes
 * set on a worker thread behave.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/NSTimer.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "support/VirtualTime.h"

namespace {

using Status = NetworkStatus;

// Stands for the application delegate: it records the status of each change it is told about.
struct NetworkWatcher {
  // The monitor is held here so the observer can compare it with the notification's object.
  std::shared_ptr<Reachability> monitor;
  std::vector<Status> changes;
  std::vector<bool> onMainThread;
};

enum class Kind { Host, Internet, LocalWiFi };

std::shared_ptr<Reachability> makeMonitor(Kind kind) {
  switch (kind) {
    case Kind::Host:
      return Reachability::reachabilityWithHostName("www.example.com");
    case Kind::Internet:
      return Reachability::reachabilityForInternetConnection();
    case Kind::LocalWiFi:
      return Reachability::reachabilityForLocalWiFi();
  }
  // Reached only for a value outside the three Kind cases.
  return nullptr;
}

class ReachabilityTest : public ::testing::Test {
 protected:
  VirtualTime time;
  std::shared_ptr<NetworkWatcher> watcher = std::make_shared<NetworkWatcher>();

  void SetUp() override {
    NSNotificationCenter::defaultCenter().reset();
    // Each test starts from a set Wi-Fi state, so the status a monitor starts with is known.
    NetworkState::set(Status::ReachableViaWiFi);
  }
  void TearDown() override {
    watcher.reset();
    // The state and the notification center are process-wide, and undoing them here keeps one
    // test's override and observers from reaching the next.
    NetworkState::clear();
    NSNotificationCenter::defaultCenter().reset();
  }

  void watch(Kind kind) {
    watcher->monitor = makeMonitor(kind);
    NSNotificationCenter::defaultCenter().addObserver(
        watcher, kReachabilityChangedNotification, nullptr, [](NetworkWatcher& self, const NSNotification& note) {
          // The notification's object must be this watcher's own monitor.
          ASSERT_EQ(note.object(), ObjectId(self.monitor));
          self.changes.push_back(self.monitor->currentReachabilityStatus());
          // Records whether delivery ran on the main thread, which the worker-thread test checks.
          self.onMainThread.push_back(RunLoop::main().isMainThread());
        });
    ASSERT_TRUE(watcher->monitor->startNotifier());
  }

  void setAndPump(Status status) {
    NetworkState::set(status);
    // Pumping after each set delivers one change before the next one is set.
    time.loop().runUntilIdle();
  }
};

struct ChangeCase {
  const char* label;
  Kind kind;
  std::vector<Status> states;  // set one after the other, starting from Wi-Fi
  std::vector<Status> expectedChanges;
};

void PrintTo(const ChangeCase& value, std::ostream* out) { *out << value.label; }

class ReachabilityChangeTest : public ReachabilityTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ReachabilityChangeTest, PostsOncePerChangeOfItsOwnStatus) {
  watch(GetParam().kind);
  time.loop().runUntilIdle();
  EXPECT_TRUE(watcher->changes.empty()) << "nothing when the notifier starts";

  // In HostWiFiToMobileToNone the second WWAN equals the status before it and posts nothing, so
  // three states give two changes.
  for (auto status : GetParam().states) setAndPump(status);

  EXPECT_EQ(watcher->changes, GetParam().expectedChanges);
}

// The LocalWiFi monitor reports NotReachable for both WWAN and none, so WWAN followed by none is
// one change, and the return to Wi-Fi is a second.
INSTANTIATE_TEST_SUITE_P(
    Monitors, ReachabilityChangeTest,
    ::testing::Values(
        ChangeCase{"HostWiFiToMobileToNone",
                   Kind::Host,
                   {Status::ReachableViaWWAN, Status::ReachableViaWWAN, Status::NotReachable},
                   {Status::ReachableViaWWAN, Status::NotReachable}},
        ChangeCase{"InternetSameStateAgain", Kind::Internet, {Status::ReachableViaWiFi}, {}},
        ChangeCase{"InternetBackAndForth",
                   Kind::Internet,
                   {Status::NotReachable, Status::ReachableViaWiFi},
                   {Status::NotReachable, Status::ReachableViaWiFi}},
        ChangeCase{"LocalWiFiSeesMobileAndNoneAsOneLoss",
                   Kind::LocalWiFi,
                   {Status::ReachableViaWWAN, Status::NotReachable, Status::ReachableViaWiFi},
                   {Status::NotReachable, Status::ReachableViaWiFi}}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(ReachabilityTest, CurrentStatusOfEachMonitorFollowsTheSetState) {
  struct Row {
    Status state;
    Status host;
    Status internet;
    Status localWiFi;
  };
  // Only the local Wi-Fi monitor differs: it treats a mobile connection as not reachable.
  const Row rows[] = {
      {Status::ReachableViaWiFi, Status::ReachableViaWiFi, Status::ReachableViaWiFi, Status::ReachableViaWiFi},
      {Status::ReachableViaWWAN, Status::ReachableViaWWAN, Status::ReachableViaWWAN, Status::NotReachable},
      {Status::NotReachable, Status::NotReachable, Status::NotReachable, Status::NotReachable},
  };
  for (const auto& row : rows) {
    NetworkState::set(row.state);
    EXPECT_EQ(makeMonitor(Kind::Host)->currentReachabilityStatus(), row.host);
    EXPECT_EQ(makeMonitor(Kind::Internet)->currentReachabilityStatus(), row.internet);
    EXPECT_EQ(makeMonitor(Kind::LocalWiFi)->currentReachabilityStatus(), row.localWiFi);
  }
}

TEST_F(ReachabilityTest, NothingAfterStopNotEvenAChangeAlreadyOnItsWay) {
  watch(Kind::Internet);
  setAndPump(Status::ReachableViaWWAN);

  // Set without pumping, so this change is still waiting on the main loop when stop is called.
  NetworkState::set(Status::NotReachable);  // queued for the main loop
  watcher->monitor->stopNotifier();
  setAndPump(Status::ReachableViaWiFi);

  EXPECT_EQ(watcher->changes, std::vector<Status>{Status::ReachableViaWWAN});
  // Stop must also leave no timer pending.
  EXPECT_TRUE(time.loop().pendingTimers().empty());
}

TEST_F(ReachabilityTest, ARestartIgnoresChangesQueuedBeforeIt) {
  watch(Kind::Internet);
  NetworkState::set(Status::ReachableViaWWAN);
  NetworkState::set(Status::ReachableViaWiFi);
  watcher->monitor->stopNotifier();
  watcher->monitor->startNotifier();

  // The loop runs only after the restart, and it must deliver none of the changes queued before
  // it; the state is Wi-Fi again, as it was at the start.
  time.loop().runUntilIdle();

  EXPECT_TRUE(watcher->changes.empty());
}

TEST_F(ReachabilityTest, ADestroyedMonitorStopsItsNotifier) {
  watch(Kind::Internet);
  std::weak_ptr<Reachability> weak = watcher->monitor;
  NetworkState::set(Status::NotReachable);

  // Dropping the watcher's reference must destroy the monitor, as the expired weak pointer shows,
  // even though a change is still queued.
  watcher->monitor.reset();
  time.loop().runUntilIdle();
  // Three poll intervals later, no timer may be left and no change may have been posted.
  time.loop().advance(Reachability::kPollInterval * 3);

  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(watcher->changes.empty());
  EXPECT_TRUE(time.loop().pendingTimers().empty());
}

TEST_F(ReachabilityTest, AChangeSetOnAWorkerIsPostedOnTheMainLoop) {
  watch(Kind::Internet);

  std::thread worker([] { NetworkState::set(Status::ReachableViaWWAN); });
  worker.join();
  // The set on the worker posts nothing there; the change waits until the main loop runs.
  EXPECT_TRUE(watcher->changes.empty()) << "not on the worker";
  time.loop().runUntilIdle();

  EXPECT_EQ(watcher->changes, std::vector<Status>{Status::ReachableViaWWAN});
  EXPECT_EQ(watcher->onMainThread, std::vector<bool>{true});
}

}  // namespace
