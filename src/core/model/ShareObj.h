#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"

// The credentials of one share service, from the start-up reply.
class ShareObj : public BaseModel<ShareObj> {
 public:
  static const std::vector<ModelProperty<ShareObj>>& properties();

  std::optional<std::string> appid;      // "id": application id at the share service
  std::optional<std::string> secret;     // application secret (the app does not use it)
  std::optional<std::string> shareType;  // the key the record came under ("weixin")
};
