#pragma once

#include <string>

// Property lists nested to a chosen depth, for the tests of damaged files nested too deep. The
// levels alternate, a dictionary (one key, "k") outermost, around the value true; as in a Value,
// each array or dictionary counts one level.
class NestedPlist {
 public:
  static std::string xml(int depth);
  static std::string binary(int depth);
};
