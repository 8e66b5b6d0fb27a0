#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/NSLayoutConstraint.h"

class NSError;
class UIView;
class UIViewController;

// The banner place at the top of a browsing screen, under its top layout guide. The screen's
// content hangs from the guide by the given top constraints; a loaded banner takes the place and
// moves them down by its height, a failed or closed one gives the place back. The ad handles of
// the screens report here; until a banner loads the place is empty and takes no room.
class BannerSlot {
 public:
  static constexpr CGFloat kPhoneHeight = 50;
  static constexpr CGFloat kPadHeight = 90;

  BannerSlot(const std::shared_ptr<UIViewController>& screen, NSLayoutConstraints contentTops);

  // Hangs the content (a view of the screen's view, made for auto layout) across the width from
  // the top guide, down to the bottom guide or the view's bottom edge; returns its top constraint,
  // whose constant is the room left for the banner.
  static std::shared_ptr<NSLayoutConstraint> hangContent(UIViewController& screen,
                                                         const std::shared_ptr<UIView>& content, bool aboveBottomGuide);
  // 90 on a pad, else 50 (also when the device does not tell its idiom).
  static CGFloat slotHeight();

  // A loaded banner: the view goes into the screen's view, pinned under the guide across the width.
  void bannerDidLoad(const std::shared_ptr<UIView>& adView);
  // A failed load: logged; the banner leaves the view and the content moves back up.
  void bannerDidFail(const NSError& error);
  // A closed banner: the content moves back up; the view is the ad handle's to remove.
  void bannerDidClose();

  const std::shared_ptr<UIView>& adView() const { return adView_; }

 private:
  void setContentTop(CGFloat top);

  std::weak_ptr<UIViewController> screen_;
  NSLayoutConstraints contentTops_;
  std::shared_ptr<UIView> adView_;
};
