/*
 * Checks NetworkState in two ways: statusOfInterfaces against hand-built getifaddrs-style lists,
 * and the set/clear override together with its listeners. InterfaceList builds each list from
 * plain Interface rows, so a case names flags and address families rather than real hardware.
 */
#include "platform/net/NetworkState.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One interface of a fixture list: its name, flags and address family (0: no address).
struct Interface {
  const char* name;
  unsigned flags;
  int family;
};

struct ReadingCase {
  const char* label;
  std::vector<Interface> interfaces;
  NetworkStatus expected;
};

void PrintTo(const ReadingCase& value, std::ostream* out) { *out << value.label; }

// Both flags are needed: up alone, without running, is the UpWithoutCarrier case and counts as not
// reachable.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

// Builds the linked list getifaddrs would return for the interfaces.
class InterfaceList {
 public:
  // entries_ is sized once here and never grows, so the ifa_next pointers into it stay valid. The
  // entries are value-initialized, so family 0 leaves ifa_addr null, which is the NoAddress case.
  explicit InterfaceList(const std::vector<Interface>& interfaces) : entries_(interfaces.size()) {
    for (size_t index = 0; index < interfaces.size(); ++index) {
      auto& entry = entries_[index];
      entry.ifa_name = const_cast<char*>(interfaces[index].name);
      entry.ifa_flags = interfaces[index].flags;
      entry.ifa_next = index + 1 < entries_.size() ? &entries_[index + 1] : nullptr;
      if (interfaces[index].family != 0) {
        // Each address is allocated on its own and owned by addresses_, so it lives as long as the
        // list does.
        addresses_.push_back(std::make_unique<sockaddr_storage>());
        addresses_.back()->ss_family = static_cast<sa_family_t>(interfaces[index].family);
        entry.ifa_addr = reinterpret_cast<sockaddr*>(addresses_.back().get());
      }
    }
  }
  // An empty list gives null, as getifaddrs does when there are no interfaces.
  const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_.front(); }

 private:
  std::vector<ifaddrs> entries_;
  std::vector<std::unique_ptr<sockaddr_storage>> addresses_;
};

class RealReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(RealReadingTest, CountsAWorkingNonLoopbackInterfaceWithAnAddressAsWiFi) {
  InterfaceList list(GetParam().interfaces);
  EXPECT_EQ(NetworkState::statusOfInterfaces(list.head()), GetParam().expected);
}

// Only an interface that is up and running, not loopback, and has an IPv4 or IPv6 address gives
// ReachableViaWiFi. A wired eth0 counts as Wi-Fi too, while a link-layer AF_PACKET address alone
// does not.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, RealReadingTest,
    ::testing::Values(
        ReadingCase{"None", {}, NetworkStatus::NotReachable},
        ReadingCase{"LoopbackOnly", {{"lo", kUp | IFF_LOOPBACK, AF_INET}, {"lo", kUp | IFF_LOOPBACK, AF_INET6}},
                    NetworkStatus::NotReachable},
        ReadingCase{"EthernetIPv4", {{"lo", kUp | IFF_LOOPBACK, AF_INET}, {"eth0", kUp, AF_INET}},
                    NetworkStatus::ReachableViaWiFi},
        ReadingCase{"WirelessIPv6Only", {{"wlan0", kUp, AF_INET6}}, NetworkStatus::ReachableViaWiFi},
        ReadingCase{"InterfaceDown", {{"eth0", 0, AF_INET}}, NetworkStatus::NotReachable},
        ReadingCase{"UpWithoutCarrier", {{"eth0", IFF_UP, AF_INET}}, NetworkStatus::NotReachable},
        ReadingCase{"LinkLayerAddressOnly", {{"eth0", kUp, AF_PACKET}}, NetworkStatus::NotReachable},
        ReadingCase{"NoAddress", {{"tun0", kUp, 0}}, NetworkStatus::NotReachable}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(NetworkStateTest, ASetStateHoldsUntilClearedAndListenersHearBoth) {
  std::vector<NetworkStatus> heard;
  const auto listener = NetworkState::addListener([&](NetworkStatus status) { heard.push_back(status); });

  NetworkState::set(NetworkStatus::ReachableViaWWAN);
  EXPECT_TRUE(NetworkState::isSet());
  EXPECT_EQ(NetworkState::current(), NetworkStatus::ReachableViaWWAN);

  NetworkState::clear();
  EXPECT_FALSE(NetworkState::isSet());
  // After clear, current() falls back to the system reading.
  EXPECT_EQ(NetworkState::current(), NetworkState::systemReading());

  // Once removed, the listener hears neither the later set nor the clear, so exactly two entries
  // are expected.
  NetworkState::removeListener(listener);
  NetworkState::set(NetworkStatus::NotReachable);
  NetworkState::clear();

  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(heard[1], NetworkState::systemReading());
}

}  // namespace
