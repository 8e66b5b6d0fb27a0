#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/foundation/ObjectId.h"

class AVPlayerItem;

// The observers of one observable value of an item, as key-value observation holds them: each
// weakly (its call says false once the observer is gone, which drops it), told synchronously in the
// order added. One may remove itself or others while told: each is looked up again before its
// call. Removing one that is not registered does nothing but count it. Main thread only.
class ItemObservers {
 public:
  using Notify = std::function<bool(AVPlayerItem& item)>;

  void add(ObjectId observer, Notify notify);
  void remove(ObjectId observer);
  void tell(AVPlayerItem& item);
  size_t unmatchedRemovals() const { return unmatchedRemovals_; }

 private:
  struct Entry {
    ObjectId observer;
    Notify notify;
  };
  bool isRegistered(ObjectId observer) const;

  std::vector<Entry> entries_;
  size_t unmatchedRemovals_ = 0;
};
