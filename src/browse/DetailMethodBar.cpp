/*
 * Builds the play/cache tab row and its caret layer. The constructor makes and styles the
 * segmented control and the caret; create adds both to the bar. layoutSubviews centres the tabs.
 * moveCaret, which the bar never calls itself, puts the caret under the selected tab by reading
 * the control's current frame, so it should run after layout.
 */
#include "browse/DetailMethodBar.h"

#include <string>
#include <vector>

#include "core/ui/ColorBytes.h"
#include "core/ui/CornersLayer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/UIScreen.h"

namespace {

using ColorBytes::grey;
using ColorBytes::rgb;

// 12 by 8 at y = 32, just below the 30-point tabs inside the 40-point bar; moveCaret replaces the
// x.
constexpr CGRect kCaretFrame{{73, 32}, {12, 8}};

}  // namespace

std::shared_ptr<DetailMethodBar> DetailMethodBar::create(bool inReview) {
  auto bar = std::make_shared<DetailMethodBar>(inReview);
  bar->addSubview(bar->segMethod_);
  bar->layer()->addSublayer(bar->cornersLayer_);
  return bar;
}

DetailMethodBar::DetailMethodBar(bool inReview) {
  segMethod_ = UISegmentedControl::create(inReview ? std::vector<std::string>{"播 放"}
                                                   : std::vector<std::string>{"播 放", "下 载"});
  // One or two segments, each 130 points wide.
  for (long segment = 0; segment < segMethod_->numberOfSegments(); ++segment) {
    segMethod_->setWidthForSegmentAtIndex(kSegmentWidth, segment);
  }
  segMethod_->setTintColor(grey(182));
  segMethod_->setSelectedSegmentIndex(0);
  cornersLayer_ = CornersLayer::layer();
  cornersLayer_->setFrame(kCaretFrame);
  cornersLayer_->setStrokeColor(grey(229));
  cornersLayer_->setFillColor(rgb(240, 240, 245));
  cornersLayer_->setBackgroundColor(UIColor::whiteColor());
  cornersLayer_->setContentsScale(UIScreen::mainScreen().scale());
}

void DetailMethodBar::moveCaret() {
  const CGRect control = segMethod_->frame();
  CGRect caret = cornersLayer_->frame();
  caret.origin.x =
      control.minX() + static_cast<CGFloat>(segMethod_->selectedSegmentIndex()) * kSegmentWidth + kSegmentWidth / 2 - 7;
  cornersLayer_->setFrame(caret);
  RunLoop::main().animate(0.3, {});
}

void DetailMethodBar::layoutSubviews() {
  const CGFloat width = bounds().size.width;
  const CGFloat tabsWidth = kSegmentWidth * static_cast<CGFloat>(segMethod_->numberOfSegments());
  // The tabs are centred horizontally and 30 points tall.
  segMethod_->setFrame(CGRect::make((width - tabsWidth) / 2, 0, tabsWidth, 30));
}
