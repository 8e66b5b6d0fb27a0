/*
 * Computes PagingStrip's page arithmetic from the scroll view's bounds and the page inset alone.
 */
#include "browse/PagingStrip.h"

#include <cmath>

uint64_t PagingStrip::pageAtOffset(CGFloat offsetX) const {
  if (!hasWidth() || pageCount_ == 0) return 0;
  const CGFloat width = bounds_.width();
  // Adding half a page and flooring rounds to the nearest page: with width 320, offset 159 gives
  // page 0 and offset 160 gives page 1.
  const double page = std::floor((offsetX - width * 0.5) / width) + 1;
  if (page <= 0) return 0;
  if (page >= static_cast<double>(pageCount_)) return pageCount_ - 1;
  return static_cast<uint64_t>(page);
}

int64_t PagingStrip::pageOfView(const UIView& view) const {
  if (!hasWidth()) return 0;
  // The inset is subtracted so that a view at p × width + inset maps back to page p.
  return static_cast<int64_t>((view.frame().origin.x - pageInset_) / bounds_.width());
}

CGRect PagingStrip::frameOfPage(int64_t page) const {
  const CGFloat width = bounds_.width();
  return CGRect::make(static_cast<CGFloat>(page) * width + pageInset_, bounds_.origin.y, width - 2 * pageInset_,
                      bounds_.height());
}
