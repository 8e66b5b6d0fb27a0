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
  void setImage(std::shared_ptr<UIImage> image) { setDrawnValue(image_, std::move(image)); }
  const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<UIImage> image) { setDrawnValue(highlightedImage_, std::move(image)); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { setDrawnValue(highlighted_, highlighted); }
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

  // Where an image of that size in points lies in the bounds under the content mode: stretched,
  // scaled whole into them (aspect fit), scaled to cover them (aspect fill, which overflows them
  // unless the view clips), or at its own size at the centre or an edge or corner.
  static CGRect rectForImage(CGSize imageSize, const CGRect& bounds, UIViewContentMode mode);
  // The current image by the content mode; a template image in the tint colour.
  void draw(Canvas& canvas) const override;
  CGSize intrinsicContentSize() const override;
  CGSize sizeThatFits(CGSize size) const override;
  std::string dumpDescription() const override;

 private:
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> highlightedImage_;
  bool highlighted_ = false;
};
