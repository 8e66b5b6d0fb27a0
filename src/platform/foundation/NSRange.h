#pragma once

#include <cstddef>

// A span of a text in UTF-16 code units, as the phone's text APIs count.
struct NSRange {
  size_t location = 0;
  size_t length = 0;

  bool operator==(const NSRange&) const = default;
};
