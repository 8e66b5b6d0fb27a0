/*
 * Fills a screen's banner ad slot. It loads a "banner" ad through AdHandle, pins the ad view just
 * below the top layout guide at the fixed banner height, and moves the content down by setting the
 * constant of each content top constraint. Control runs from loadBanner to loadAdConfig, then to
 * loadAdConfigCompleted and loadAd, then to loadAdCompleted, which ends in either bannerDidLoad or
 * bannerDidFail. A failure or close puts the content top back to 0. The screen is held weakly, and
 * native ad results are passed to the receiver only while it still exists.
 */
#include "browse/BannerSlot.h"

#include <utility>

#include "ads/AdHandle.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/ui/UILayoutSupport.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

BannerSlot::BannerSlot(const std::shared_ptr<UIViewController>& screen, NSLayoutConstraints contentTops)
    : screen_(screen), contentTops_(std::move(contentTops)) {}

// Pins the content edge to edge horizontally. Its bottom goes either to the bottom layout guide or
// to the view's bottom. Its top goes to the top guide's bottom with constant 0. The returned top
// constraint is the one the slot later shifts, so pass it in contentTops.
std::shared_ptr<NSLayoutConstraint> BannerSlot::hangContent(UIViewController& screen,
                                                            const std::shared_ptr<UIView>& content,
                                                            bool aboveBottomGuide) {
  const auto& view = screen.view();
  const LayoutViews views{{"content", content}, {"bottomLayoutGuide_", screen.bottomLayoutGuide()}};
  view->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("|[content]|", 0, {}, views));
  view->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      aboveBottomGuide ? "V:[content][bottomLayoutGuide_]" : "V:[content]|", 0, {}, views));
  auto top = NSLayoutConstraint::constraintWithItem(content, NSLayoutAttribute::Top, NSLayoutRelation::Equal,
                                                    screen.topLayoutGuide(), NSLayoutAttribute::Bottom, 1, 0);
  view->addConstraint(top);
  return top;
}

CGFloat BannerSlot::slotHeight() { return AdHandle::bannerHeight(); }

void BannerSlot::loadBanner(uint64_t position) {
  // Each call replaces any earlier handle. shared_from_this requires the slot to be owned by a
  // shared_ptr already.
  ad_ = AdHandle::initWithConfig("banner", position);
  ad_->setDelegate(shared_from_this());
  ad_->setRootViewController(screen_.lock());
  ad_->setAutoNext(true);
  ad_->loadAdConfig();
}

void BannerSlot::loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) {
  // After a config error no ad is requested, and the content top stays as it was.
  if (!error) handle.loadAd();
}

void BannerSlot::loadAdCompleted(AdHandle& handle, const std::optional<NSError>& error) {
  if (error) {
    bannerDidFail(*error);
    return;
  }
  bannerDidLoad(handle.adView());
}

void BannerSlot::loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject,
                                       const NativeAdData& adData, const std::optional<NSError>& error) {
  // Once the receiver is gone, the native ad result is dropped.
  if (const auto receiver = nativeAdReceiver_.lock()) receiver->loadNativeAdCompleted(handle, adObject, adData, error);
}

void BannerSlot::adViewDidClose(AdHandle& /*handle*/) { bannerDidClose(); }

void BannerSlot::bannerDidLoad(const std::shared_ptr<UIView>& adView) {
  const auto screen = screen_.lock();
  // When the screen is gone or there is no ad view, nothing is added and the content top does not
  // change.
  if (!screen || !adView) return;
  adView_ = adView;
  const CGFloat height = slotHeight();
  const auto& view = screen->view();
  adView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  view->addSubview(adView_);
  const LayoutViews views{{"topLayoutGuide_", screen->topLayoutGuide()}, {"_adView", adView_}};
  // For example, if the banner height is 50, the ad view fills the 50 points under the top guide,
  // and every content top constant becomes 50, so the content starts right below the banner.
  const LayoutMetrics metrics{{"h", height}};
  view->addConstraints(
      NSLayoutConstraint::constraintsWithVisualFormat("V:[topLayoutGuide_][_adView(==h)]", 0, metrics, views));
  view->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("H:|[_adView]|", 0, metrics, views));
  setContentTop(height);
}

void BannerSlot::bannerDidFail(const NSError& error) {
  NSLog("banner failed: %@", error.localizedDescription());
  setContentTop(0);
  if (adView_) adView_->removeFromSuperview();
  adView_.reset();
}

// Closing gives the space back by returning the content tops to 0.
void BannerSlot::bannerDidClose() { setContentTop(0); }

void BannerSlot::setContentTop(CGFloat top) {
  // Every registered constraint gets the same constant. Layout is only marked when the view is
  // already loaded, and the callback fires on every call, even when the value has not changed.
  contentTop_ = top;
  for (const auto& constraint : contentTops_) constraint->setConstant(top);
  if (const auto screen = screen_.lock(); screen && screen->isViewLoaded()) screen->view()->setNeedsLayout();
  if (contentTopChanged_) contentTopChanged_();
}
