#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

// The flow layout's own values, used where the collection view's delegate gives none, and the
// content size of the last layout pass. Items fill rows from the left; a row takes as many items
// as fit between the section's insets, spread evenly across it when full. One section.
class UICollectionViewFlowLayout {
 public:
  static std::shared_ptr<UICollectionViewFlowLayout> create() { return std::make_shared<UICollectionViewFlowLayout>(); }

  CGSize itemSize() const { return itemSize_; }
  void setItemSize(CGSize size) { itemSize_ = size; }
  CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(CGFloat spacing) { minimumLineSpacing_ = spacing; }
  CGFloat minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(CGFloat spacing) { minimumInteritemSpacing_ = spacing; }
  UIEdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(UIEdgeInsets insets) { sectionInset_ = insets; }

  struct Metrics {
    UIEdgeInsets inset;
    CGFloat interitemSpacing = 0;
    CGFloat lineSpacing = 0;
  };
  // The frames of items of the given sizes in a view of the given width; sets the content size.
  std::vector<CGRect> place(const std::vector<CGSize>& sizes, const Metrics& metrics, CGFloat width);
  // Known as soon as the collection view has loaded: the insets, the rows and the spacings between
  // them (nothing at all without items).
  CGSize collectionViewContentSize() const { return contentSize_; }

 private:
  CGSize itemSize_{50, 50};
  CGFloat minimumLineSpacing_ = 10;
  CGFloat minimumInteritemSpacing_ = 10;
  UIEdgeInsets sectionInset_{};
  CGSize contentSize_{};
};
