/*
 * Even levels are dictionaries with the key "k" and odd levels are arrays. The XML text is written
 * from the outside in, and the binary form is built from the innermost true outward.
 */
#include "support/NestedPlist.h"

#include "support/BinaryPlist.h"

namespace {

bool isDictionary(int level) { return level % 2 == 0; }

}  // namespace

std::string NestedPlist::xml(int depth) {
  std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
  // Depth 2 gives <dict><key>k</key><array><true/></array></dict> inside the plist element.
  for (int level = 0; level < depth; ++level) text += isDictionary(level) ? "<dict><key>k</key>" : "<array>";
  text += "<true/>";
  for (int level = depth - 1; level >= 0; --level) text += isDictionary(level) ? "</dict>" : "</array>";
  return text + "</plist>";
}

std::string NestedPlist::binary(int depth) {
  BinaryPlist plist;
  const auto key = plist.text("k");
  auto inner = plist.boolean(true);
  // Wrapping from level depth-1 down to 0 leaves the level-0 dictionary outermost, as in xml().
  for (int level = depth - 1; level >= 0; --level) {
    inner = isDictionary(level) ? plist.dictionary({{key, inner}}) : plist.array({inner});
  }
  return plist.bytes(inner);
}
