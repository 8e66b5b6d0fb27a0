#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIControl.h"

// A row of page dots. Setting the page from code is silent; the current page stays within
// 0...numberOfPages - 1 (0 when there are none), also when the number of pages shrinks. Drawn as a
// row of dots centred in the bounds, the current one in the current-page tint. Its own size is
// the row of all its dots (sizeForNumberOfPages), which a control placed by constraints takes
// where they leave its width open.
class UIPageControl : public UIControl {
 public:
  static std::shared_ptr<UIPageControl> create(const CGRect& frame = {});
  explicit UIPageControl(const CGRect& frame = {});

  long numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(long pages);
  long currentPage() const { return currentPage_; }
  void setCurrentPage(long page);
  // With it, a control of one page shows nothing.
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides);
  // What is on show: no dots, or one alone when hidesForSinglePage.
  bool showsDots() const { return numberOfPages_ > 1 || (numberOfPages_ == 1 && !hidesForSinglePage_); }
  std::optional<UIColor> currentPageIndicatorTintColor() const { return currentTint_; }
  // Unset, the current dot is white and the others faint white, as the system draws them.
  void setCurrentPageIndicatorTintColor(std::optional<UIColor> color);
  std::optional<UIColor> pageIndicatorTintColor() const { return tint_; }
  void setPageIndicatorTintColor(std::optional<UIColor> color);

  // The dots of that many pages, side by side, at the control's usual height.
  static CGSize sizeForNumberOfPages(long pages);

  CGSize intrinsicContentSize() const override;
  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  long numberOfPages_ = 0;
  long currentPage_ = 0;
  bool hidesForSinglePage_ = false;
  std::optional<UIColor> currentTint_;
  std::optional<UIColor> tint_;
};
