#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "browse/GalleryItem.h"
#include "browse/GalleryItemDelegate.h"
#include "browse/GalleryWallDataSource.h"
#include "browse/GalleryWallDelegate.h"
#include "browse/PagingStrip.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

// Posters in horizontal pages of a fixed number each; only whole pages are shown. Only the current
// page and its two neighbours have views; a view that falls further behind is reused. The gallery
// sets its own height from the poster size. The data source and delegate are not owned.
class GalleryWall : public UIView, public UIScrollViewDelegate, public GalleryItemDelegate {
 public:
  // Each page of the scroll view is this much wider than the gallery on either side.
  static constexpr CGFloat kPageMargin = 10;

  static std::shared_ptr<GalleryWall> create(const CGRect& frame, uint64_t pageSize);
  GalleryWall(const CGRect& frame, uint64_t pageSize);

  // Posters of a page side by side with 10-point gaps fill the width; 3 : 4, whole points high.
  static CGSize calcItemSize(uint64_t pageSize, float width);

  std::shared_ptr<GalleryWallDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<GalleryWallDataSource>& dataSource) { dataSource_ = dataSource; }
  std::shared_ptr<GalleryWallDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<GalleryWallDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<UIScrollView>& scrollview() const { return scrollview_; }
  uint64_t pageSize() const { return pageSize_; }
  uint64_t allCount() const { return allCount_; }
  uint64_t allPages() const { return allPages_; }
  uint64_t currentPageIndex() const { return currentPageIndex_; }
  CGSize subItemSize() const { return subItemSize_; }
  const std::vector<std::shared_ptr<GalleryItem>>& items() const { return items_; }
  // The page a page view sits on.
  int64_t pageOfItem(const GalleryItem& item) const;

  // Reloads everything from the data source and shows the first page.
  void show();

  void itemImageDidClick(GalleryItem& item, int64_t index) override;
  void scrollViewDidScroll(UIScrollView& scrollView) override;

 private:
  void prepare();
  PagingStrip strip() const;
  void loadNearby(int64_t pageIndex);
  bool requireToSetPageViewForIndex(int64_t pageIndex) const;
  std::shared_ptr<GalleryItem> usableItemView();
  std::shared_ptr<GalleryItem> synthesizeItemView();
  void buildItem(int64_t pageIndex);

  uint64_t pageSize_;
  uint64_t currentPageIndex_ = 0;
  std::vector<std::shared_ptr<GalleryItem>> items_;
  CGSize subItemSize_{};
  std::shared_ptr<UIScrollView> scrollview_;
  uint64_t allCount_ = 0;
  uint64_t allPages_ = 0;
  std::weak_ptr<GalleryWallDataSource> dataSource_;
  std::weak_ptr<GalleryWallDelegate> delegate_;
};
