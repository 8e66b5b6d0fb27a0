/*
 * Keeps one process-wide override of the network status next to the live reading from getifaddrs,
 * and passes each change of the override on to registered listeners. current() prefers the
 * override. set() and clear() change it under the shared mutex and then call the listeners outside
 * the lock, so a listener may read the state or add and remove listeners without deadlocking.
 * Listener ids come from a counter that starts at 1 and only grows, so 0 never names a listener.
 */
#include "platform/net/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct Shared {
  std::mutex mutex;
  std::optional<NetworkStatus> setStatus;
  std::map<uint64_t, NetworkState::Listener> listeners;
  uint64_t nextListener = 1;
};

// Never destroyed: monitors held by other process-wide objects may stop listening during exit.
Shared& shared() {
  static Shared* state = new Shared();
  return *state;
}

// Copies the listeners under the lock and calls the copies after releasing it; a listener removed
// in the meantime may still get this one call.
void tellListeners(NetworkStatus status) {
  std::vector<NetworkState::Listener> listeners;
  {
    std::lock_guard lock(shared().mutex);
    for (const auto& [id, listener] : shared().listeners) listeners.push_back(listener);
  }
  for (const auto& listener : listeners) listener(status);
}

}  // namespace

NetworkStatus NetworkState::current() {
  {
    std::lock_guard lock(shared().mutex);
    if (shared().setStatus) return *shared().setStatus;
  }
  return systemReading();
}

void NetworkState::set(NetworkStatus status) {
  {
    std::lock_guard lock(shared().mutex);
    shared().setStatus = status;
  }
  tellListeners(status);
}

void NetworkState::clear() {
  {
    std::lock_guard lock(shared().mutex);
    shared().setStatus.reset();
  }
  // Listeners hear the fresh system reading rather than the cleared override, since that is what
  // current() now returns.
  tellListeners(systemReading());
}

bool NetworkState::isSet() {
  std::lock_guard lock(shared().mutex);
  return shared().setStatus.has_value();
}

NetworkStatus NetworkState::systemReading() {
  ifaddrs* interfaces = nullptr;
  // A failed getifaddrs counts as no network; on success the list is freed once it has been read.
  if (::getifaddrs(&interfaces) != 0) return NetworkStatus::NotReachable;
  const auto status = statusOfInterfaces(interfaces);
  ::freeifaddrs(interfaces);
  return status;
}

NetworkStatus NetworkState::statusOfInterfaces(const ifaddrs* interfaces) {
  constexpr unsigned kWorking = IFF_UP | IFF_RUNNING;
  for (auto* entry = interfaces; entry; entry = entry->ifa_next) {
    // Entries without an address, loopback entries, and entries that are not both up and running
    // are skipped. An interface flagged IFF_UP without IFF_RUNNING fails the kWorking test. The
    // first remaining IPv4 or IPv6 entry decides.
    if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || (entry->ifa_flags & kWorking) != kWorking) continue;
    const auto family = entry->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) return NetworkStatus::ReachableViaWiFi;
  }
  return NetworkStatus::NotReachable;
}

uint64_t NetworkState::addListener(Listener listener) {
  std::lock_guard lock(shared().mutex);
  const auto id = shared().nextListener++;
  shared().listeners.emplace(id, std::move(listener));
  return id;
}

void NetworkState::removeListener(uint64_t id) {
  // Declared before the guard, so the moved-out listener's captures are released without the mutex
  // held and their destructors can call back into NetworkState.
  Listener removed;  // destroyed after the lock is released
  std::lock_guard lock(shared().mutex);
  auto found = shared().listeners.find(id);
  if (found == shared().listeners.end()) return;
  removed = std::move(found->second);
  shared().listeners.erase(found);
}
