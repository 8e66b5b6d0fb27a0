#pragma once

#include <string>

#include "platform/foundation/Value.h"

// JSON texts nested to a chosen depth, for the tests of replies nested too deep. The depth counts
// arrays and dictionaries: "[[1]]" nests two deep.
class NestedJson {
 public:
  enum class Shape { Arrays, Dictionaries, Mixed };

  // `depth` levels of the shape around the number 1; Mixed alternates, an array outermost.
  static std::string text(Shape shape, int depth);
  // The backend's envelope {"status": 200, "data": ...} whose whole text nests `depth` deep.
  static std::string envelope(Shape shape, int depth);
  // How deep a value nests along its first entries, the one path the texts above nest along.
  static int depthOf(const Value& value);
};
