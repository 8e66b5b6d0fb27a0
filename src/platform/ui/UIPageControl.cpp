/*
 * Keeps the page count and current page in range and draws the dots. Every setter marks the
 * control for redrawing. Changing the page count clamps the current page again and, for a control
 * placed by constraints, asks its superview for layout, since the intrinsic size follows the
 * count.
 */
#include "platform/ui/UIPageControl.h"

#include <algorithm>

#include "platform/ui/render/Canvas.h"

namespace {

constexpr CGFloat kDotSide = 7;
constexpr CGFloat kDotPitch = 16;
constexpr CGFloat kHeight = 37;

// Example: 3 pages give 16*2+7 = 39 points, from the first dot's left edge to the last dot's
// right; 0 or fewer pages give 0.
CGFloat rowWidth(long pages) { return pages > 0 ? kDotPitch * static_cast<CGFloat>(pages - 1) + kDotSide : 0; }

}  // namespace

std::shared_ptr<UIPageControl> UIPageControl::create(const CGRect& frame) {
  return std::make_shared<UIPageControl>(frame);
}

UIPageControl::UIPageControl(const CGRect& frame) : UIControl(frame) {}

void UIPageControl::setNumberOfPages(long pages) {
  // A negative count becomes 0.
  numberOfPages_ = std::max(0L, pages);
  setCurrentPage(currentPage_);
  // The width follows the dots: one placed by constraints is laid out again.
  if (translatesAutoresizingMaskIntoConstraints()) return;
  if (const auto parent = superview()) parent->setNeedsLayout();
}

CGSize UIPageControl::sizeForNumberOfPages(long pages) { return {rowWidth(pages), kHeight}; }

CGSize UIPageControl::intrinsicContentSize() const { return sizeForNumberOfPages(numberOfPages_); }

void UIPageControl::setCurrentPage(long page) {
  // Example: with 5 pages, page 9 becomes 4 and -1 becomes 0; with 0 pages every page becomes 0.
  currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
  setNeedsDisplay();
}

void UIPageControl::setHidesForSinglePage(bool hides) {
  hidesForSinglePage_ = hides;
  setNeedsDisplay();
}

void UIPageControl::setCurrentPageIndicatorTintColor(std::optional<UIColor> color) {
  currentTint_ = color;
  setNeedsDisplay();
}

void UIPageControl::setPageIndicatorTintColor(std::optional<UIColor> color) {
  tint_ = color;
  setNeedsDisplay();
}

std::string UIPageControl::dumpDescription() const {
  if (!showsDots()) return "[no dots]";
  // The description counts pages from 1, so page 0 of 3 reads "page 1/3".
  return "page " + std::to_string(currentPage_ + 1) + "/" + std::to_string(numberOfPages_);
}

void UIPageControl::draw(Canvas& canvas) const {
  if (!showsDots()) return;
  const CGRect area = bounds();
  // The row is centred horizontally in the bounds and each dot vertically.
  const CGFloat left = area.midX() - rowWidth(numberOfPages_) / 2;
  const UIColor current = currentTint_.value_or(UIColor::whiteColor());
  const UIColor other = tint_.value_or(UIColor::colorWithWhite(1, 0.2));
  for (long page = 0; page < numberOfPages_; ++page) {
    const CGRect dot = CGRect::make(left + kDotPitch * static_cast<CGFloat>(page), area.midY() - kDotSide / 2, kDotSide, kDotSide);
    canvas.fillEllipse(dot, page == currentPage_ ? current : other);
  }
}
