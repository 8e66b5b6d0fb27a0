#pragma once

#include "platform/ui/NSIndexPath.h"

// The share sheet's one report: which button was tapped (section: its row among the non-empty
// rows, row: its place in that row).
class CustomUIActivityDelegate {
 public:
  virtual ~CustomUIActivityDelegate() = default;
  virtual void buttonDidClick(const NSIndexPath& /*indexPath*/) {}
};
