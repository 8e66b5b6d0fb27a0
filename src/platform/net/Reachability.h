#pragma once

#include <memory>
#include <string>

// A network-availability monitor. On Linux a working network counts as Wi-Fi; tests and the demo
// set the state through NetworkState. A started notifier posts kReachabilityChangedNotification
// (sender: the monitor) on the main loop when the state changes, never when it starts.
enum class NetworkStatus { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  static std::shared_ptr<Reachability> reachabilityForLocalWiFi();

  ~Reachability();

  NetworkStatus currentReachabilityStatus() const;
  bool startNotifier();
  void stopNotifier();

  // Implementation detail, filled by the helper that implements this class.
};
