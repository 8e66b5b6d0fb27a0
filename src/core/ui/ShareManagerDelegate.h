#pragma once

// The outcome of a share, as the share apps report it on their return. Both methods optional.
class ShareManagerDelegate {
 public:
  virtual ~ShareManagerDelegate() = default;
  virtual void shareDidSuccess() {}
  virtual void shareDidError() {}
};
