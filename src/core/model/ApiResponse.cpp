/*
 * The data property is untyped, so it keeps whatever the entry holds, including null, arrays or
 * texts.
 */
#include "core/model/ApiResponse.h"

const std::vector<ModelProperty<ApiResponse>>& ApiResponse::properties() {
  static const std::vector<ModelProperty<ApiResponse>> table{
      {"requestKey", &ApiResponse::requestKey},
      {"data", &ApiResponse::data},
      {"status", &ApiResponse::status},
  };
  return table;
}
