/*
 * Wi-Fi is set after each reset because resetAll clears the network state; restart empties the
 * loop before resetting.
 */
#include "support/PlatformSandbox.h"

#include "platform/net/NetworkState.h"

PlatformSandbox::PlatformSandbox() { NetworkState::set(NetworkStatus::ReachableViaWiFi); }

void PlatformSandbox::restart() {
  time_.loop().reset();
  ProcessReset::resetAll();
  NetworkState::set(NetworkStatus::ReachableViaWiFi);
}
