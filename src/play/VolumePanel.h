#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

class UIImageView;
class UISlider;
class UIView;

// The player's volume panel at the left edge: an upright slider that sets the output volume and an
// image that shows whether it is muted. It follows the system volume when told that it changed.
// Main thread only.
class VolumePanel : public std::enable_shared_from_this<VolumePanel> {
 public:
  static std::shared_ptr<VolumePanel> create();

  const std::shared_ptr<UIView>& view() const { return view_; }
  const std::shared_ptr<UISlider>& slider() const { return slider_; }
  const std::shared_ptr<UIImageView>& image() const { return image_; }

  // The panel's frame below a top bar of this height.
  static CGRect frameBelow(CGFloat top);
  // Places the slider and the image inside the panel.
  void layoutContent();
  // The system volume changed: the slider and the image follow.
  void systemVolumeChanged();
  // A swipe's step, added to the output volume.
  void add(double step);

 private:
  VolumePanel() = default;
  void sliderValueChanged();
  void showVolume(float volume);

  std::shared_ptr<UIView> view_;
  std::shared_ptr<UISlider> slider_;
  std::shared_ptr<UIImageView> image_;
};
