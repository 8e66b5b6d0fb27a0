#pragma once

#include <string>

// The advertising identifier of this install: a UUID kept like the vendor identifier, in a file of
// its own. Safe from any thread.
class AdvertisingIdentifier {
 public:
  static std::string advertisingIdentifier();
};
