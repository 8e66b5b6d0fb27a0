#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"

// One ad source of a placement.
class AdConfig : public BaseModel<AdConfig> {
 public:
  static const std::vector<ModelProperty<AdConfig>>& properties();

  uint64_t adId = 0;  // "id": the source id
  std::optional<std::string> appkey;
  std::optional<std::string> placeid;
  int64_t count = 0;     // native ads to ask for
  int64_t position = 0;  // list row of a native ad
  bool native = false;
  int64_t close_size = 0;    // close-button size of a native interstitial
  bool click_close = false;  // a click on a native interstitial also closes it
};
