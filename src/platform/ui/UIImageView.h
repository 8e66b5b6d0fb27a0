#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"

#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

// A view that shows an image at the image's own size unless constrained otherwise. Image views
// take no touches by default, so a tap on one reaches the view under it.
class UIImageView : public UIView {
 public:
  static std::shared_ptr<UIImageView> create(const CGRect& frame = {});
  // Sized to the image, at the origin.
  static std::shared_ptr<UIImageView> createWithImage(const std::shared_ptr<UIImage>& image);
  explicit UIImageView(const CGRect& frame = {});
  ~UIImageView() override;

  // Nil clears the image.
  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
  const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<UIImage> image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  // The image on show: the highlighted one while highlighted, when there is one.
  std::shared_ptr<UIImage> currentImage() const;

  using ImageLoadCompletion = std::function<void(std::shared_ptr<UIImage> image, std::optional<NSError> error)>;
  // Shows the placeholder at once (nil clears the image), then loads the address through the
  // shared image cache with this view as the target, so that a newer load or a cancel drops the
  // older one. The image replaces the placeholder on success only; the completion runs once, on a
  // later pass, on success and on failure, unless the load was dropped or the view is gone (so a
  // completion that only touches this view needs no weak pointer to it).
  void setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder = nullptr,
                       ImageLoadCompletion completion = nullptr);
  void cancelCurrentImageLoad();

  CGSize intrinsicContentSize() const override;
  CGSize sizeThatFits(CGSize size) const override;
  std::string dumpDescription() const override;

 private:
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> highlightedImage_;
  bool highlighted_ = false;
};
