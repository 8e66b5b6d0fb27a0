/*
 * Shows a paged poster gallery. prepare sizes the wall and its scroll view from the poster size.
 * show reloads the counts from the data source and builds the first pages. Scrolling moves the
 * current page and builds views around it through PagingStrip, which handles page geometry and
 * view reuse. Page views are GalleryItems whose taps return through itemImageDidClick and reach
 * the delegate as indices over all pages. prepare must run before show or any scroll, since both
 * use the scroll view.
 */
#include "browse/GalleryWall.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/SharedFrom.h"

std::shared_ptr<GalleryWall> GalleryWall::create(const CGRect& frame, uint64_t pageSize) {
  auto gallery = std::make_shared<GalleryWall>(frame, pageSize);
  gallery->prepare();
  return gallery;
}

// A page holds at least one poster.
GalleryWall::GalleryWall(const CGRect& frame, uint64_t pageSize) : UIView(frame), pageSize_(std::max<uint64_t>(pageSize, 1)) {
  setTranslatesAutoresizingMaskIntoConstraints(false);
}

CGSize GalleryWall::calcItemSize(uint64_t pageSize, float width) {
  // A page size of 0 counts as 1, so the division is never by zero.
  const auto count = static_cast<float>(std::max<uint64_t>(pageSize, 1));
  // Example: 3 posters in 320 points leave 320 − 20 = 300, so each poster is 100 wide and
  // floor(100 / 0.75) = 133 high.
  const float itemWidth = (width - (10 * count - 10)) / count;
  return {itemWidth, std::floor(static_cast<double>(itemWidth) / 0.75)};
}

void GalleryWall::prepare() {
  const CGRect box = bounds();
  subItemSize_ = calcItemSize(pageSize_, static_cast<float>(box.width()));
  // The wall's height becomes one poster's height, replacing the height it was created with.
  setFrame(CGRect::make(frame().origin.x, frame().origin.y, frame().width(), subItemSize_.height));
  // The scroll view overhangs the wall by kPageMargin on both sides, so each paging step spans a
  // page plus the gaps around it.
  scrollview_ = UIScrollView::create(CGRect::make(box.origin.x - kPageMargin, box.origin.y,
                                                  box.width() + 2 * kPageMargin, subItemSize_.height));
  scrollview_->setPagingEnabled(true);
  scrollview_->setShowsHorizontalScrollIndicator(false);
  scrollview_->setShowsVerticalScrollIndicator(false);
  scrollview_->setDelegate(sharedFrom(this));
  addSubview(scrollview_);
}

void GalleryWall::show() {
  // Old page views are dropped before the counts change, so no view keeps a page of the old data.
  items_.clear();
  // The loop walks a copy, since removing a view changes the list of subviews.
  for (const auto& view : std::vector(scrollview_->subviews())) view->removeFromSuperview();

  auto source = dataSource();
  const int64_t count = source ? source->numberOfGalleryItems(*this) : 0;
  // A negative count from the data source is read as none.
  allCount_ = count > 0 ? static_cast<uint64_t>(count) : 0;
  // Integer division drops a partial last page: 7 posters in pages of 3 give 2 pages, and the
  // seventh poster is never shown.
  allPages_ = allCount_ / pageSize_;
  currentPageIndex_ = 0;
  // The counts and page are already the new ones, so the scroll this causes changes nothing.
  scrollview_->setContentOffset({0, 0});
  // The content is one scroll-view width per whole page, and zero wide when there are no pages.
  scrollview_->setContentSize({scrollview_->bounds().width() * static_cast<CGFloat>(allPages_), bounds().height()});
  loadNearby(0);
}

PagingStrip GalleryWall::strip() const { return PagingStrip(scrollview_->bounds(), allPages_, kPageMargin); }

int64_t GalleryWall::pageOfItem(const GalleryItem& item) const { return strip().pageOfView(item); }

void GalleryWall::loadNearby(int64_t pageIndex) {
  for (const int64_t page : PagingStrip::pagesAround(pageIndex)) buildItem(page);
}

bool GalleryWall::requireToSetPageViewForIndex(int64_t pageIndex) const { return strip().needsView(pageIndex, items_); }

std::shared_ptr<GalleryItem> GalleryWall::usableItemView() {
  // A view from items_ is reused when PagingStrip finds one relative to the current page.
  // Otherwise a new one is made.
  return strip().reusableView(items_, currentPageIndex_, [this] { return synthesizeItemView(); });
}

std::shared_ptr<GalleryItem> GalleryWall::synthesizeItemView() {
  auto item = GalleryItem::create(scrollview_->bounds(), static_cast<int64_t>(pageSize_), subItemSize_);
  item->setDelegate(sharedFrom(this));
  // The new view is kept in items_ so later builds can find and reuse it.
  items_.push_back(item);
  scrollview_->addSubview(item);
  return item;
}

void GalleryWall::buildItem(int64_t pageIndex) {
  // Skips a page for which PagingStrip says no view is needed.
  if (!requireToSetPageViewForIndex(pageIndex)) return;
  auto source = dataSource();
  if (!source) return;
  auto item = usableItemView();
  item->setFrame(strip().frameOfPage(pageIndex));
  item->setPlaceholder(source->placeholderOfGalleryImageStr(*this));
  std::vector<std::string> urls;
  std::vector<std::string> titles;
  const bool hasTitles = source->implementsTitleAtGalleryIndex();
  for (uint64_t k = 0; k < pageSize_; ++k) {
    // Example: page 2 with 3 per page asks for posters 6, 7 and 8, stopping early at allCount_.
    const uint64_t index = static_cast<uint64_t>(pageIndex) * pageSize_ + k;
    if (index >= allCount_) break;
    urls.push_back(source->imageUrlAtGalleryIndex(*this, index));
    if (hasTitles) titles.push_back(source->titleAtGalleryIndex(*this, index));
  }
  item->setImageUrls(std::move(urls));
  item->setTitles(std::move(titles));
  // endLoading clears the reused view's old posters and loads before loadingImages starts the new
  // ones.
  item->endLoading();
  item->loadingImages();
}

void GalleryWall::itemImageDidClick(GalleryItem& /*item*/, int64_t index) {
  // With no pages there is no page to offset the index by, so the tap is dropped.
  if (allPages_ == 0) return;
  if (auto galleryDelegate = delegate()) {
    // The page-local index is offset by the current page: slot 1 with 3 per page on page 2 is
    // poster 7.
    galleryDelegate->galleryWallSubItemDidClick(*this, index + static_cast<int64_t>(pageSize_ * currentPageIndex_));
  }
}

void GalleryWall::scrollViewDidScroll(UIScrollView& /*scrollView*/) {
  if (allPages_ == 0) return;
  // Runs on every scroll event, but acts only when the page changes, so the neighbours are built
  // once per page change.
  const uint64_t page = strip().pageAtOffset(scrollview_->contentOffset().x);
  if (page == currentPageIndex_) return;
  currentPageIndex_ = page;
  loadNearby(static_cast<int64_t>(page));
  if (auto galleryDelegate = delegate()) galleryDelegate->galleryWallDidChangePage(*this, page);
}
