#include "platform/ui/UICollectionViewCell.h"

std::shared_ptr<UICollectionViewCell> UICollectionViewCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<UICollectionViewCell>(std::move(reuseIdentifier));
  cell->addSubview(cell->contentView_);
  return cell;
}

UICollectionViewCell::UICollectionViewCell(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), contentView_(UIView::create()) {}

void UICollectionViewCell::layoutSubviews() {
  UIView::layoutSubviews();
  contentView_->setFrame(bounds());
}
