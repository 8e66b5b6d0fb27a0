/*
 * Holds what the kits share: the server address, an optional script, weak handles on each ad made,
 * and records of InMobi starts and pinged trackers. serve() picks each load's answer: the script
 * when one is set, else a request to the ad server, else a no-fill posted to the main run loop.
 */
#include "platform/kits/AdKits.h"

#include <algorithm>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdServerRequest.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/UIApplication.h"

AdKits& AdKits::shared() {
  static AdKits kits;
  return kits;
}

void AdKits::startInMobi(const std::string& accountId) { inMobiStarts_.push_back(accountId); }

void AdKits::pingTracker(const std::string& url) {
  pinged_.push_back(url);
  // Under a script, or with no server, the address is only recorded and no request goes out.
  if (serverAddress_.empty() || script_) return;
  // Nobody waits for a tracker's answer.
  HttpRequest::requestWithURL(url)->startAsynchronous();
}

void AdKits::openLanding(const std::string& url) { UIApplication::sharedApplication().openURL(url); }

std::vector<std::shared_ptr<AdKitAd>> AdKits::ads() const {
  std::vector<std::shared_ptr<AdKitAd>> alive;
  for (const auto& ad : ads_) {
    if (auto strong = ad.lock()) alive.push_back(std::move(strong));
  }
  return alive;
}

void AdKits::reset() {
  serverAddress_.clear();
  script_ = nullptr;
  ads_.clear();
  inMobiStarts_.clear();
  pinged_.clear();
}

void AdKits::remember(const std::shared_ptr<AdKitAd>& ad) {
  // Expired handles are pruned each time an ad is added, so dead ads do not pile up in the list.
  std::erase_if(ads_, [](const auto& known) { return known.expired(); });
  ads_.push_back(ad);
}

void AdKits::serve(AdKitAd& ad) {
  if (script_) {
    script_(ad);
    return;
  }
  if (!serverAddress_.empty()) {
    AdServerRequest::start(serverAddress_, ad);
    return;
  }
  // The no-fill is posted to a later turn of the main run loop, not sent now; the ad is bound
  // weakly, so one dropped meanwhile hears nothing.
  RunLoop::main().post(weakBind(ad.shared_from_this(), [](AdKitAd& kitAd) { kitAd.noFill(); }));
}
