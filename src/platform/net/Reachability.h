#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/NetworkState.h"

class NSTimer;

// A network-availability monitor. On Linux a working network counts as Wi-Fi; tests and the demo
// set the state through NetworkState. A started notifier posts kReachabilityChangedNotification
// (sender: the monitor) on the main loop when the state changes, never when it starts.
//
// Every monitor reads NetworkState, so they all agree. The host monitor answers as the internet
// monitor does (the host is not contacted); the local Wi-Fi monitor answers Wi-Fi only on Wi-Fi
// and not reachable otherwise. currentReachabilityStatus() may be called from any thread; the
// notifier belongs to the main thread.
inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  static std::shared_ptr<Reachability> reachabilityForLocalWiFi();

  ~Reachability();

  NetworkStatus currentReachabilityStatus() const;
  // A set state's change is seen at once; the real reading is looked at every kPollInterval
  // seconds while no state is set. Starting a running notifier again changes nothing.
  bool startNotifier();
  // No notification follows, not even for a change already on its way.
  void stopNotifier();

  static constexpr double kPollInterval = 2.0;

 private:
  enum class Scope { Internet, LocalWiFi };

  explicit Reachability(Scope scope) : scope_(scope) {}

  NetworkStatus statusFor(NetworkStatus network) const;
  void noticeStatus(NetworkStatus network, uint64_t generation);
  // The poll timer's fire; the timer is invalidated when the notifier stops.
  void pollSystemReading();

  Scope scope_;
  bool notifying_ = false;
  // Moves on each start and stop, so that a change queued for an earlier run is dropped.
  uint64_t generation_ = 0;
  NetworkStatus lastStatus_ = NetworkStatus::NotReachable;
  uint64_t listener_ = 0;
  std::shared_ptr<NSTimer> pollTimer_;
};
