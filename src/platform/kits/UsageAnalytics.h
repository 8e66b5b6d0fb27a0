#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// The usage-analytics client: the app starts it with its key and version, reports the pages a
// person enters and leaves, and one custom event. The service lies outside the system: every call
// is kept in order (for tests) and written to the console log. Any thread.
class UsageAnalytics {
 public:
  enum class Kind { PageBegin, PageEnd, Event };
  struct Record {
    Kind kind;
    std::string name;
    Value attributes = nullptr;  // events only
    bool operator==(const Record&) const = default;
  };

  static UsageAnalytics& shared();

  void startWithAppkey(const std::string& appKey);
  void setAppVersion(const std::string& version);
  void beginLogPageView(const std::string& page);
  void endLogPageView(const std::string& page);
  void event(const std::string& eventId, const Value& attributes);

  // Test API.
  std::string appKey() const;
  std::string appVersion() const;
  std::vector<Record> records() const;
  void reset();

 private:
  UsageAnalytics() = default;
  void add(Record record);

  mutable std::mutex mutex_;
  std::string appKey_;
  std::string appVersion_;
  std::vector<Record> records_;
};
