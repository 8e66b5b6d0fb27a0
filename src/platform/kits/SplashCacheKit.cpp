/*
 * Runs the splash cache: getAd asks for a fetch on the kit's operation queue, then polls the store
 * every 0.1 s on the main run loop until an ad is there or the time-out passes, and posts one
 * answer. The fetch hands the request delegate a KitRequest, through which it runs its network
 * call and passes the reply to populate(). A mutex guards the store, the stopped flag and the
 * running request, which the queue and the main thread both touch.
 */
#include "platform/kits/SplashCacheKit.h"

#include <algorithm>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"

namespace {

constexpr double kPollInterval = 0.1;

// The image address inside an ad's Base64 content; empty when it does not read.
std::string imageAddressOf(const Value& ad) {
  // Any failed step (no string pubContent, bad Base64, non-object JSON, no screenshots object, no
  // string url) gives an empty address, and the ad is then stored without images.
  const auto content = ad.find("pubContent");
  if (content == ad.end() || !content->is_string()) return "";
  const auto decoded = Base64::decode(content->get<std::string>());
  const auto json = decoded ? JsonText::parse(*decoded) : std::nullopt;
  if (!json || !json->is_object()) return "";
  const auto screenshots = json->find("screenshots");
  if (screenshots == json->end() || !screenshots->is_object()) return "";
  const auto url = screenshots->find("url");
  return url != screenshots->end() && url->is_string() ? url->get<std::string>() : "";
}

// Runs the delegate's request and forwards its data through the kit.
class KitRequest : public SplashKitRequest {
 public:
  explicit KitRequest(SplashCacheKit& kit) : kit_(kit) {}
  void startSynchronous(const std::shared_ptr<HttpRequest>& request) override { kit_.runRequest(request); }
  void populate(const std::string& data) override { kit_.populate(data); }

 private:
  SplashCacheKit& kit_;
};

}  // namespace

SplashCacheKit& SplashCacheKit::shared() {
  static SplashCacheKit kit;
  return kit;
}

void SplashCacheKit::getAd(const std::shared_ptr<SplashFillDelegate>& fillDelegate) {
  // The fetch is asked on every call, even with ads already stored; it is skipped only when the
  // request delegate is gone.
  fetch();
  answer(fillDelegate, 0);
}

void SplashCacheKit::answer(const std::weak_ptr<SplashFillDelegate>& fillDelegate, double waited) {
  SplashKitAd ad;
  const bool filled = takeAd(ad);
  // With the default 1500 ms time-out, an empty store is re-checked roughly fifteen times, one
  // every 0.1 s, before the no-fill.
  if (!filled && waited < timeoutMilliseconds_ / 1000.0) {
    RunLoop::main().after(kPollInterval, [this, fillDelegate, waited] { answer(fillDelegate, waited + kPollInterval); });
    return;
  }
  // Posted rather than called, so the delegate hears the answer on a later turn of the main loop,
  // and only if it is still alive then.
  RunLoop::main().post([fillDelegate, filled, ad = std::move(ad)] {
    const auto delegate = fillDelegate.lock();
    if (!delegate) return;
    if (filled) {
      delegate->splashKitDidFill(ad);
    } else {
      delegate->splashKitDidNotFill();
    }
  });
}

bool SplashCacheKit::takeAd(SplashKitAd& ad) {
  std::lock_guard lock(mutex_);
  if (store_.empty()) return false;
  // Ads leave the store oldest first.
  ad = std::move(store_.front());
  store_.pop_front();
  return true;
}

void SplashCacheKit::fetch() {
  const auto delegate = requestDelegate_.lock();
  if (!delegate) return;
  // Made on first use; reset() drops it after waiting for its work to finish.
  if (!queue_) queue_ = std::make_unique<OperationQueue>();
  queue_->addOperationWithBlock([this, delegate] {
    // A stop before the operation runs skips the delegate altogether.
    if (stopped()) return;
    // The KitRequest lives only for this call, so the delegate must run its request and populate
    // before fetchSplashAds returns.
    KitRequest request(*this);
    delegate->fetchSplashAds(request);
  });
}

void SplashCacheKit::runRequest(const std::shared_ptr<HttpRequest>& request) {
  {
    std::lock_guard lock(mutex_);
    // Checked under the lock stop() takes: a stop either comes first and the request is cancelled
    // unstarted, or it finds the request in running_.
    if (stopped_) {
      request->cancel();
      return;
    }
    running_ = request;
  }
  // A stop() from here on cancels it, before it starts or while it waits for the server.
  request->startSynchronous();
  std::lock_guard lock(mutex_);
  // Cleared once the call returns, so a later stop() does not cancel a finished request.
  running_.reset();
}

void SplashCacheKit::stop() {
  std::shared_ptr<HttpRequest> running;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    running = std::move(running_);
  }
  if (running) running->cancel();
}

bool SplashCacheKit::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void SplashCacheKit::populate(const std::string& data) {
  const auto answer = JsonText::parse(data);
  if (!answer || !answer->is_object() || !answer->contains("ads") || !(*answer)["ads"].is_array()) return;
  const Value& ads = (*answer)["ads"];
  // Only the last cacheSize ads stay in the store: the images of the others are never fetched.
  const size_t kept = std::min(ads.size(), cacheSize_);
  // E.g. 15 ads with cacheSize 10 start at index 5; 4 ads start at index 0.
  for (size_t index = ads.size() - kept; index < ads.size(); ++index) {
    if (stopped()) return;
    SplashKitAd stored;
    stored.json = ads[index].dump();
    if (const std::string image = imageAddressOf(ads[index]); !image.empty()) {
      const auto request = HttpRequest::requestWithURL(image);
      runRequest(request);
      // A failed, cancelled or non-200 image fetch leaves the ad without that image.
      if (!request->error() && !request->isCancelled() && request->responseStatusCode() == 200) {
        stored.images[image] = request->responseData();
      }
    }
    // Checked again after the image, so an ad whose fetch a stop cut short is not stored.
    if (stopped()) return;
    store(std::move(stored));
  }
}

void SplashCacheKit::store(SplashKitAd ad) {
  // Trims from the front after adding, so when the store is full the oldest ads give way to new
  // ones.
  std::lock_guard lock(mutex_);
  store_.push_back(std::move(ad));
  while (store_.size() > cacheSize_) store_.pop_front();
}

size_t SplashCacheKit::storedCount() const {
  std::lock_guard lock(mutex_);
  return store_.size();
}

void SplashCacheKit::pingTracker(const std::string& url) {
  pinged_.push_back(url);
  // The address is recorded, then sent without waiting for an answer.
  HttpRequest::requestWithURL(url)->startAsynchronous();
}

void SplashCacheKit::reset() {
  // Stopping and waiting for the queue first means no fetch still running can store into the
  // cleared store or see stopped_ go back to false.
  stop();
  if (queue_) queue_->waitUntilAllOperationsAreFinished();
  queue_.reset();
  std::lock_guard lock(mutex_);
  store_.clear();
  // reset() is the only place stopped_ becomes false again, so nothing else undoes stop(); the
  // values below match the fields' initial ones.
  stopped_ = false;
  cacheSize_ = 10;
  timeoutMilliseconds_ = 1500;
  logLevel_ = 0;
  requestDelegate_.reset();
  pinged_.clear();
}
