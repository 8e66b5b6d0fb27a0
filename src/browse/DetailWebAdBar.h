#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The web-ad bar along the bottom of the detail screen: the ad's title on a pale green band, a
// tap on it opens the ad's page, "×" closes the bar.
class DetailWebAdBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 35;

  static std::shared_ptr<DetailWebAdBar> create(const std::string& title, std::function<void()> open,
                                                std::function<void()> close);
  DetailWebAdBar();

  const std::shared_ptr<UILabel>& lb_title() const { return lbTitle_; }
  const std::shared_ptr<UIButton>& btn_close() const { return btnClose_; }

  // A new size places the parts again on the next layout pass: the screen sets the bar's frame by
  // hand, and nothing else would lay it out.
  void setFrame(const CGRect& frame) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<UILabel> lbTitle_;
  std::shared_ptr<UIButton> btnClose_;
  std::shared_ptr<UIView> line_;
};
