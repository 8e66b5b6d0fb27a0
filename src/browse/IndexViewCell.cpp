/*
 * Builds a table row with a title label and page dots above a GalleryWall, and serves as that
 * gallery's data source from the poster array of one list entry. initReuseIdentifier runs
 * cellsetup only after make_shared, so the cell is already held by a shared_ptr when it passes
 * sharedFrom(this) to the gallery. valueForCell swaps in a new array, puts the dots back on page
 * 0, asks the gallery to show again and then sizes the dots from it. Every poster field is read
 * through posterText, which turns a bad index, a non-object poster or a non-string field into an
 * empty string.
 */
#include "browse/IndexViewCell.h"

#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"

namespace {

constexpr CGFloat kSideSpace = 8;
constexpr CGFloat kGalleryTop = 40;

// The gallery width is the screen width less kSideSpace on each side; a 375-point screen gives
// 359. customHeightForCell uses the same width, so the row height matches the gallery that
// cellsetup builds.
float contentWidth() { return static_cast<float>(UIScreen::mainScreen().bounds().size.width - 2 * kSideSpace); }

UIColor accentColor() { return UIColor::colorWithRed(253 / 255.0, 132 / 255.0, 36 / 255.0, 1); }

}  // namespace

std::shared_ptr<IndexViewCell> IndexViewCell::initReuseIdentifier(
    const std::string& reuseIdentifier, const std::shared_ptr<GalleryWallDelegate>& delegate) {
  // Construction and setup are split: cellsetup must not run inside the constructor, because it
  // hands the cell itself to the gallery as a shared data source.
  auto cell = std::make_shared<IndexViewCell>(reuseIdentifier, delegate);
  cell->cellsetup();
  return cell;
}

IndexViewCell::IndexViewCell(const std::string& reuseIdentifier, std::shared_ptr<GalleryWallDelegate> delegate)
    : BaseCell(UITableViewCellStyle::Default, reuseIdentifier), galleryWallDelegate_(std::move(delegate)) {}

uint64_t IndexViewCell::pageSize() {
  return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad ? 5 : 3;
}

CGFloat IndexViewCell::customHeightForCell() {
  // The row is one gallery item tall plus kGalleryTop. The title bar sits in those 40 points: it
  // starts 10 down and is 25 tall, which leaves 5 points above the gallery.
  return GalleryWall::calcItemSize(pageSize(), contentWidth()).height + kGalleryTop;
}

void IndexViewCell::cellsetup() {
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  viewTop_ = UIView_AutoLayoutView::newAutoLayoutView();
  lbTitle_ = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  lbTitle_->setFont(UIFont::boldSystemFontOfSize(17));
  lbTitle_->setTextColor(accentColor());
  pageControl_ = UIView_AutoLayoutView::newAutoLayoutView<UIPageControl>();
  pageControl_->setCurrentPageIndicatorTintColor(accentColor());
  pageControl_->setPageIndicatorTintColor(UIColor::colorWithRed(0, 0, 0, 0.5));
  viewTop_->addSubview(lbTitle_);
  viewTop_->addSubview(pageControl_);

  const float width = contentWidth();
  // The gallery starts with zero height at (kSideSpace, kGalleryTop), and its width is the content
  // width.
  gallery_ = GalleryWall::create(CGRect{{kSideSpace, kGalleryTop}, {width, 0}}, pageSize());
  gallery_->setDataSource(sharedFrom(this));
  // The delegate is held weakly. If the row's maker is already gone, lock() yields an empty
  // pointer and the gallery gets no delegate.
  gallery_->setDelegate(galleryWallDelegate_.lock());
  addSubview(viewTop_);
  addSubview(gallery_);

  const LayoutMetrics metrics = {{"view_h_space", kSideSpace}, {"topWidth", width}};
  const LayoutViews views = {{"view_top", viewTop_}, {"lb_title", lbTitle_}, {"page_control", pageControl_}};
  // The top bar is inset by kSideSpace on each side and pinned to the content width, so it lines
  // up with the gallery below it.
  addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("|-view_h_space-[view_top(==topWidth)]-view_h_space-|",
                                                                 0, metrics, views));
  addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:|-10-[view_top(==25)]", 0, metrics, views));
  // The label hugs the bar's left edge and the dots its right edge. The loop below centres both
  // vertically in the 25-point bar.
  viewTop_->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("|[lb_title]", 0, metrics, views));
  viewTop_->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("[page_control]|", 0, metrics, views));
  for (const auto& part :
       {std::static_pointer_cast<UIView>(lbTitle_), std::static_pointer_cast<UIView>(pageControl_)}) {
    viewTop_->addConstraint(NSLayoutConstraint::constraintWithItem(
        part, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal, viewTop_, NSLayoutAttribute::CenterY, 1, 0));
  }
}

void IndexViewCell::valueForCell(const Value& entry) {
  // Each lookup checks is_object() first, so a non-object entry is never compared against its own
  // end(). A missing or non-string title shows an empty label.
  const auto title = entry.is_object() ? entry.find("title") : entry.end();
  lbTitle_->setText(entry.is_object() && title != entry.end() && title->is_string() ? title->get<std::string>() : "");
  const auto posters = entry.is_object() ? entry.find("data") : entry.end();
  // Anything other than an array under "data", including no entry at all, leaves an empty array,
  // so the gallery shows no posters.
  imageArray_ = entry.is_object() && posters != entry.end() && posters->is_array() ? *posters : Value::array();
  pageControl_->setCurrentPage(0);
  gallery_->show();
  // The dot count is read only after show(), once the gallery has been asked to show the new
  // array.
  pageControl_->setNumberOfPages(static_cast<long>(gallery_->allPages()));
}

int64_t IndexViewCell::numberOfGalleryItems(GalleryWall& /*gallery*/) {
  return static_cast<int64_t>(imageArray_.size());
}

std::string IndexViewCell::placeholderOfGalleryImageStr(GalleryWall& /*gallery*/) { return kPlaceholderImage; }

std::string IndexViewCell::imageUrlAtGalleryIndex(GalleryWall& /*gallery*/, uint64_t imageIndex) {
  return posterText(imageIndex, "img");
}

std::string IndexViewCell::titleAtGalleryIndex(GalleryWall& /*gallery*/, uint64_t imageIndex) {
  return posterText(imageIndex, "title");
}

std::string IndexViewCell::posterText(uint64_t imageIndex, const char* key) const {
  // An index past the array, for example 5 when there are 3 posters, yields an empty string rather
  // than a lookup.
  if (imageIndex >= imageArray_.size()) return {};
  const auto& poster = imageArray_[imageIndex];
  if (!poster.is_object()) return {};
  const auto found = poster.find(key);
  return found != poster.end() && found->is_string() ? found->get<std::string>() : "";
}
