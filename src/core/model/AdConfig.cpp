/*
 * Each call returns the same table, built once. A member that is not listed here is never read
 * from JSON and never written by toDictionary.
 */
#include "core/model/AdConfig.h"

const std::vector<ModelProperty<AdConfig>>& AdConfig::properties() {
  static const std::vector<ModelProperty<AdConfig>> table{
      {"adId", "id", &AdConfig::adId},       {"appkey", &AdConfig::appkey},           {"placeid", &AdConfig::placeid},
      {"count", &AdConfig::count},           {"position", &AdConfig::position},       {"native", &AdConfig::native},
      {"close_size", &AdConfig::close_size}, {"click_close", &AdConfig::click_close},
  };
  return table;
}
