#pragma once

#include "platform/ui/DeviceToken.h"

// The push token the notification service gives this install: made once at random and kept in the
// app home's Library, so the same install always gets the same token, as the phone's service does.
// A token that cannot be kept is still handed out, for this run only. Never logged: it is a secret.
class InstallPushToken {
 public:
  static constexpr size_t kLength = 32;
  static constexpr const char* kFileName = "PushToken";

  static DeviceToken token();
};
