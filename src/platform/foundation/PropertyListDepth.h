#pragma once

#include <string_view>

// Whether a property list's arrays and dictionaries nest too deep, told from its bytes before
// libplist sees them: the library's parsers and writers recurse once per level, so a damaged file
// nested a hundred thousand deep would crash the app at every launch.
class PropertyListDepth {
 public:
  // Whether the document, binary ("bplist00") or else XML, nests at most maxDepth deep (an array,
  // dictionary or set counts one level, as in a Value). XML is scanned as text: an array or
  // dictionary opened anywhere counts, even inside a comment, while only a plain "</array>" or
  // "</dict>" outside comments, CDATA, declarations and quotes closes one; so an odd file may
  // over-count, never under-count. A binary document whose objects cannot be walked (a reference
  // out of range, one back to an object on its own path, a truncated object) is refused too, and so
  // is one whose shared objects would make libplist build a tree of more than 16 nodes per object.
  static bool isWithin(std::string_view document, int maxDepth);
};
