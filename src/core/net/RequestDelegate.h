#pragma once

#include <memory>

#include "core/model/ApiResponse.h"
#include "platform/foundation/Value.h"

class Communication;

// What a backend client tells its owner, always on the main loop. Every method is optional: a
// delegate that overrides none of them receives nothing.
class RequestDelegate {
 public:
  virtual ~RequestDelegate() = default;

  // The reply succeeded; the envelope is null when the reply could not be deciphered or parsed.
  virtual void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& /*response*/, Communication& /*communication*/) {}
  // The reply failed (always with a null envelope).
  virtual void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& /*response*/, Communication& /*communication*/) {}
  // Web-fetch mode only: the reply's headers, before its body.
  virtual void apiRequestdidReceiveResponseHeaders(Communication& /*communication*/, const Value& /*responseHeaders*/) {}
};
