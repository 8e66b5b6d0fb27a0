#pragma once

#include <optional>

#include "platform/kits/AdNetwork.h"

// What a kit's callback means to the ad handle.
enum class AdOutcome {
  Nothing,
  Success,
  NativeSuccess,
  Failure,
  Click,
  Close,
  CloseWhenClickClose,  // a close only for a source marked native with click_close
  ConsoleLine,          // written to the console, nothing else
};

// The callback-to-outcome table of the four networks, as data, quirks included: a Google
// interstitial closes twice (will and did dismiss), a GDT banner's own close is a click, Google's
// banner counts leaving the app and presenting a screen as clicks. The handle folds the click
// callbacks of one tap into one click report, so the backend hears one click per tap. A callback
// missing from the table means nothing.
class AdCallbackTable {
 public:
  static AdOutcome outcome(AdNetwork network, AdKind kind, AdKitCallback callback);
  // The device orientation a click forces before it is reported: Baidu banners turn the device
  // upright (1), Baidu interstitials to landscape right (4).
  static std::optional<long> clickOrientation(AdNetwork network, AdKind kind);
};
