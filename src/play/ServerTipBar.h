#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

class NSLayoutConstraint;
class NSTimer;
class UILabel;
class UIView;

// The player's notice bar: the server's notice text scrolls right to left, 2 points every 0.04 s,
// coming back from the right edge once it has left, until the notice's "sec" have passed; then the
// bar hides. Main thread only; its timer holds it weakly.
class ServerTipBar : public std::enable_shared_from_this<ServerTipBar> {
 public:
  static constexpr double kStep = 0.04;
  static constexpr CGFloat kHeight = 44;
  static constexpr CGFloat kRestOffset = 20;

  static std::shared_ptr<ServerTipBar> create();
  ~ServerTipBar();

  const std::shared_ptr<UIView>& view() const { return view_; }
  const std::shared_ptr<UILabel>& label() const { return label_; }
  // The text's left edge from the bar's.
  const std::shared_ptr<NSLayoutConstraint>& marqueeConstraint() const { return marqueeConstraint_; }

  // Shows the notice ("title", "sec") and starts its marquee afresh.
  void show(const Value& notice);
  // Stops the marquee; the bar keeps its last state.
  void stop();
  void layout(CGFloat width, CGFloat top);

 private:
  ServerTipBar() = default;
  void step();
  void placeText();

  std::shared_ptr<UIView> view_;
  std::shared_ptr<UILabel> label_;
  std::shared_ptr<NSLayoutConstraint> marqueeConstraint_;
  std::shared_ptr<NSTimer> timer_;
  Value notice_;
  CGSize textSize_;
  int steps_ = 0;  // counted whole, so that 10 s is 250 steps and not one more from rounding
};
