/*
 * Builds, shows, hides and draws the progress overlay. Every show and hide moves transition_, and
 * an animated hide queues its completion on the main run loop with the value it made, so
 * finishHiding runs only when no later show or hide has come in between. The delayed and animated
 * hides reach the overlay through sharedFrom(this), so the overlay must be held by a shared_ptr,
 * as create makes it. The setters only store a value and ask for a redraw; draw reads mode, label
 * and dimming afresh each time and lays out a box centred in the bounds.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>
#include <utility>

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/NSStringDrawing.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/render/Canvas.h"
#include "platform/ui/render/SpinnerGlyph.h"

namespace {

constexpr CGFloat kMargin = 20;
constexpr CGFloat kSpinnerSide = 37;
constexpr CGFloat kTextGap = 8;
constexpr CGFloat kCornerRadius = 10;

UIFont labelFont() { return UIFont::boldSystemFontOfSize(16); }

}  // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::create(const std::shared_ptr<UIView>& view) {
  // A null view gives an empty frame, so the overlay starts with zero size.
  return std::make_shared<ProgressHUD>(view ? view->bounds() : CGRect{});
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated) {
  auto hud = create(view);
  // With a null view the overlay is still made and shown, but it belongs to no superview.
  if (view) view->addSubview(hud);
  hud->show(animated);
  return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const UIView& view) {
  std::vector<std::shared_ptr<ProgressHUD>> found;
  // Only direct subviews are looked at, in the order subviews() gives them; overlays deeper in the
  // tree are not found.
  for (const auto& subview : view.subviews()) {
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview)) found.push_back(std::move(hud));
  }
  return found;
}

ProgressHUD::ProgressHUD(const CGRect& frame) : UIView(frame) {
  // Invisible until shown.
  setAlpha(0);
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
  mode_ = mode;
  setNeedsDisplay();
}

void ProgressHUD::setLabelText(std::string text) {
  labelText_ = std::move(text);
  setNeedsDisplay();
}

void ProgressHUD::setDimBackground(bool dim) {
  dimBackground_ = dim;
  setNeedsDisplay();
}

void ProgressHUD::show(bool animated) {
  MainThread::assertCurrent();
  // Moving the counter here is what cancels a pending fade-out: after hide(true) and then show,
  // the fade's completion sees another value and leaves the overlay in place.
  ++transition_;
  showing_ = true;
  // As with any view animation, the final alpha holds at once; a fade in has no completion work.
  (void)animated;
  setAlpha(1);
}

void ProgressHUD::hide(bool animated) {
  MainThread::assertCurrent();
  if (!showing_) return;
  showing_ = false;
  // The value kept here names this hide; for example, if this hide makes it 3 and a show comes
  // before the fade ends, transition_ becomes 4 and the completion does nothing.
  const auto transition = ++transition_;
  setAlpha(0);
  if (!animated) {
    finishHiding();
    return;
  }
  auto finish = [transition](ProgressHUD& hud) {
    if (hud.transition_ == transition) hud.finishHiding();
  };
  RunLoop::main().animate(kFadeDuration, weakBind(sharedFrom(this), finish));
}

void ProgressHUD::hideAfterDelay(bool animated, double delay) {
  // The delayed hide is registered on the main run loop against this overlay, with the animated
  // flag as its argument; the lambda turns that argument back into a bool and calls hide, which
  // does nothing if the overlay is already hidden.
  RunLoop::main().performSelector(sharedFrom(this), "hide", animated, delay,
                                  [](ProgressHUD& hud, const Value& argument) { hud.hide(argument.get<bool>()); });
}

void ProgressHUD::finishHiding() {
  // Without the flag the hidden overlay stays in the view tree at alpha 0.
  if (removeFromSuperViewOnHide_) removeFromSuperview();
}

std::string ProgressHUD::dumpDescription() const {
  // For example, label "Saving" in Text mode with dimming gives "Saving" in quotes followed by
  // [text] [dimmed]; an empty label leaves out the quoted part, and Indeterminate writes [in
  // progress].
  std::string description = labelText_.empty() ? std::string() : "\"" + labelText_ + "\" ";
  description += mode_ == ProgressHUDMode::Text ? "[text]" : "[in progress]";
  if (dimBackground_) description += " [dimmed]";
  return description;
}

void ProgressHUD::draw(Canvas& canvas) const {
  const CGRect area = bounds();
  if (dimBackground_) canvas.fillRect(area, UIColor::colorWithWhite(0, 0.5));
  const bool spins = mode_ == ProgressHUDMode::Indeterminate;
  const UIFont font = labelFont();
  const CGSize text = labelText_.empty() ? CGSize{} : NSStringDrawing::sizeWithFont(labelText_, font);
  // The content is as wide as the text, or as the spinner when that is wider, but never wider than
  // the view less four margins: a 300-point-wide view caps it at 220.
  const CGFloat contentWidth = std::min(std::max(text.width, spins ? kSpinnerSide : 0), area.width() - 4 * kMargin);
  const CGFloat gap = spins && !labelText_.empty() ? kTextGap : 0;
  const CGFloat contentHeight = (spins ? kSpinnerSide : 0) + gap + text.height;
  // Text mode with an empty label has nothing to draw, not even the panel; the dim fill above is
  // still painted.
  if (contentWidth <= 0 && contentHeight <= 0) return;
  // A spinner's box is square at least, as the system's is.
  CGSize box{contentWidth + 2 * kMargin, contentHeight + 2 * kMargin};
  // For example, a spinner alone gives 37x37 content and a 77x77 box; with a 100x19 label the
  // content is 100 wide and 37+8+19 = 64 high, a 140x104 box that is squared to 140x140.
  if (spins) box.width = box.height = std::max(box.width, box.height);
  const CGRect panel = CGRect::make(area.midX() - box.width / 2, area.midY() - box.height / 2, box.width, box.height);
  canvas.fillRoundedRect(panel, kCornerRadius, UIColor::colorWithWhite(0, 0.8));
  // The content block is centred vertically in the panel, so a box squared up leaves equal space
  // above and below it.
  const CGFloat top = panel.midY() - contentHeight / 2;
  if (spins) {
    SpinnerGlyph::draw(canvas, CGRect::make(panel.midX() - kSpinnerSide / 2, top, kSpinnerSide, kSpinnerSide),
                       UIColor::whiteColor());
  }
  // The text line sits at the bottom of the content block, under the spinner and the gap; with no
  // label its height is 0.
  const CGRect line = CGRect::make(panel.minX() + kMargin, top + contentHeight - text.height, panel.width() - 2 * kMargin, text.height);
  canvas.drawCenteredText(labelText_, line, font, UIColor::whiteColor());
}
