/*
 * Shows the current image (the highlighted one while highlighted, when set), laid out in the
 * bounds by rectForImage under the view's content mode. It reports that image's point size for
 * layout. Remote images go through the shared ImageCache keyed by this view's address.
 * setImageWithURL shows the placeholder first and replaces it on success, and the destructor
 * cancels any load still pending.
 */
#include "platform/ui/UIImageView.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/render/Canvas.h"

std::shared_ptr<UIImageView> UIImageView::create(const CGRect& frame) { return std::make_shared<UIImageView>(frame); }

std::shared_ptr<UIImageView> UIImageView::createWithImage(const std::shared_ptr<UIImage>& image) {
  // Without an image the view starts with an empty frame at the origin.
  auto view = create(image ? CGRect{{}, image->size()} : CGRect{});
  view->setImage(image);
  return view;
}

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }

// The cache holds this view's address as the load's target, so a pending load is dropped before
// that address goes away.
UIImageView::~UIImageView() { cancelCurrentImageLoad(); }

void UIImageView::setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                                  ImageLoadCompletion completion) {
  // The placeholder goes up first, so a nil placeholder clears any earlier image while the load
  // runs.
  setImage(std::move(placeholder));
  auto show = [completion = std::move(completion)](UIImageView& view, std::shared_ptr<UIImage> image,
                                                   std::optional<NSError> error) {
    // A failed load leaves the placeholder on show but still reports the error through the
    // completion.
    if (image) view.setImage(image);
    if (completion) completion(std::move(image), std::move(error));
  };
  // The callback is bound weakly to this view through sharedFrom, and the view is passed as the
  // key that a newer load or a cancel replaces.
  ImageCache::shared().load(this, url, weakBind(sharedFrom(this), std::move(show)));
}

void UIImageView::cancelCurrentImageLoad() { ImageCache::shared().cancel(this); }

std::shared_ptr<UIImage> UIImageView::currentImage() const {
  // Highlighted with no highlighted image falls back to the normal image.
  return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

CGRect UIImageView::rectForImage(CGSize imageSize, const CGRect& bounds, UIViewContentMode mode) {
  // A zero or negative image size, which cannot be scaled, fills the bounds.
  if (imageSize.width <= 0 || imageSize.height <= 0) return bounds;
  CGSize size = imageSize;
  if (mode == UIViewContentMode::ScaleAspectFit || mode == UIViewContentMode::ScaleAspectFill) {
    const CGFloat across = bounds.width() / imageSize.width, down = bounds.height() / imageSize.height;
    // A 100x50 image in 200x200 bounds scales by 2 for fit (200x100, placed at y 50) and by 4 for
    // fill (400x200, placed at x -100, overflowing both sides).
    const CGFloat scale = mode == UIViewContentMode::ScaleAspectFit ? std::min(across, down) : std::max(across, down);
    size = {imageSize.width * scale, imageSize.height * scale};
  } else if (mode == UIViewContentMode::ScaleToFill || mode == UIViewContentMode::Redraw) {
    return bounds;
  }
  // 0: at the leading edge, 0.5: centred, 1: at the trailing edge.
  CGFloat alongX = 0.5, alongY = 0.5;
  switch (mode) {
    // Fit and fill also come through here and stay centred; Center and any other mode keep the
    // image's own size, centred.
    case UIViewContentMode::Top: alongY = 0; break;
    case UIViewContentMode::Bottom: alongY = 1; break;
    case UIViewContentMode::Left: alongX = 0; break;
    case UIViewContentMode::Right: alongX = 1; break;
    case UIViewContentMode::TopLeft: alongX = 0, alongY = 0; break;
    case UIViewContentMode::TopRight: alongX = 1, alongY = 0; break;
    case UIViewContentMode::BottomLeft: alongX = 0, alongY = 1; break;
    case UIViewContentMode::BottomRight: alongX = 1, alongY = 1; break;
    default: break;
  }
  return CGRect::make(bounds.origin.x + (bounds.width() - size.width) * alongX,
                      bounds.origin.y + (bounds.height() - size.height) * alongY, size.width, size.height);
}

void UIImageView::draw(Canvas& canvas) const {
  const auto shown = currentImage();
  if (!shown) return;
  const bool templated = shown->renderingMode() == UIImageRenderingMode::AlwaysTemplate;
  // Only a template image gets the tint colour; other modes draw the image in its own colours.
  canvas.drawImage(*shown, rectForImage(shown->size(), bounds(), contentMode()),
                   templated ? std::optional<UIColor>(tintColor()) : std::nullopt);
}

CGSize UIImageView::intrinsicContentSize() const {
  const auto shown = currentImage();
  // Without an image the view asks for no size on either axis, so constraints alone set it.
  if (!shown) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
  return shown->size();
}

CGSize UIImageView::sizeThatFits(CGSize size) const {
  const auto shown = currentImage();
  // With an image, the size offered is ignored.
  return shown ? shown->size() : UIView::sizeThatFits(size);
}

std::string UIImageView::dumpDescription() const {
  const auto shown = currentImage();
  // An empty string when no image is shown.
  return shown ? "image=" + shown->description() : std::string();
}
