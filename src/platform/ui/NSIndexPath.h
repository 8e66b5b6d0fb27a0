#pragma once

#include <compare>
#include <string>

// A row of a table: its section and its place in that section.
struct NSIndexPath {
  long section = 0;
  long row = 0;

  static NSIndexPath indexPathForRow(long row, long section) { return {section, row}; }
  auto operator<=>(const NSIndexPath&) const = default;
  std::string description() const { return "[" + std::to_string(section) + "," + std::to_string(row) + "]"; }
};
