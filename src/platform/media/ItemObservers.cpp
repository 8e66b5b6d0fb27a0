/*
 * Holds one value's observers in order and tells them one by one, dropping those whose call
 * returns false.
 */
#include "platform/media/ItemObservers.h"

#include <algorithm>

void ItemObservers::add(ObjectId observer, Notify notify) { entries_.push_back({observer, std::move(notify)}); }

void ItemObservers::remove(ObjectId observer) {
  const auto removed = std::erase_if(entries_, [&](const Entry& entry) { return entry.observer == observer; });
  // Nothing matched, so the removal is only counted.
  if (removed == 0) ++unmatchedRemovals_;
}

bool ItemObservers::isRegistered(ObjectId observer) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.observer == observer; });
}

void ItemObservers::tell(AVPlayerItem& item) {
  // The loop works on a copy, so a call that adds or removes entries cannot disturb it. The
  // isRegistered check skips entries removed during earlier calls.
  const auto told = entries_;
  for (const auto& entry : told) {
    if (isRegistered(entry.observer) && !entry.notify(item)) {
      // A false return removes every entry of that observer.
      std::erase_if(entries_, [&](const Entry& live) { return live.observer == entry.observer; });
    }
  }
}
