#pragma once

#include <stdexcept>

// A caller broke a framework object's contract (a table's batch update that does not add up).
// Thrown, so that the fault shows where it is made instead of as a wrong screen later.
class NSInternalInconsistencyException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
