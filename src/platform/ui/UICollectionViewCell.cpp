/*
 * Implements a collection cell that stores its reuse identifier and makes its content view on
 * first use. The content view is inserted at index 0, below views added to the cell directly, and
 * is resized to the bounds on each layout pass.
 */
#include "platform/ui/UICollectionViewCell.h"

std::shared_ptr<UICollectionViewCell> UICollectionViewCell::create(std::string reuseIdentifier) {
  return std::make_shared<UICollectionViewCell>(std::move(reuseIdentifier));
}

UICollectionViewCell::UICollectionViewCell(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {}

const std::shared_ptr<UIView>& UICollectionViewCell::contentView() {
  if (!contentView_) {
    contentView_ = UIView::create(bounds());
    insertSubviewAtIndex(contentView_, 0);
  }
  return contentView_;
}

void UICollectionViewCell::layoutSubviews() {
  UIView::layoutSubviews();
  if (contentView_) contentView_->setFrame(bounds());
}

std::vector<std::shared_ptr<UIView>> UICollectionViewCell::dumpedSubviews() const {
  return contentView_ ? contentView_->subviews() : std::vector<std::shared_ptr<UIView>>{};
}
