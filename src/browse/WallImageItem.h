#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"

// One page of the carousel: an image loaded through the image cache, with a resource image shown
// until it arrives.
class WallImageItem : public UIImageView {
 public:
  static std::shared_ptr<WallImageItem> create(const CGRect& frame = {});
  explicit WallImageItem(const CGRect& frame = {}) : UIImageView(frame) {}

  const std::string& imageUrlStr() const { return imageUrlStr_; }
  void setImageUrlStr(std::string url) { imageUrlStr_ = std::move(url); }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string name) { placeholder_ = std::move(name); }
  bool isLoading() const { return loading_; }

  // Starts loading imageUrlStr unless a load already runs; a failed load leaves the placeholder.
  void loadingImg();
  // Clears the image and forgets the running load, so the view can show another page.
  void endLoading();

 private:
  std::string imageUrlStr_;
  std::string placeholder_;
  bool loading_ = false;
};
