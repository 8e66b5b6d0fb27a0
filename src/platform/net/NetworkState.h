#pragma once

#include <cstdint>
#include <functional>

struct ifaddrs;

enum class NetworkStatus { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

// The state of the device's network, as every availability monitor reads it. On Linux a working
// network counts as Wi-Fi; tests and the demo set a state of their own, which all monitors see at
// once, and clear it to go back to the real reading. Any thread.
class NetworkState {
 public:
  using Listener = std::function<void(NetworkStatus status)>;

  // The set state, else the real reading.
  static NetworkStatus current();
  static void set(NetworkStatus status);
  static void clear();
  static bool isSet();

  // Wi-Fi when a non-loopback interface is up and running with an IPv4 or IPv6 address.
  static NetworkStatus systemReading();
  static NetworkStatus statusOfInterfaces(const ifaddrs* interfaces);

  // Listeners hear every set() and clear() with the state that now holds, on the calling thread.
  static uint64_t addListener(Listener listener);
  static void removeListener(uint64_t id);
};
