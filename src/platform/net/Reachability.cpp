/*
 * Monitors network availability by reading NetworkState, narrowed by scope: the local Wi-Fi
 * monitor reports anything but Wi-Fi as not reachable. A started notifier hears set states through
 * a NetworkState listener that posts to the main run loop. It hears the real reading through a
 * repeating poll timer. Both paths end in noticeStatus, which posts a notification only when the
 * scoped status differs from the last one.
 */
#include "platform/net/Reachability.h"

#include "platform/dispatch/NSTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakCallback.h"

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string&) {
  return std::shared_ptr<Reachability>(new Reachability(Scope::Internet));
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::shared_ptr<Reachability>(new Reachability(Scope::Internet));
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
  return std::shared_ptr<Reachability>(new Reachability(Scope::LocalWiFi));
}

Reachability::~Reachability() { stopNotifier(); }

NetworkStatus Reachability::currentReachabilityStatus() const { return statusFor(NetworkState::current()); }

bool Reachability::startNotifier() {
  if (notifying_) return true;
  notifying_ = true;
  const auto generation = ++generation_;
  // Records the status at start, so the first notification needs a real change.
  lastStatus_ = currentReachabilityStatus();
  // shared_from_this requires the monitor to be owned by a shared_ptr, which each factory gives
  // it. The listener then holds the monitor only through weakBind.
  const auto self = shared_from_this();
  listener_ = NetworkState::addListener(
      [notice = weakBind(self, &Reachability::noticeStatus), generation](NetworkStatus network) {
        // The listener runs on whatever thread called set() or clear(). Posting moves the check
        // onto the main loop, where the notifier's fields are read and written.
        RunLoop::main().post([notice, network, generation] { notice(network, generation); });
      });
  pollTimer_ = NSTimer::scheduledTimerWithTimeInterval(kPollInterval, self, &Reachability::pollSystemReading, true);
  return true;
}

void Reachability::stopNotifier() {
  if (!notifying_) return;
  notifying_ = false;
  ++generation_;
  NetworkState::removeListener(listener_);
  if (pollTimer_) pollTimer_->invalidate();
  pollTimer_.reset();
}

NetworkStatus Reachability::statusFor(NetworkStatus network) const {
  if (scope_ == Scope::LocalWiFi && network != NetworkStatus::ReachableViaWiFi) return NetworkStatus::NotReachable;
  return network;
}

void Reachability::noticeStatus(NetworkStatus network, uint64_t generation) {
  // Checking notifying_ as well as the generation also drops poll-timer calls after a stop,
  // because those pass the current generation.
  if (!notifying_ || generation != generation_) return;
  const auto status = statusFor(network);
  if (status == lastStatus_) return;
  lastStatus_ = status;
  // The caller holds this monitor, so it stays alive while observers look at it.
  NSNotificationCenter::defaultCenter().postNotificationName(kReachabilityChangedNotification, ObjectId(this));
}

void Reachability::pollSystemReading() {
  // While a state is set, the real reading is skipped, so a poll cannot undo a set state.
  if (NetworkState::isSet()) return;
  noticeStatus(NetworkState::systemReading(), generation_);
}
