#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "browse/ImageWallDataSource.h"
#include "browse/ImageWallDelegate.h"
#include "browse/PagingStrip.h"
#include "browse/WallImageItem.h"
#include "platform/dispatch/NSTimer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

// A horizontally paged image carousel with a caption bar and page dots along its bottom edge and
// an optional autoplay that wraps from the last page to the first. Only the current page and its
// two neighbours have views; a view that falls further behind moves to the page coming into reach.
// The data source and delegate are not owned (their owner usually owns the wall).
class ImageWall : public UIView, public UIScrollViewDelegate {
 public:
  static constexpr double kDefaultCarouselInterval = 2.0;
  static constexpr CGFloat kBottomBarHeight = 40;

  static std::shared_ptr<ImageWall> create(const CGRect& frame = {});
  explicit ImageWall(const CGRect& frame = {}) : UIView(frame) {}
  ~ImageWall() override;

  std::shared_ptr<ImageWallDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<ImageWallDataSource>& dataSource) { dataSource_ = dataSource; }
  std::shared_ptr<ImageWallDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ImageWallDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<UIScrollView>& scrollview() const { return scrollview_; }
  const std::shared_ptr<UIView>& view_bottom() const { return viewBottom_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lbTitle_; }
  const std::shared_ptr<UIPageControl>& page_control() const { return pageControl_; }
  uint64_t allCount() const { return allCount_; }
  uint64_t currentIndex() const { return currentIndex_; }
  const std::vector<std::shared_ptr<WallImageItem>>& items() const { return items_; }
  bool isCarouselRunning() const { return carouselTimer_ && carouselTimer_->isValid(); }

  // Reloads everything from the data source and shows the page (clamped to the last one). A
  // running autoplay is left alone: callers cancel it first.
  void showWall(uint64_t pageIndex);
  // Starting again replaces a running autoplay.
  void beginCarousel();
  void cancelCarousel();

  void scrollViewDidScroll(UIScrollView& scrollView) override;
  void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

 private:
  void viewsetup();
  PagingStrip strip() const;
  void loadNearby(int64_t pageIndex);
  bool requireToSetPageViewForIndex(int64_t pageIndex) const;
  std::shared_ptr<WallImageItem> usablePhotoItem();
  std::shared_ptr<WallImageItem> synthesizePhotoItem();
  void buildItem(int64_t pageIndex);
  void showTitle(uint64_t pageIndex);
  void autoplay();
  void itemClick();
  uint64_t pageUnderView() const;

  uint64_t allCount_ = 0;
  uint64_t currentIndex_ = 0;
  std::vector<std::shared_ptr<WallImageItem>> items_;
  bool allowCarousel_ = false;
  std::shared_ptr<NSTimer> carouselTimer_;
  std::shared_ptr<UIScrollView> scrollview_;
  std::shared_ptr<UIView> viewBottom_;
  std::shared_ptr<UILabel> lbTitle_;
  std::shared_ptr<UIPageControl> pageControl_;
  std::weak_ptr<ImageWallDataSource> dataSource_;
  std::weak_ptr<ImageWallDelegate> delegate_;
};
