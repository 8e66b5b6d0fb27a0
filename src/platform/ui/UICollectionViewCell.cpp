#include "platform/ui/UICollectionViewCell.h"

const std::shared_ptr<UIView>& UICollectionViewCell::contentView() {
  if (!contentView_) {
    contentView_ = UIView::create(bounds());
    addSubview(contentView_);
  }
  return contentView_;
}

void UICollectionViewCell::layoutSubviews() {
  UIView::layoutSubviews();
  if (contentView_) contentView_->setFrame(bounds());
}
