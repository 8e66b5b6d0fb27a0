#pragma once

#include <memory>
#include <string>

#include "core/ui/BaseCell.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "user/SettingCellDelegate.h"

// A settings row with a switch. The screen fills the switch from the stored value (silently) and
// only then sets the row the cell shows, so a reused cell never reports for its former row.
class SettingCell : public BaseCell {
 public:
  static constexpr CGFloat kHorizontalSpace = 15;
  static constexpr CGFloat kSwitchWidth = 60;

  static std::shared_ptr<SettingCell> initWithStyle(UITableViewCellStyle style, std::string reuseIdentifier);
  SettingCell(UITableViewCellStyle style, std::string reuseIdentifier);

  // Sets the switch without animation and without telling the delegate.
  void valueForCell(bool on);
  void event_change();

  const std::shared_ptr<UISwitch>& view_switch() const { return viewSwitch_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lbTitle_; }
  const NSIndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(const NSIndexPath& indexPath) { indexPath_ = indexPath; }
  std::shared_ptr<SettingCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SettingCellDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  void cellsetup();

  std::shared_ptr<UISwitch> viewSwitch_;
  std::shared_ptr<UILabel> lbTitle_;
  NSIndexPath indexPath_;
  std::weak_ptr<SettingCellDelegate> delegate_;
};
