#pragma once

struct NSIndexPath;

// Hears a person turn the switch of a setting row.
class SettingCellDelegate {
 public:
  virtual ~SettingCellDelegate() = default;
  virtual void didSwitchChanged(bool on, const NSIndexPath& cellIndexPath) = 0;
};
