#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

enum class ProgressHUDMode { Indeterminate, Text };

// The progress overlay: a toast (text only, taps pass through when interaction is off) or a mask
// with an in-progress mark. It covers the bounds of the view it was made for. Shown and hidden
// with a fade of kFadeDuration on the main loop's clock, or at once. A delayed hide is bound to
// this overlay: it never hides another one. Drawn as a dark rounded box in the middle holding the
// text in white, under a white spinner unless a text toast; a dimmed overlay darkens all it covers.
class ProgressHUD : public UIView {
 public:
  static constexpr double kFadeDuration = 0.3;

  // Sized to the view's bounds; not yet added to it.
  static std::shared_ptr<ProgressHUD> create(const std::shared_ptr<UIView>& view);
  // Made for the view, added to it and shown.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated);
  // Test API: the overlays among the view's subviews, back to front.
  static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const UIView& view);

  explicit ProgressHUD(const CGRect& frame);

  ProgressHUDMode mode() const { return mode_; }
  void setMode(ProgressHUDMode mode);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(std::string text);
  bool dimBackground() const { return dimBackground_; }
  void setDimBackground(bool dim);
  bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
  void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }

  void show(bool animated);
  // Animated, it fades out and then leaves its superview (when told to); at once otherwise. Hiding
  // a hidden overlay does nothing.
  void hide(bool animated);
  void hideAfterDelay(bool animated, double delay);
  // Shown and not being hidden.
  bool isShowing() const { return showing_; }

  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  void finishHiding();

  ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
  std::string labelText_;
  bool dimBackground_ = false;
  bool removeFromSuperViewOnHide_ = false;
  bool showing_ = false;
  // Moves on every show and hide, so that a fade's completion knows it was overtaken.
  unsigned long transition_ = 0;
};
