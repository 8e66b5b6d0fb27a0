#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"

// A slider from 0 to 1. A value set from code is silent and clamped (not a number reads as 0);
// only a drag fires: TouchDown, ValueChanged on each move, then TouchUpInside or TouchUpOutside.
class UISlider : public UIControl {
 public:
  static std::shared_ptr<UISlider> create(const CGRect& frame = {});
  explicit UISlider(const CGRect& frame = {}) : UIControl(frame) {}

  float value() const { return value_; }
  void setValue(float value);
  float minimumValue() const { return 0; }
  float maximumValue() const { return 1; }

  void setThumbImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> thumbImageForState(UIControlState state) const;

  // Test API: a finger drags the thumb through the values and lifts inside the slider or outside.
  void drag(const std::vector<float>& values, bool endInside = true);

  std::string dumpDescription() const override;

 private:
  float value_ = 0;
  std::shared_ptr<UIImage> thumbNormal_;
  std::shared_ptr<UIImage> thumbHighlighted_;
};
