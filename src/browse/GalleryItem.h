#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browse/GalleryItemDelegate.h"
#include "browse/ItemImageView.h"
#include "platform/ui/UIView.h"

class UITapGestureRecognizer;

// One page of the gallery: a row of poster slots, 10 points apart, in index order.
// The delegate is not owned.
class GalleryItem : public UIView {
 public:
  static constexpr CGFloat kSlotGap = 10;

  static std::shared_ptr<GalleryItem> create(const CGRect& frame, int64_t pageSize, CGSize subItemSize);
  GalleryItem(const CGRect& frame, int64_t pageSize, CGSize subItemSize)
      : UIView(frame), pageSize_(pageSize), subItemSize_(subItemSize) {}

  int64_t pageSize() const { return pageSize_; }
  CGSize subItemSize() const { return subItemSize_; }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string name) { placeholder_ = std::move(name); }
  const std::vector<std::string>& imageUrls() const { return imageUrls_; }
  void setImageUrls(std::vector<std::string> urls) { imageUrls_ = std::move(urls); }
  const std::vector<std::string>& titles() const { return titles_; }
  void setTitles(std::vector<std::string> titles) { titles_ = std::move(titles); }
  std::shared_ptr<GalleryItemDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<GalleryItemDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<ItemImageView> slot(size_t index) const;

  // Shows the posters of imageUrls in the first slots; the rest stay hidden.
  void loadingImages();
  // Empties and hides every slot and drops its running load.
  void endLoading();

 private:
  void buildItems();
  void subItemClick(UITapGestureRecognizer& recognizer);

  int64_t pageSize_;
  CGSize subItemSize_;
  std::string placeholder_;
  std::vector<std::string> imageUrls_;
  std::vector<std::string> titles_;
  std::weak_ptr<GalleryItemDelegate> delegate_;
};
