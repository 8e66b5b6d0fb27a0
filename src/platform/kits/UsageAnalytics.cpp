/*
 * Records analytics calls in memory under a mutex: the app key and version, and an ordered list of
 * page begins, page ends and events with their attributes, each also written to the log. records()
 * returns a copy, so a reader is not affected by later additions.
 */
#include "platform/kits/UsageAnalytics.h"

#include "platform/foundation/NSLog.h"

UsageAnalytics& UsageAnalytics::shared() {
  static UsageAnalytics analytics;
  return analytics;
}

void UsageAnalytics::startWithAppkey(const std::string& appKey) {
  {
    std::lock_guard lock(mutex_);
    appKey_ = appKey;
  }
  // The log line leaves out the key itself.
  NSLog("analytics: started");
}

void UsageAnalytics::setAppVersion(const std::string& version) {
  {
    std::lock_guard lock(mutex_);
    appVersion_ = version;
  }
  NSLog("analytics: app version %@", version);
}

void UsageAnalytics::beginLogPageView(const std::string& page) {
  add({Kind::PageBegin, page});
  NSLog("analytics: page begin %@", page);
}

void UsageAnalytics::endLogPageView(const std::string& page) {
  add({Kind::PageEnd, page});
  NSLog("analytics: page end %@", page);
}

void UsageAnalytics::event(const std::string& eventId, const Value& attributes) {
  add({Kind::Event, eventId, attributes});
  NSLog("analytics: event %@ %@", eventId, attributes.dump());
}

std::string UsageAnalytics::appKey() const {
  std::lock_guard lock(mutex_);
  return appKey_;
}

std::string UsageAnalytics::appVersion() const {
  std::lock_guard lock(mutex_);
  return appVersion_;
}

std::vector<UsageAnalytics::Record> UsageAnalytics::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

// Key, version and records are cleared under one lock, so no reader sees them half-cleared.
void UsageAnalytics::reset() {
  std::lock_guard lock(mutex_);
  appKey_.clear();
  appVersion_.clear();
  records_.clear();
}

// Every record passes through here, so records_ keeps the order in which callers took the lock.
void UsageAnalytics::add(Record record) {
  std::lock_guard lock(mutex_);
  records_.push_back(std::move(record));
}
