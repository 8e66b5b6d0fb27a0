#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

// The source row of the detail screen: a grey band across its top, the tip "来源:" and a
// horizontal scroll view with one button per source (tagged with the source's index) and the
// highlight behind the chosen one.
class DetailSourceBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 50;
  static constexpr CGFloat kButtonTop = 18;
  static constexpr CGFloat kButtonHeight = 25;

  static std::shared_ptr<DetailSourceBar> create();
  DetailSourceBar();

  // One button per title, tapped into the action; the highlight shows once there is a button.
  void fill(const std::vector<std::string>& titles, const UIControl::Action& action);
  // The source button with the tag, or null.
  std::shared_ptr<UIButton> buttonAt(size_t index) const;
  // The highlight moves behind the button.
  void highlight(const UIControl& button);

  const std::shared_ptr<UILabel>& lb_site_tip() const { return lbSiteTip_; }
  const std::shared_ptr<UIScrollView>& scroll_sources() const { return scrollSources_; }
  const std::shared_ptr<UIView>& view_site_bg() const { return viewSiteBg_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<UIView> band_;
  std::shared_ptr<UILabel> lbSiteTip_;
  std::shared_ptr<UIScrollView> scrollSources_;
  std::shared_ptr<UIView> viewSiteBg_;
};
