#pragma once

#include <string>

#include "platform/foundation/Value.h"

// The click report every ad click sends to the backend: a form POST of the source id ("i"), the
// app's short version ("v") and the vendor identifier ("d"); the backend client adds "app".
class AdClickReport {
 public:
  static std::string address();
  static Value fields(const std::string& sourceId);
};
