#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The update banner of the detail screen, closed (0 high) until the title says it is updating: a
// pale yellow box with the episode counts and the favourite button.
class DetailUpdateBanner : public UIView {
 public:
  static constexpr CGFloat kHeight = 45;
  static constexpr CGSize kFavoriteSize{65, 28};

  static std::shared_ptr<DetailUpdateBanner> create();
  DetailUpdateBanner();

  // Opens with the newest episode's number and the planned total.
  void show(int64_t updatedTo, int64_t total);
  // The room the banner takes: kHeight once open.
  CGFloat height() const { return height_; }

  const std::shared_ptr<UIView>& view_update_sub() const { return viewUpdateSub_; }
  const std::shared_ptr<UILabel>& lb_update() const { return lbUpdate_; }
  const std::shared_ptr<UIButton>& btn_favorite2() const { return btnFavorite2_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<UIView> viewUpdateSub_;
  std::shared_ptr<UILabel> lbUpdate_;
  std::shared_ptr<UIButton> btnFavorite2_;
  CGFloat height_ = 0;
};
