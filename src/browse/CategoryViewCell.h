#pragma once

#include <memory>
#include <string>

#include "core/ui/BaseCell.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

// The row of a channel: its icon, title and a subtitle of up to two lines.
class CategoryViewCell : public BaseCell {
 public:
  static std::shared_ptr<CategoryViewCell> create(UITableViewCellStyle style, std::string reuseIdentifier);
  using BaseCell::BaseCell;

  // A channel dictionary as the backend sends it.
  void valueForCell(const Value& channel);
  static CGFloat customHeightForCell() { return 80; }
  // Whether the row shows an ad rather than a channel.
  bool showAd() const { return showAd_; }

  const std::shared_ptr<UIImageView>& img_icon() const { return img_icon_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lb_title_; }
  const std::shared_ptr<UILabel>& lb_desc() const { return lb_desc_; }

 private:
  void cellsetup();

  std::shared_ptr<UIImageView> img_icon_;
  std::shared_ptr<UILabel> lb_title_;
  std::shared_ptr<UILabel> lb_desc_;
  bool showAd_ = false;
};
