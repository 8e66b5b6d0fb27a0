/*
 * Builds a channel row in code: an icon square on the left, and a title over a subtitle of up to
 * two lines to its right, placed by visual-format constraints. create runs cellsetup before
 * handing the cell out, and cellsetup is where the icon and label members are set; valueForCell
 * writes through them. A cell built by the inherited constructors alone keeps those members null.
 */
#include "browse/CategoryViewCell.h"

#include <utility>

#include "browse/CatalogEntry.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"

namespace {

UIColor grey(int level) { return UIColor::colorWithRed(level / 255.0, level / 255.0, level / 255.0, 1); }

}  // namespace

std::shared_ptr<CategoryViewCell> CategoryViewCell::create(UITableViewCellStyle style, std::string reuseIdentifier) {
  auto cell = std::make_shared<CategoryViewCell>(style, std::move(reuseIdentifier));
  cell->cellsetup();
  return cell;
}

void CategoryViewCell::cellsetup() {
  // The wrap width is the screen width less the fixed horizontal run 15 + 60 + 15 + 30 = 120, so
  // on a 375-point screen the text wraps at 255.
  const CGFloat textWidth = UIScreen::mainScreen().bounds().width() - 120;

  img_icon_ = UIView_AutoLayoutView::newAutoLayoutView<UIImageView>();
  img_icon_->setBackgroundColor(grey(229));
  addSubview(img_icon_);

  lb_title_ = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  lb_title_->setFont(UIFont::boldSystemFontOfSize(15));
  lb_title_->setTextColor(grey(68));
  lb_title_->setPreferredMaxLayoutWidth(textWidth);
  addSubview(lb_title_);

  lb_desc_ = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  lb_desc_->setFont(UIFont::systemFontOfSize(14));
  lb_desc_->setTextColor(grey(102));
  lb_desc_->setNumberOfLines(2);
  lb_desc_->setPreferredMaxLayoutWidth(textWidth);
  addSubview(lb_desc_);

  setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);

  // The vertical run 10 + 60 + 10 = 80 matches customHeightForCell, and the title and subtitle
  // must fit between the same two 10-point margins.
  const LayoutMetrics metrics{{"l_space", 15}, {"r_space", 30}, {"icon_size", 60}, {"v_space", 10}};
  const LayoutViews views{{"img_icon", img_icon_}, {"lb_title", lb_title_}, {"lb_desc", lb_desc_}};
  const auto add = [&](const std::string& visualFormat, NSLayoutFormatOptions options) {
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(visualFormat, options, metrics, views));
  };
  add("|-l_space-[img_icon(==icon_size)]-l_space-[lb_title]-r_space-|", 0);
  add("V:|-v_space-[img_icon(==icon_size)]-v_space-|", 0);
  // Aligning leading and trailing edges gives the subtitle the title's horizontal place, which
  // only the first format sets.
  add("V:|-v_space-[lb_title]-2-[lb_desc]-v_space-|", NSLayoutFormatAlignAllLeading | NSLayoutFormatAlignAllTrailing);
}

void CategoryViewCell::valueForCell(const Value& channel) {
  lb_title_->setText(CatalogEntry::textAt(channel, "title"));
  const std::string icon = CatalogEntry::textAt(channel, "icon_url");
  img_icon_->setImageWithURL(icon);
  lb_desc_->setText(CatalogEntry::textAt(channel, "subtitle"));
  // Clearing the flag makes a reused cell that showed an ad read as a channel row again.
  showAd_ = false;
}
