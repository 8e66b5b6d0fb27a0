#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

enum class UIActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A spinner. It is hidden while stopped unless told otherwise; starting it shows it. Its spokes
// are drawn while it spins, white for the white styles and grey for the grey one.
class UIActivityIndicatorView : public UIView {
 public:
  static constexpr CGFloat kSize = 20;
  static constexpr CGFloat kLargeSize = 37;

  static std::shared_ptr<UIActivityIndicatorView> create(UIActivityIndicatorViewStyle style);
  explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style);

  UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  CGSize intrinsicContentSize() const override;
  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  void showState();

  UIActivityIndicatorViewStyle style_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};
