#include "browse/SearchHistory.h"

#include "core/store/PListHandle.h"

bool SearchHistory::add(const std::string& text) {
  if (!PListHandle::addObjectToArray(kSearchHistoryPlist, text)) return false;
  // The text is stored; an overlong file that stays so has been logged.
  static_cast<void>(PListHandle::truncateArray(kSearchHistoryPlist, kMaxEntries));
  return true;
}

std::vector<std::string> SearchHistory::recent() {
  std::vector<std::string> texts;
  const auto entries = PListHandle::getAllValues(kSearchHistoryPlist, static_cast<int64_t>(kShownEntries));
  if (!entries) return texts;
  // Every entry keeps its place, so that row i is entry i of the file.
  for (const auto& entry : *entries) texts.push_back(describe(entry));
  return texts;
}

bool SearchHistory::removeAt(size_t index) { return PListHandle::removeValueForIndex(kSearchHistoryPlist, index); }

bool SearchHistory::clear() { return PListHandle::cleanPlist(kSearchHistoryPlist, PListType::Array); }
