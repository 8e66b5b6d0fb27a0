/*
 * Builds the rows of a screen from its JSON entries and decides where the ad records go. The two
 * index rules turn the placement position into a slot, and insert splices the records there as one
 * block.
 */
#include "ads/NativeAdRows.h"

#include <algorithm>

AdRows NativeAdRows::entries(const Value& array) {
  AdRows rows;
  if (!array.is_array()) return rows;
  for (const auto& entry : array) rows.emplace_back(entry);
  return rows;
}

size_t NativeAdRows::homeIndex(size_t count, int64_t position) {
  // A negative position becomes a huge unsigned value: homeIndex(4, -1) gives 4 (append),
  // homeIndex(4, 4) gives 4, and homeIndex(4, 2) gives 2.
  const auto wanted = static_cast<uint64_t>(position);
  return count >= wanted ? static_cast<size_t>(wanted) : count;
}

size_t NativeAdRows::channelsIndex(size_t count, int64_t position) {
  const auto wanted = static_cast<uint64_t>(position);
  // Strictly inside only: channelsIndex(4, 4) and channelsIndex(4, -1) both give 0.
  return count > wanted ? static_cast<size_t>(wanted) : 0;
}

void NativeAdRows::insert(AdRows& rows, size_t index, const AdKitAd::Creatives& records) {
  // An index past the end is clamped, so the records are appended instead of overrunning.
  const size_t at = std::min(index, rows.size());
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
}

AdRecord NativeAdRows::record(const AdRow& row) {
  const auto* found = std::get_if<AdRecord>(&row);
  // Returns null for a row that holds a screen entry.
  return found ? *found : nullptr;
}
