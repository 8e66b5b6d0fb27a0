#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"

// The backend's reply envelope {"status": number, "data": value}; status 200 is success. In
// web-fetch mode `data` holds the fetched page's text instead.
class ApiResponse : public BaseModel<ApiResponse> {
 public:
  static const std::vector<ModelProperty<ApiResponse>>& properties();

  std::optional<std::string> requestKey;  // set by the client from the request, not from the JSON
  UntypedValue data;
  uint64_t status = 0;
};
