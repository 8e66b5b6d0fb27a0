#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"

// A slider from 0 to 1. A value set from code is silent and clamped (not a number reads as 0);
// only a drag fires: TouchDown, ValueChanged on each move, then TouchUpInside or TouchUpOutside.
// Drawn as a thin track across its middle, filled up to the thumb with the minimum track tint and
// on from it with the maximum track tint (or stretched track images when set), and a round white
// thumb (or the thumb image of its state) whose centre stays inside the slider.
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
  UIColor minimumTrackTintColor() const { return minimumTrackTint_; }
  void setMinimumTrackTintColor(UIColor color);
  UIColor maximumTrackTintColor() const { return maximumTrackTint_; }
  void setMaximumTrackTintColor(UIColor color);
  // For every state; an image takes the place of its part's tint.
  void setMinimumTrackImage(std::shared_ptr<UIImage> image);
  void setMaximumTrackImage(std::shared_ptr<UIImage> image);

  // Simulated input, one finger's drag as it happens: it goes down on the slider, moves the thumb
  // to each value, and lifts inside the slider or outside. Nothing while the slider is disabled.
  void touchDown();
  void touchMoved(float value);
  void touchUp(bool inside);
  // Test API: the whole drag at once.
  void drag(const std::vector<float>& values, bool endInside = true);

  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  void stateDidChange() override { setNeedsDisplay(); }
  // Where the thumb's centre lies across the bounds for the value.
  CGFloat thumbCentreX(CGFloat thumbWidth) const;

  float value_ = 0;
  std::shared_ptr<UIImage> thumbNormal_;
  std::shared_ptr<UIImage> thumbHighlighted_;
  // The system's blue and grey.
  UIColor minimumTrackTint_ = UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
  UIColor maximumTrackTint_ = UIColor::colorWithWhite(183 / 255.0, 1);
  std::shared_ptr<UIImage> minimumTrackImage_;
  std::shared_ptr<UIImage> maximumTrackImage_;
};
