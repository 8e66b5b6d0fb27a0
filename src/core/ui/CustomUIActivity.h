#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui/CustomUIActivityDelegate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

// The share sheet: a dimmed layer with a white panel that slides up from the bottom edge, holding a
// title, rows of buttons and "取消". It is shown over everything of the screen that opens it, tab
// bar and navigation bar included (UIViewController::presentOverlay), so no bar takes a tap meant
// for it. It reports the tapped button and stays open; a tap anywhere else on it, or "取消", closes
// it. Neither the delegate nor the screen is owned.
class CustomUIActivity : public UIView {
 public:
  using Rows = std::vector<std::vector<std::shared_ptr<UIButton>>>;

  static constexpr double kSlideDuration = 0.2;
  static constexpr CGFloat kTitleHeight = 40;
  static constexpr CGFloat kDismissHeight = 44;
  static constexpr CGFloat kButtonWidth = 65;
  static constexpr CGFloat kButtonHeight = 74;
  static constexpr CGFloat kRowPitch = 94;
  static constexpr CGFloat kButtonPitch = 75;
  static constexpr CGFloat kFirstButtonX = 10;

  static std::shared_ptr<CustomUIActivity> init(const std::shared_ptr<UIViewController>& screen, std::string title);
  CustomUIActivity(const std::shared_ptr<UIViewController>& screen, std::string title);

  std::shared_ptr<CustomUIActivityDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<CustomUIActivityDelegate>& delegate) { delegate_ = delegate; }

  // Builds the sheet for the rows of buttons; called once, before show.
  void viewsetup(Rows items);
  void show();
  // Harmless when the sheet is already closing or closed.
  void dismiss();
  void btnClick(UIControl& sender);

  // 94 per non-empty row plus title, cancel button and its line.
  static CGFloat panelHeightFor(size_t rows);

  const Rows& items() const { return items_; }
  const std::string& title() const { return title_; }
  const std::shared_ptr<UIView>& view_panel() const { return viewPanel_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lbTitle_; }
  const std::shared_ptr<UIView>& view_btns() const { return viewBtns_; }
  const std::shared_ptr<UIButton>& btn_dismiss() const { return btnDismiss_; }
  // How far the panel's bottom edge stands below the sheet's: its height while hidden, 0 shown.
  CGFloat panelBottom() const { return panelBottom_; }

  void layoutSubviews() override;

 private:
  std::weak_ptr<UIViewController> screen_;
  std::string title_;
  Rows items_;
  std::weak_ptr<CustomUIActivityDelegate> delegate_;
  std::shared_ptr<UIView> viewPanel_;
  std::shared_ptr<UILabel> lbTitle_;
  std::shared_ptr<UIView> viewBtns_;
  std::shared_ptr<UIButton> btnDismiss_;
  std::shared_ptr<UIView> dismissLine_;
  CGFloat panelHeight_ = 0;
  CGFloat panelBottom_ = 0;
  bool dismissing_ = false;
};
