#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

// One poster slot of a gallery page, with a caption strip along its bottom edge.
class ItemImageView : public UIImageView {
 public:
  static constexpr CGFloat kCaptionHeight = 35;

  static std::shared_ptr<ItemImageView> create(const CGRect& frame = {});
  explicit ItemImageView(const CGRect& frame = {}) : UIImageView(frame) {}

  bool isLoading() const { return loading_; }
  void setLoading(bool loading) { loading_ = loading; }
  const std::shared_ptr<UILabel>& lb_title() const { return lbTitle_; }
  int64_t index() const { return index_; }
  void setIndex(int64_t index) { index_ = index; }

 private:
  void buildLabel();

  bool loading_ = false;
  std::shared_ptr<UILabel> lbTitle_;
  int64_t index_ = 0;
};
