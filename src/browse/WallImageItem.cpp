#include "browse/WallImageItem.h"

std::shared_ptr<WallImageItem> WallImageItem::create(const CGRect& frame) {
  return std::make_shared<WallImageItem>(frame);
}

void WallImageItem::loadingImg() {
  if (loading_) return;
  loading_ = true;
  // The completion runs only while this view lives.
  setImageWithURL(imageUrlStr_, UIImage::imageNamed(placeholder_), [this](auto, auto) { loading_ = false; });
}

void WallImageItem::endLoading() {
  // A late image of the page this view showed before must not land on the next one.
  cancelCurrentImageLoad();
  setImage(nullptr);
  loading_ = false;
}
