#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dispatch/OperationQueue.h"

// One stored splash ad as the kit hands it out: the ad's JSON text and the bytes of its images by
// address.
struct SplashKitAd {
  std::string json;
  std::map<std::string, std::string> images;
};

class HttpRequest;

// What the kit's fetch request offers its request delegate: a way to run its network request that
// the kit can cancel, and the backend reply's data to store.
class SplashKitRequest {
 public:
  virtual ~SplashKitRequest() = default;
  // Runs the request synchronously; once the kit has stopped, it is cancelled instead (and ends
  // with no reply), also while it runs.
  virtual void startSynchronous(const std::shared_ptr<HttpRequest>& request) = 0;
  virtual void populate(const std::string& data) = 0;
};

// The app's fetcher, called on the kit's own serial queue whenever the store needs ads.
class SplashRequestDelegate {
 public:
  virtual ~SplashRequestDelegate() = default;
  virtual void fetchSplashAds(SplashKitRequest& request) = 0;
};

// The splash screen hears the kit's one answer to getAd here, on the main thread.
class SplashFillDelegate {
 public:
  virtual ~SplashFillDelegate() = default;
  virtual void splashKitDidFill(const SplashKitAd& ad) = 0;
  virtual void splashKitDidNotFill() = 0;
};

// The splash-ad cache kit: a store of splash ads on the device. getAd answers from the store; an
// empty store asks the request delegate for ads on the kit's serial queue and waits for them up to
// the time-out before it answers. populate() reads the ad server's answer ({"ads": [...]}, each
// ad's "pubContent" Base64 JSON naming its "screenshots" "url") and stores its last cacheSize ads,
// fetching each one's image first (the ads it would drop are not fetched). stop() ends the kit's
// network work for good: the request under way is cancelled, nothing more is fetched or stored, so
// that quitting never waits on a server. The delegates are held weakly; the store is locked, as
// populate runs on the kit's queue. The rest is main thread only.
class SplashCacheKit {
 public:
  static SplashCacheKit& shared();

  void setCacheSize(size_t size) { cacheSize_ = size; }
  void setTimeoutMilliseconds(int milliseconds) { timeoutMilliseconds_ = milliseconds; }
  void setRequestDelegate(const std::shared_ptr<SplashRequestDelegate>& delegate) { requestDelegate_ = delegate; }
  void setLogLevel(int level) { logLevel_ = level; }

  void getAd(const std::shared_ptr<SplashFillDelegate>& fillDelegate);
  // Any thread.
  void populate(const std::string& data);
  // Runs a request where stop() can cancel it (what SplashKitRequest::startSynchronous does).
  void runRequest(const std::shared_ptr<HttpRequest>& request);
  void stop();
  void pingTracker(const std::string& url);

  // Test API.
  size_t storedCount() const;
  void store(SplashKitAd ad);
  const std::vector<std::string>& pingedTrackers() const { return pinged_; }
  int timeoutMilliseconds() const { return timeoutMilliseconds_; }
  size_t cacheSize() const { return cacheSize_; }
  int logLevel() const { return logLevel_; }
  void reset();

 private:
  SplashCacheKit() = default;
  bool takeAd(SplashKitAd& ad);
  void fetch();
  bool stopped() const;
  void answer(const std::weak_ptr<SplashFillDelegate>& fillDelegate, double waited);

  mutable std::mutex mutex_;
  std::deque<SplashKitAd> store_;
  bool stopped_ = false;
  std::shared_ptr<HttpRequest> running_;
  size_t cacheSize_ = 10;
  int timeoutMilliseconds_ = 1500;
  int logLevel_ = 0;
  std::weak_ptr<SplashRequestDelegate> requestDelegate_;
  std::vector<std::string> pinged_;
  std::unique_ptr<OperationQueue> queue_;
};
