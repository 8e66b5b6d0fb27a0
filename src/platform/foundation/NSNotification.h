#pragma once

#include <string>
#include <utility>

#include "platform/foundation/ObjectId.h"
#include "platform/foundation/Value.h"

// A posted notification: its name, the sender (null when posted without one) and its user info.
class NSNotification {
 public:
  NSNotification(std::string name, ObjectId object, Value userInfo)
      : name_(std::move(name)), object_(object), userInfo_(std::move(userInfo)) {}

  const std::string& name() const { return name_; }
  ObjectId object() const { return object_; }
  const Value& userInfo() const { return userInfo_; }

 private:
  std::string name_;
  ObjectId object_;
  Value userInfo_;
};
