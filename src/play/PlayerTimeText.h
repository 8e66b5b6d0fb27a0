#pragma once

#include <string>

// The player's clock texts: a number of seconds read as the time of day that long after
// 1970-01-01 00:00:00 GMT, "h:mm:ss" (12-hour) from one hour on, "mm:ss" below. Fractions are
// dropped; a value that is not a number reads as 0.
class PlayerTimeText {
 public:
  static std::string text(double seconds);
};
