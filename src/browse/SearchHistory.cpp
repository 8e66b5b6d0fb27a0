#include "browse/SearchHistory.h"

#include "core/store/PListHandle.h"

void SearchHistory::add(const std::string& text) {
  PListHandle::addObjectToArray(kSearchHistoryPlist, text);
  PListHandle::truncateArray(kSearchHistoryPlist, kMaxEntries);
}

std::vector<std::string> SearchHistory::recent() {
  std::vector<std::string> texts;
  const auto entries = PListHandle::getAllValues(kSearchHistoryPlist, static_cast<int64_t>(kShownEntries));
  if (!entries) return texts;
  // Every entry keeps its place, so that row i is entry i of the file.
  for (const auto& entry : *entries) texts.push_back(describe(entry));
  return texts;
}

void SearchHistory::removeAt(size_t index) { PListHandle::removeValueForIndex(kSearchHistoryPlist, index); }

void SearchHistory::clear() { PListHandle::cleanPlist(kSearchHistoryPlist, PListType::Array); }
