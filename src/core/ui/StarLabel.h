#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

// A 62 x 12 point bar showing a rating from 0 to 10 as coloured stars cut to the rating, over a row
// of grey stars. A bar that was never given a rating shows nothing.
class StarLabel : public UIView {
 public:
  static constexpr CGFloat kWidth = 62;
  static constexpr CGFloat kHeight = 12;

  static std::shared_ptr<StarLabel> create(const CGRect& frame = CGRect::make(0, 0, kWidth, kHeight));
  using UIView::UIView;

  // A rating text or number; anything without a number (null included) shows no coloured stars.
  void setStar(const Value& rating);

  const std::shared_ptr<UIImageView>& topImg() const { return topImg_; }
  const std::shared_ptr<UIImageView>& maskImg() const { return maskImg_; }

 private:
  void initialize();

  std::shared_ptr<UIImageView> topImg_;
  std::shared_ptr<UIImageView> maskImg_;
};
