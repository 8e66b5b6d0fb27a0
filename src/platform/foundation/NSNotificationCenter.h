#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/NSNotification.h"
#include "platform/foundation/ObjectId.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakCallback.h"

// The process's notification centre. Delivery is synchronous on the posting thread, in the order
// the observers registered. Observers are held weakly: one destroyed without removing itself is
// never called, and a removed one gets nothing more, even from a post already under way. A callback
// may add or remove observers; one added during a post does not get that post.
class NSNotificationCenter {
 public:
  static NSNotificationCenter& defaultCenter();
  // For tests: forgets every observer and the count of unmatched removals.
  void reset();

  // Observes `name` from `sender`, or from any sender when it is null.
  template <class T>
  void addObserver(const std::shared_ptr<T>& observer, std::string name, ObjectId sender,
                   std::type_identity_t<std::function<void(T& observer, const NSNotification& note)>> callback) {
    if (!observer || !callback) return;
    add(ObjectId(observer.get()), std::weak_ptr<const void>(observer), std::move(name), sender,
        weakBind(observer, std::move(callback)));
  }

  // Idempotent. Removing what is not registered does nothing but count it (see unmatchedRemovals).
  void removeObserver(ObjectId observer);
  // Only the registrations for `name` (any name when empty) and `sender` (any sender when null).
  void removeObserver(ObjectId observer, const std::string& name, ObjectId sender);

  void postNotificationName(const std::string& name, ObjectId sender = nullptr, const Value& userInfo = nullptr);

  // Test API: the live observers of a name, in registration order, and how many removals matched
  // no registration (a sign of a tear-down that ran twice or never registered).
  std::vector<ObjectId> observersForName(const std::string& name) const;
  size_t unmatchedRemovals() const;

 private:
  struct Registration {
    ObjectId observer;
    std::weak_ptr<const void> alive;
    std::string name;
    ObjectId sender;
    std::function<void(const NSNotification&)> deliver;
    std::atomic<bool> removed{false};
  };

  // Taken registrations are handed back so that their callbacks, which may own anything, are
  // destroyed after the lock is released.
  using Registrations = std::vector<std::shared_ptr<Registration>>;

  void add(ObjectId observer, std::weak_ptr<const void> alive, std::string name, ObjectId sender,
           std::function<void(const NSNotification&)> deliver);
  void removeWhere(ObjectId observer, const std::function<bool(const Registration&)>& matches);
  Registrations takeLocked(const std::function<bool(const Registration&)>& matches);
  static bool isExpired(const Registration& registration);

  mutable std::mutex mutex_;
  Registrations registrations_;
  size_t unmatchedRemovals_ = 0;
};
