/*
 * Keeps the registrations in one list under a mutex, and hands back any it removes so their
 * callbacks are destroyed outside the lock. A post copies the matching registrations while locked
 * and calls them after unlocking, checking each one's removed flag first. Registrations whose
 * observer has been destroyed are pruned on each add and post.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>
#include <iterator>
#include <utility>

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
  static NSNotificationCenter center;
  return center;
}

void NSNotificationCenter::reset() {
  // Declared before the lock guard, so it is destroyed after the guard has released the mutex.
  Registrations dropped;  // destroyed after the lock is released: callbacks may own anything
  std::lock_guard lock(mutex_);
  dropped = takeLocked([](const Registration&) { return true; });
  unmatchedRemovals_ = 0;
}

void NSNotificationCenter::add(ObjectId observer, std::weak_ptr<const void> alive, std::string name, ObjectId sender,
                               std::function<void(const NSNotification&)> deliver) {
  auto registration = std::make_shared<Registration>();
  registration->observer = observer;
  registration->alive = std::move(alive);
  registration->name = std::move(name);
  registration->sender = sender;
  registration->deliver = std::move(deliver);
  Registrations expired;
  std::lock_guard lock(mutex_);
  // Pruning here keeps dead observers from piling up in a centre that seldom posts.
  expired = takeLocked(isExpired);
  registrations_.push_back(std::move(registration));
}

void NSNotificationCenter::removeObserver(ObjectId observer) {
  removeWhere(observer, [](const Registration&) { return true; });
}

void NSNotificationCenter::removeObserver(ObjectId observer, const std::string& name, ObjectId sender) {
  removeWhere(observer, [&](const Registration& registration) {
    return (name.empty() || registration.name == name) && (!sender || registration.sender == sender);
  });
}

void NSNotificationCenter::removeWhere(ObjectId observer, const std::function<bool(const Registration&)>& matches) {
  // A null observer is ignored and not counted as an unmatched removal.
  if (!observer) return;
  Registrations removed;
  std::lock_guard lock(mutex_);
  removed = takeLocked([&](const Registration& registration) {
    return registration.observer == observer && matches(registration);
  });
  // A second removal of the same observer finds nothing and is counted here.
  if (removed.empty()) ++unmatchedRemovals_;
}

void NSNotificationCenter::postNotificationName(const std::string& name, ObjectId sender, const Value& userInfo) {
  const NSNotification notification(name, sender, userInfo);
  Registrations receivers;
  Registrations expired;
  {
    std::lock_guard lock(mutex_);
    expired = takeLocked(isExpired);
    for (const auto& registration : registrations_) {
      if (registration->name != notification.name()) continue;
      // A registration with no sender takes posts from any sender; one registered for sender S
      // skips a post from T.
      if (registration->sender && registration->sender != notification.object()) continue;
      receivers.push_back(registration);
    }
  }
  for (const auto& registration : receivers) {
    // This runs without the lock, so a callback may post, add or remove. A registration removed by
    // an earlier callback in this same loop is skipped.
    if (!registration->removed) registration->deliver(notification);
  }
}

std::vector<ObjectId> NSNotificationCenter::observersForName(const std::string& name) const {
  std::lock_guard lock(mutex_);
  std::vector<ObjectId> observers;
  for (const auto& registration : registrations_) {
    // Dead observers are skipped here but not pruned, since this method is const.
    if (registration->name == name && !isExpired(*registration)) observers.push_back(registration->observer);
  }
  return observers;
}

size_t NSNotificationCenter::unmatchedRemovals() const {
  std::lock_guard lock(mutex_);
  return unmatchedRemovals_;
}

bool NSNotificationCenter::isExpired(const Registration& registration) { return registration.alive.expired(); }

NSNotificationCenter::Registrations NSNotificationCenter::takeLocked(
    const std::function<bool(const Registration&)>& matches) {
  // stable_partition keeps the remaining registrations in registration order, the order delivery
  // follows.
  auto kept = std::stable_partition(registrations_.begin(), registrations_.end(),
                                    [&](const auto& registration) { return !matches(*registration); });
  Registrations taken(std::make_move_iterator(kept), std::make_move_iterator(registrations_.end()));
  registrations_.erase(kept, registrations_.end());
  // A post already under way holds its own list of receivers: the flag keeps it from calling these.
  for (const auto& registration : taken) registration->removed = true;
  return taken;
}
