#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"

// The home notice of the start-up reply.
class Notice : public BaseModel<Notice> {
 public:
  static const std::vector<ModelProperty<Notice>>& properties();

  std::optional<std::string> message;
  std::optional<std::string> textcolor;  // hexadecimal colour text
  std::optional<std::string> bgcolor;    // hexadecimal colour text
  uint64_t noticeid = 0;                 // the home screen remembers which one was read
};
