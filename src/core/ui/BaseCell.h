#pragma once

#include "platform/ui/UITableViewCell.h"

// The base of the app's table rows: the one place to give them all something in common.
class BaseCell : public UITableViewCell {
 public:
  using UITableViewCell::UITableViewCell;
};
