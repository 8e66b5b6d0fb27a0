#include "core/ui/CustomUIActivity.h"

#include "core/ui/UIButton_WithIndexPath.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"

std::shared_ptr<CustomUIActivity> CustomUIActivity::init(const std::shared_ptr<UIViewController>& screen,
                                                        std::string title) {
  return std::make_shared<CustomUIActivity>(screen, std::move(title));
}

CustomUIActivity::CustomUIActivity(const std::shared_ptr<UIViewController>& screen, std::string title)
    : screen_(screen), title_(std::move(title)) {}

CGFloat CustomUIActivity::panelHeightFor(size_t rows) {
  // Single precision, as the sheet computed it.
  return static_cast<CGFloat>(static_cast<float>(kRowPitch) * static_cast<float>(rows) + 85.0f);
}

void CustomUIActivity::viewsetup(Rows items) {
  items_ = std::move(items);
  const auto self = sharedFrom(this);
  addGestureRecognizer(UITapGestureRecognizer::create(self, &CustomUIActivity::dismiss));
  const CGRect screen = UIScreen::mainScreen().bounds();
  setFrame(CGRect{{0, 0}, screen.size});
  setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.5));

  viewPanel_ = UIView::create();
  viewPanel_->setBackgroundColor(UIColor::colorWithRed(1, 1, 1, 0.9));
  lbTitle_ = UILabel::create();
  lbTitle_->setText(title_);
  lbTitle_->setFont(UIFont::systemFontOfSize(14));
  lbTitle_->setTextColor(UIColor::colorWithRed(0.4, 0.4, 0.4, 1));
  lbTitle_->setTextAlignment(NSTextAlignment::Center);
  viewBtns_ = UIView::create();
  btnDismiss_ = UIButton::buttonWithType(UIButtonType::Custom);
  btnDismiss_->setTitle("取消", UIControlStateNormal);
  btnDismiss_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  btnDismiss_->setTitleColor(UIColor::colorWithRed(0, 0, 0, 1), UIControlStateNormal);
  btnDismiss_->addTarget(self, &CustomUIActivity::dismiss, UIControlEventTouchUpInside);
  dismissLine_ = UIView::create(CGRect::make(0, 0, screen.size.width, 1));
  dismissLine_->setBackgroundColor(UIColor::colorWithRed(229 / 255.0, 229 / 255.0, 229 / 255.0, 1));
  dismissLine_->setUserInteractionEnabled(false);
  btnDismiss_->addSubview(dismissLine_);

  viewPanel_->addSubview(lbTitle_);
  viewPanel_->addSubview(viewBtns_);
  viewPanel_->addSubview(btnDismiss_);
  addSubview(viewPanel_);

  long section = 0;
  for (const auto& row : items_) {
    if (row.empty()) continue;
    for (size_t place = 0; place < row.size(); ++place) {
      const auto& button = row[place];
      UIButton_WithIndexPath::setIndexPath(*button, NSIndexPath{section, static_cast<long>(place)});
      button->addTarget(self, &CustomUIActivity::btnClick, UIControlEventTouchUpInside);
      button->setTranslatesAutoresizingMaskIntoConstraints(true);
      button->setFrame(CGRect::make(kFirstButtonX + kButtonPitch * static_cast<CGFloat>(place),
                                    kRowPitch * static_cast<CGFloat>(section), kButtonWidth, kButtonHeight));
      viewBtns_->addSubview(button);
    }
    ++section;
  }
  panelHeight_ = panelHeightFor(static_cast<size_t>(section));
  // The panel starts just below the screen.
  panelBottom_ = panelHeight_;
  setNeedsLayout();
  layoutIfNeeded();
}

void CustomUIActivity::layoutSubviews() {
  UIView::layoutSubviews();
  if (!viewPanel_) return;
  const CGRect sheet = bounds();
  viewPanel_->setFrame(CGRect::make(0, sheet.size.height + panelBottom_ - panelHeight_, sheet.size.width, panelHeight_));
  lbTitle_->setFrame(CGRect::make(0, 0, sheet.size.width, kTitleHeight));
  const CGFloat buttonsHeight = panelHeight_ - kTitleHeight - kDismissHeight;
  viewBtns_->setFrame(CGRect::make(0, kTitleHeight, sheet.size.width, buttonsHeight));
  btnDismiss_->setFrame(CGRect::make(0, kTitleHeight + buttonsHeight, sheet.size.width, kDismissHeight));
}

void CustomUIActivity::show() {
  const auto screen = screen_.lock();
  if (!screen) return;
  screen->presentOverlay(sharedFrom(this));
  layoutIfNeeded();
  panelBottom_ = 0;
  setNeedsLayout();
  layoutIfNeeded();
  RunLoop::main().animate(kSlideDuration, {});
}

void CustomUIActivity::dismiss() {
  if (dismissing_) return;
  dismissing_ = true;
  panelBottom_ = viewPanel_ ? viewPanel_->frame().size.height : 0;
  setNeedsLayout();
  layoutIfNeeded();
  RunLoop::main().animate(kSlideDuration, weakBind(sharedFrom(this), [](CustomUIActivity& sheet, bool /*finished*/) {
                            sheet.removeFromSuperview();
                          }));
}

void CustomUIActivity::btnClick(UIControl& sender) {
  const auto* button = dynamic_cast<const UIButton*>(&sender);
  const auto indexPath = button ? UIButton_WithIndexPath::indexPath(*button) : std::nullopt;
  const auto delegate = delegate_.lock();
  if (delegate && indexPath) delegate->buttonDidClick(*indexPath);
}
