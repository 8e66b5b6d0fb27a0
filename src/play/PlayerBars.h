#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

class NSLayoutConstraint;
class UIButton;
class UILabel;
class UISlider;
class UIView;

// The player's two bars over the picture: at the top the close button, the title and the
// definition button; at the bottom backward, play/pause and forward, the elapsed time, the
// progress slider and the remaining time. Each bar hangs on a constraint whose constant moves it
// off the screen; layout() places the frames those constraints describe, so that a touch can be
// tested against them. The screen wires the controls. Main thread only.
class PlayerBars {
 public:
  static constexpr CGFloat kNavHeight = 64;
  static constexpr CGFloat kBottomHeight = 82;

  // Both bars are added to the screen's view, the bottom one hidden until there is a length.
  static std::unique_ptr<PlayerBars> create(const std::shared_ptr<UIView>& screen);

  const std::shared_ptr<UIView>& top() const { return top_; }
  const std::shared_ptr<UIView>& bottom() const { return bottom_; }
  const std::shared_ptr<UIButton>& close() const { return close_; }
  const std::shared_ptr<UIButton>& definition() const { return definition_; }
  const std::shared_ptr<UIButton>& backward() const { return backward_; }
  const std::shared_ptr<UIButton>& play() const { return play_; }
  const std::shared_ptr<UIButton>& forward() const { return forward_; }
  const std::shared_ptr<UISlider>& slider() const { return slider_; }
  const std::shared_ptr<NSLayoutConstraint>& topConstraint() const { return topConstraint_; }
  const std::shared_ptr<NSLayoutConstraint>& bottomConstraint() const { return bottomConstraint_; }

  // On the screen or moved off it; the frames follow at the next layout().
  void place(bool shown);
  bool topShown() const;
  bool shown() const;
  void layout(const CGRect& bounds);
  void showTitle(const std::string& title);
  // The definition button shows the name, hidden without one.
  void showDefinition(const std::optional<std::string>& name);
  void showPlaying(bool playing);
  // The clock: elapsed and remaining time, and the slider at the position.
  void showTime(double position, double length);

 private:
  PlayerBars() = default;
  void buildTop(UIView& screen);
  void buildBottom(UIView& screen);

  std::shared_ptr<UIView> top_;
  std::shared_ptr<UIButton> close_;
  std::shared_ptr<UILabel> title_;
  std::shared_ptr<UIButton> definition_;
  std::shared_ptr<UIView> bottom_;
  std::shared_ptr<UIButton> backward_;
  std::shared_ptr<UIButton> play_;
  std::shared_ptr<UIButton> forward_;
  std::shared_ptr<UILabel> current_;
  std::shared_ptr<UISlider> slider_;
  std::shared_ptr<UILabel> remaining_;
  std::shared_ptr<NSLayoutConstraint> topConstraint_;
  std::shared_ptr<NSLayoutConstraint> bottomConstraint_;
};
