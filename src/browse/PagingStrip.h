#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIView.h"

// The page arithmetic of a horizontally paged scroll view that keeps views only for the current
// page and its two neighbours and moves a view on once it falls further behind. Page p spans one
// bounds width from p x width; its view sits pageInset in from either side of it.
// Before the strip has a width every offset and view counts as page 0 and no page gets a view:
// otherwise views made before layout would all claim page 0 and each page change would add one.
class PagingStrip {
 public:
  // bounds: the scroll view's bounds; pageCount: the pages that may get a view.
  PagingStrip(const CGRect& bounds, uint64_t pageCount, CGFloat pageInset = 0)
      : bounds_(bounds), pageCount_(pageCount), pageInset_(pageInset) {}

  // The current page and its neighbours, in the order their views are built.
  static std::array<int64_t, 3> pagesAround(int64_t page) { return {page - 1, page, page + 1}; }

  // The offset rounded to the nearest page, halves up, clamped to the pages (0 without any).
  uint64_t pageAtOffset(CGFloat offsetX) const;
  // The whole page a page view sits on.
  int64_t pageOfView(const UIView& view) const;
  // Where the view of the page goes.
  CGRect frameOfPage(int64_t page) const;

  // The page exists, the strip has a width and none of the views sits on it yet.
  template <class View>
  bool needsView(int64_t page, const std::vector<std::shared_ptr<View>>& views) const {
    if (page < 0 || static_cast<uint64_t>(page) >= pageCount_ || !hasWidth()) return false;
    for (const auto& view : views) {
      if (pageOfView(*view) == page) return false;
    }
    return true;
  }

  // The first view more than one page away from the current page; else a new one from make().
  template <class View, class Make>
  std::shared_ptr<View> reusableView(const std::vector<std::shared_ptr<View>>& views, uint64_t currentPage,
                                     Make&& make) const {
    const auto current = static_cast<int64_t>(currentPage);
    for (const auto& view : views) {
      const int64_t page = pageOfView(*view);
      if (page > current + 1 || page < current - 1) return view;
    }
    return make();
  }

 private:
  bool hasWidth() const { return bounds_.width() > 0; }

  CGRect bounds_;
  uint64_t pageCount_;
  CGFloat pageInset_;
};
