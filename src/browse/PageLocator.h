#pragma once

#include <cmath>
#include <cstdint>

#include "platform/ui/Geometry.h"

// Which page of a horizontally paged strip is under the view, and which page a page view sits on.
class PageLocator {
 public:
  // The offset rounded to the nearest page, halves up, clamped to the existing pages; 0 before the
  // strip has a width. Only meaningful when there is at least one page.
  static uint64_t pageAtOffset(CGFloat offsetX, CGFloat pageWidth, uint64_t pageCount) {
    if (pageWidth <= 0 || pageCount == 0) return 0;
    const double page = std::floor((offsetX - pageWidth * 0.5) / pageWidth) + 1;
    if (page <= 0) return 0;
    if (page >= static_cast<double>(pageCount)) return pageCount - 1;
    return static_cast<uint64_t>(page);
  }

  // The whole page a view starting at x sits on; 0 before the strip has a width.
  static int64_t pageOfViewAt(CGFloat x, CGFloat pageWidth) {
    if (pageWidth <= 0) return 0;
    return static_cast<int64_t>(x / pageWidth);
  }
};
