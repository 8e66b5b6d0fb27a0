#include "core/ui/BaseViewController.h"

#include <any>
#include <utility>

#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/kits/UsageAnalytics.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"

void BaseViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  auto backItem = UIBarButtonItem::createWithTitle("");
  UIBarButtonItem::appearance().setTitleTextAttributes(
      TextAttributes{UIColor::whiteColor(), UIFont::systemFontOfSize(16)}, UIControlStateNormal);
  if (auto image = UIImage::imageNamed(kBackImageName)) {
    backItem->setBackButtonBackgroundImage(image->resizableImageWithCapInsets(UIEdgeInsets{0, 20, 0, 0}),
                                           UIControlStateNormal, UIBarMetrics::Default);
  }
  navigationItem()->setBackBarButtonItem(backItem);
}

bool BaseViewController::performSegue(const std::string& identifier, SegueSender sender) {
  return performSegueWithIdentifier(identifier, std::move(sender));
}

void BaseViewController::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
  const auto* typed = std::any_cast<SegueSender>(&sender);
  prepareSegue(segue, typed ? *typed : SegueSender{});
}

void BaseViewController::showWarning(const std::string& title, const std::string& message,
                                    const std::string& cancelTitle) {
  UIAlertView::create(title, message, {}, cancelTitle)->show();
}

void BaseViewController::showHud(const std::string& text, const std::shared_ptr<UIView>& view) {
  if (hud_) {
    hud_->hide(false);
    hud_ = nullptr;
  }
  if (!view) return;
  auto hud = ProgressHUD::create(this->view());
  hud->setMode(ProgressHUDMode::Text);
  hud->setRemoveFromSuperViewOnHide(true);
  hud->setUserInteractionEnabled(false);
  view->addSubview(hud);
  hud->setLabelText(text);
  hud->show(true);
  // The overlay owns its delayed hide, so this timer can never take down a later toast.
  hud->hideAfterDelay(true, kToastDuration);
  hud_ = std::move(hud);
}

void BaseViewController::logPageView(const std::string& name, bool isEnter) {
  if (isEnter) {
    UsageAnalytics::shared().beginLogPageView(name);
  } else {
    UsageAnalytics::shared().endLogPageView(name);
  }
}

std::vector<std::shared_ptr<VerLayoutButton>> BaseViewController::shareArray() {
  return {createShareButton("share_wechat_normal", "share_wechat_highlighted", "微信好友"),
          createShareButton("share_pyq_normal", "share_pyq_highlighted", "微信朋友圈")};
}

std::shared_ptr<VerLayoutButton> BaseViewController::createShareButton(const std::string& normalImage,
                                                                       const std::optional<std::string>& highlightedImage,
                                                                       const std::string& title) {
  auto button = UIView_AutoLayoutView::newAutoLayoutView<VerLayoutButton>();
  button->setImage(UIImage::imageNamed(normalImage), UIControlStateNormal);
  if (highlightedImage) button->setImage(UIImage::imageNamed(*highlightedImage), UIControlStateHighlighted);
  button->setTitle(title, UIControlStateNormal);
  button->setTitleColor(UIColor::colorWithRed(0.4, 0.4, 0.4, 1), UIControlStateNormal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
  return button;
}

CGRect BaseViewController::frameBetweenLayoutGuides() {
  const CGRect bounds = view()->bounds();
  const CGFloat top = topLayoutLength();
  const CGFloat height = bounds.size.height - top - bottomLayoutLength();
  return CGRect::make(0, top, bounds.size.width, height > 0 ? height : 0);
}
