/*
 * A paging carousel made of a horizontal paging scroll view plus a caption strip holding the title
 * and the page control. showWall rebuilds everything from the data source: it clears the item
 * views, reads the count, sets the offset and content size, then builds views only for the pages
 * around the current one, reusing items through PagingStrip. Scrolling updates currentIndex_, the
 * nearby pages, the caption and the dot. A repeating timer advances one page and wraps to the
 * first; dragging stops it until deceleration ends.
 */
#include "browse/ImageWall.h"

#include <algorithm>

#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"

// Subviews and constraints come from viewsetup, which create runs on the new shared wall.
std::shared_ptr<ImageWall> ImageWall::create(const CGRect& frame) {
  auto wall = std::make_shared<ImageWall>(frame);
  wall->viewsetup();
  return wall;
}

ImageWall::~ImageWall() {
  // The timer only holds the wall weakly; it must not go on firing into nothing.
  if (carouselTimer_) carouselTimer_->invalidate();
}

void ImageWall::viewsetup() {
  namespace Factory = UIView_AutoLayoutView;
  scrollview_ = Factory::newAutoLayoutView<UIScrollView>();
  scrollview_->setPagingEnabled(true);
  scrollview_->setShowsHorizontalScrollIndicator(false);
  scrollview_->setShowsVerticalScrollIndicator(false);
  scrollview_->setDelegate(sharedFrom(this));

  viewBottom_ = Factory::newAutoLayoutView<UIView>();
  viewBottom_->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
  lbTitle_ = Factory::newAutoLayoutView<UILabel>();
  lbTitle_->setTextColor(UIColor::whiteColor());
  lbTitle_->setFont(UIFont::boldSystemFontOfSize(15));
  pageControl_ = Factory::newAutoLayoutView<UIPageControl>();
  pageControl_->setCurrentPageIndicatorTintColor(UIColor::whiteColor());
  pageControl_->setHidesForSinglePage(true);

  viewBottom_->addSubview(lbTitle_);
  viewBottom_->addSubview(pageControl_);
  addSubview(scrollview_);
  addSubview(viewBottom_);

  const auto screenWidth = static_cast<float>(UIScreen::mainScreen().bounds().width());
  // The caption label takes 65% of the screen width minus 15; for example, 375 gives 234.
  const LayoutMetrics metrics{{"lb_w", static_cast<float>((screenWidth - 15) * 0.65f)}};
  const LayoutViews views{{"scrollview", scrollview_},
                          {"view_bottom", viewBottom_},
                          {"lb_title", lbTitle_},
                          {"page_control", pageControl_}};
  for (const char* format : {"|[scrollview]|", "V:|[scrollview]|", "|[view_bottom]|", "V:[view_bottom(==40)]|"}) {
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(format, 0, metrics, views));
  }
  viewBottom_->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      "|-5@800-[lb_title(==lb_w)]-10-[page_control]|", 0, metrics, views));
  for (const auto& bottomItem : {std::shared_ptr<UIView>(lbTitle_), std::shared_ptr<UIView>(pageControl_)}) {
    viewBottom_->addConstraint(NSLayoutConstraint::constraintWithItem(
        bottomItem, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal, viewBottom_, NSLayoutAttribute::CenterY, 1, 0));
  }
}

void ImageWall::showWall(uint64_t pageIndex) {
  // The subview list is copied first, because removing views changes the list being iterated.
  for (const auto& view : std::vector(scrollview_->subviews())) view->removeFromSuperview();
  items_.clear();

  auto source = dataSource();
  const int64_t count = source ? source->numberOfImages(*this) : 0;
  // A negative count is treated as zero pages.
  allCount_ = count > 0 ? static_cast<uint64_t>(count) : 0;
  const CGFloat height = bounds().height();
  if (allCount_ == 0) {
    // Nothing of the pages shown before may linger: not their caption, not their offset.
    currentIndex_ = 0;
    scrollview_->setContentOffset({0, 0});
    scrollview_->setContentSize({0, height});
    pageControl_->setNumberOfPages(0);
    lbTitle_->setText("");
    return;
  }
  // Clamped to the last page; for example, a request for page 7 with 5 pages shows page 4.
  currentIndex_ = std::min(pageIndex, allCount_ - 1);

  const CGFloat width = scrollview_->bounds().width();
  // The counts are already the new ones, so the scroll this causes finds no page change.
  scrollview_->setContentOffset({static_cast<CGFloat>(currentIndex_) * width, 0});
  scrollview_->setContentSize({width * static_cast<CGFloat>(allCount_), height});
  pageControl_->setNumberOfPages(static_cast<long>(allCount_));
  pageControl_->setCurrentPage(static_cast<long>(currentIndex_));
  showTitle(currentIndex_);
  loadNearby(static_cast<int64_t>(currentIndex_));

  auto wallDelegate = delegate();
  // allowCarousel_ changes only when the delegate implements the method; otherwise it keeps its
  // previous value.
  if (wallDelegate && wallDelegate->implementsAllowCarousel()) allowCarousel_ = wallDelegate->allowCarousel(*this);
  if (allowCarousel_) beginCarousel();
}

