/*
 * Builds a settings row from a label and a switch laid out with visual-format constraints. Switch
 * changes go to a weakly held delegate, together with the row last set on the cell. Cells come
 * from initWithStyle, which runs cellsetup once make_shared owns the cell, so sharedFrom(this) has
 * a shared pointer to reach.
 */
#include "user/SettingCell.h"

#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIScreen.h"

std::shared_ptr<SettingCell> SettingCell::initWithStyle(UITableViewCellStyle style, std::string reuseIdentifier) {
  auto cell = std::make_shared<SettingCell>(style, std::move(reuseIdentifier));
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setAccessoryType(UITableViewCellAccessoryType::None);
  cell->cellsetup();
  return cell;
}

SettingCell::SettingCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseCell(style, std::move(reuseIdentifier)) {}

void SettingCell::cellsetup() {
  viewSwitch_ = UIView_AutoLayoutView::newAutoLayoutView<UISwitch>();
  viewSwitch_->addTarget(sharedFrom(this), &SettingCell::event_change, UIControlEventValueChanged);
  lbTitle_ = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  addSubview(viewSwitch_);
  addSubview(lbTitle_);

  // The label takes what the margins, the 60-point switch and an 8-point gap leave: 320 - 30 - 60
  // - 8 = 222 points on a 320-point screen.
  const CGFloat titleWidth = UIScreen::mainScreen().bounds().size.width - 2 * kHorizontalSpace - kSwitchWidth - 8;
  const LayoutMetrics metrics = {{"view_h_space", kHorizontalSpace}, {"title_w", titleWidth}};
  const LayoutViews views = {{"lb_title", lbTitle_}, {"view_switch", viewSwitch_}};
  addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      "|-view_h_space-[lb_title(==title_w)]-[view_switch(==60)]-view_h_space-|", NSLayoutFormatAlignAllCenterY,
      metrics, views));
  addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      "[view_switch(==60)]-view_h_space-|", NSLayoutFormatAlignAllCenterY, metrics, views));
  // Centres the label on the content view; the first format already aligns the switch to the
  // label's centre.
  addConstraint(NSLayoutConstraint::constraintWithItem(lbTitle_, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal,
                                                       contentView(), NSLayoutAttribute::CenterY, 1, 0));
}

void SettingCell::valueForCell(bool on) { viewSwitch_->setOn(on, false); }

void SettingCell::event_change() {
  if (const auto listener = delegate()) listener->didSwitchChanged(viewSwitch_->isOn(), indexPath_);
}
