#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

class UILabel;
class UIView;

// The overlay in the middle of the player while the position is dragged or swiped: the time the
// slider points at, and below it how far it moved ("[+ 01:00]", "[- 05:00]"). Main thread only.
class SeekOverlay {
 public:
  static std::unique_ptr<SeekOverlay> create();

  const std::shared_ptr<UIView>& view() const { return view_; }
  const std::shared_ptr<UILabel>& top() const { return top_; }
  const std::shared_ptr<UILabel>& bottom() const { return bottom_; }

  void show();
  void hide();
  // The texts for the slider at `value` of `movieLength` seconds, having begun at `beginValue`.
  void showPosition(double movieLength, float value, double beginValue);
  // Centred in a view of this size.
  void layout(const CGSize& size);

 private:
  SeekOverlay() = default;

  std::shared_ptr<UIView> view_;
  std::shared_ptr<UILabel> top_;
  std::shared_ptr<UILabel> bottom_;
};
