#include "platform/ui/UIPageControl.h"

#include <algorithm>

std::shared_ptr<UIPageControl> UIPageControl::create(const CGRect& frame) {
  return std::make_shared<UIPageControl>(frame);
}

UIPageControl::UIPageControl(const CGRect& frame) : UIControl(frame) {}

void UIPageControl::setNumberOfPages(long pages) {
  numberOfPages_ = std::max(0L, pages);
  setCurrentPage(currentPage_);
}

void UIPageControl::setCurrentPage(long page) { currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1)); }

std::string UIPageControl::dumpDescription() const {
  if (!showsDots()) return "[no dots]";
  return "page " + std::to_string(currentPage_ + 1) + "/" + std::to_string(numberOfPages_);
}
