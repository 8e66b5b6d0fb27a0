#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The user's recent searches, "SearchHistory.plist": texts exactly as they stood in the search
// bar, newest first, each once. The file keeps at most kMaxEntries (the oldest go), so it does not
// grow for ever; the screens show the first kShownEntries.
class SearchHistory {
 public:
  static constexpr size_t kMaxEntries = 500;
  static constexpr size_t kShownEntries = 30;

  // Moves the text to the front, or puts it there. Each change answers whether the file holds it.
  [[nodiscard]] static bool add(const std::string& text);
  // The first kShownEntries texts.
  static std::vector<std::string> recent();
  // The entry at the index of the file (as recent() lists it).
  [[nodiscard]] static bool removeAt(size_t index);
  // The file becomes an empty list.
  [[nodiscard]] static bool clear();
};
