#pragma once

#include <string>

// One returned address a share kit was asked to handle, and what it answered.
struct ShareKitAnswer {
  std::string url;
  bool handled = false;
  bool operator==(const ShareKitAnswer&) const = default;
};