void ImageWall::showTitle(uint64_t pageIndex) {
  auto source = dataSource();
  if (source && source->implementsShowTitleAtIndex()) lbTitle_->setText(source->showTitleAtIndex(*this, pageIndex));
}

// Built fresh from the current bounds and count on each call, so it follows size changes.
PagingStrip ImageWall::strip() const { return PagingStrip(scrollview_->bounds(), allCount_); }

void ImageWall::loadNearby(int64_t pageIndex) {
  for (const int64_t page : PagingStrip::pagesAround(pageIndex)) buildItem(page);
}

bool ImageWall::requireToSetPageViewForIndex(int64_t pageIndex) const { return strip().needsView(pageIndex, items_); }

// Returns an item to reuse near currentIndex_, or a new one from synthesizePhotoItem. A new item
// is also appended to items_ and added to the scroll view.
std::shared_ptr<WallImageItem> ImageWall::usablePhotoItem() {
  return strip().reusableView(items_, currentIndex_, [this] { return synthesizePhotoItem(); });
}

std::shared_ptr<WallImageItem> ImageWall::synthesizePhotoItem() {
  auto item = WallImageItem::create(scrollview_->bounds());
  item->setUserInteractionEnabled(true);
  item->addGestureRecognizer(UITapGestureRecognizer::create(sharedFrom(this), &ImageWall::itemClick));
  items_.push_back(item);
  scrollview_->addSubview(item);
  return item;
}

void ImageWall::buildItem(int64_t pageIndex) {
  // Pages that already have a view, or need none, are left as they are.
  if (!requireToSetPageViewForIndex(pageIndex)) return;
  auto source = dataSource();
  if (!source) return;
  auto item = usablePhotoItem();
  item->setFrame(strip().frameOfPage(pageIndex));
  item->setImageUrlStr(source->imageUrlAtIndex(*this, static_cast<uint64_t>(pageIndex)));
  item->setPlaceholder(source->placeholderImageStr(*this));
  item->endLoading();
  item->loadingImg();
}

uint64_t ImageWall::pageUnderView() const { return strip().pageAtOffset(scrollview_->contentOffset().x); }

// Acts only when the page under the view changes, which keeps showWall's own offset change from
// reloading anything.
void ImageWall::scrollViewDidScroll(UIScrollView& /*scrollView*/) {
  if (allCount_ == 0) return;
  const uint64_t page = pageUnderView();
  if (page == currentIndex_) return;
  currentIndex_ = page;
  loadNearby(static_cast<int64_t>(page));
  pageControl_->setCurrentPage(static_cast<long>(page));
  showTitle(page);
}

void ImageWall::scrollViewWillBeginDragging(UIScrollView& /*scrollView*/) {
  if (allowCarousel_) cancelCarousel();
}

void ImageWall::scrollViewDidEndDecelerating(UIScrollView& /*scrollView*/) {
  if (allowCarousel_) beginCarousel();
}

// The old timer is cancelled first, so at most one repeating timer runs at a time.
void ImageWall::beginCarousel() {
  cancelCarousel();
  auto wallDelegate = delegate();
  const double interval = wallDelegate && wallDelegate->implementsTimeOfCarousel() ? wallDelegate->timeOfCarousel(*this)
                                                                                   : kDefaultCarouselInterval;
  carouselTimer_ = NSTimer::scheduledTimerWithTimeInterval(interval, sharedFrom(this), &ImageWall::autoplay, true);
}

void ImageWall::cancelCarousel() {
  if (carouselTimer_) carouselTimer_->invalidate();
  carouselTimer_.reset();
}

void ImageWall::autoplay() {
  if (allCount_ == 0) return;
  // Wraps at the end; for example, with 5 pages, page 4 goes to 0.
  const uint64_t next = currentIndex_ >= allCount_ - 1 ? 0 : currentIndex_ + 1;
  const float x = static_cast<float>(static_cast<double>(next) * scrollview_->bounds().width());
  scrollview_->setContentOffset({x, 0}, true);
}

// The tapped page is taken from the scroll offset at the moment of the tap.
void ImageWall::itemClick() {
  if (allCount_ == 0) return;
  if (auto wallDelegate = delegate()) wallDelegate->imageItemDidClick(*this, pageUnderView());
}
