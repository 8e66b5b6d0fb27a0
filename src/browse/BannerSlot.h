#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "ads/AdHandleDelegate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NSLayoutConstraint.h"

class AdHandle;
class UIView;
class UIViewController;

// The banner place at the top of a browsing screen, under its top layout guide. The screen's
// content hangs from the guide by the given top constraints; a loaded banner takes the place and
// moves them down by its height, a failed or closed one gives the place back. The slot owns the
// screen's "banner" placement and hears its handle; until a banner loads the place is empty and
// takes no room. A screen that places its content by hand gives no constraints; it reads the
// room from contentTop and hears each change. Native ads the placement brings are handed on to the
// screen's receiver, when it has one.
class BannerSlot : public AdHandleDelegate, public std::enable_shared_from_this<BannerSlot> {
 public:
  BannerSlot(const std::shared_ptr<UIViewController>& screen, NSLayoutConstraints contentTops);

  // Hangs the content (a view of the screen's view, made for auto layout) across the width from
  // the top guide, down to the bottom guide or the view's bottom edge; returns its top constraint,
  // whose constant is the room left for the banner.
  static std::shared_ptr<NSLayoutConstraint> hangContent(UIViewController& screen,
                                                         const std::shared_ptr<UIView>& content, bool aboveBottomGuide);
  // 90 on a pad, else 50 (also when the device does not tell its idiom).
  static CGFloat slotHeight();

  // Asks for the banners of the "banner" placement at this position, going on to the next source
  // by itself; the screen hosts the networks' banners.
  void loadBanner(uint64_t position);
  const std::shared_ptr<AdHandle>& ad() const { return ad_; }

  // The handle's outcomes: a list is loaded at once, a loaded banner takes the slot, a failed one
  // leaves it, a close gives the room back.
  bool implementsLoadAdConfigCompleted() const override { return true; }
  void loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) override;
  void loadAdCompleted(AdHandle& handle, const std::optional<NSError>& error) override;
  void adViewDidClose(AdHandle& handle) override;
  // A native source of the placement loaded: the screen's receiver takes it as its own native
  // placement's, whichever handle brought it.
  void loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData,
                             const std::optional<NSError>& error) override;
  void setNativeAdReceiver(const std::shared_ptr<AdHandleDelegate>& receiver) { nativeAdReceiver_ = receiver; }

  // A loaded banner: the view goes into the screen's view, pinned under the guide across the width.
  void bannerDidLoad(const std::shared_ptr<UIView>& adView);
  // A failed load: logged; the banner leaves the view and the content moves back up.
  void bannerDidFail(const NSError& error);
  // A closed banner: the content moves back up; the view is the ad handle's to remove.
  void bannerDidClose();

  const std::shared_ptr<UIView>& adView() const { return adView_; }
  // The room the banner takes: the slot height while a banner shows, else 0.
  CGFloat contentTop() const { return contentTop_; }
  void setContentTopChanged(std::function<void()> changed) { contentTopChanged_ = std::move(changed); }

 private:
  void setContentTop(CGFloat top);

  std::weak_ptr<UIViewController> screen_;
  NSLayoutConstraints contentTops_;
  std::shared_ptr<UIView> adView_;
  std::shared_ptr<AdHandle> ad_;
  std::weak_ptr<AdHandleDelegate> nativeAdReceiver_;
  CGFloat contentTop_ = 0;
  std::function<void()> contentTopChanged_;
};
