#include "platform/ui/UIImageView.h"

#include <utility>

#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/ImageCache.h"

std::shared_ptr<UIImageView> UIImageView::create(const CGRect& frame) { return std::make_shared<UIImageView>(frame); }

std::shared_ptr<UIImageView> UIImageView::createWithImage(const std::shared_ptr<UIImage>& image) {
  auto view = create(image ? CGRect{{}, image->size()} : CGRect{});
  view->setImage(image);
  return view;
}

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }

UIImageView::~UIImageView() { cancelCurrentImageLoad(); }

void UIImageView::setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                                  ImageLoadCompletion completion) {
  setImage(std::move(placeholder));
  auto show = [completion = std::move(completion)](UIImageView& view, std::shared_ptr<UIImage> image,
                                                   std::optional<NSError> error) {
    if (image) view.setImage(image);
    if (completion) completion(std::move(image), std::move(error));
  };
  ImageCache::shared().load(this, url, weakBind(sharedFrom(this), std::move(show)));
}

void UIImageView::cancelCurrentImageLoad() { ImageCache::shared().cancel(this); }

std::shared_ptr<UIImage> UIImageView::currentImage() const {
  return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

CGSize UIImageView::intrinsicContentSize() const {
  const auto shown = currentImage();
  if (!shown) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
  return shown->size();
}

CGSize UIImageView::sizeThatFits(CGSize size) const {
  const auto shown = currentImage();
  return shown ? shown->size() : UIView::sizeThatFits(size);
}

std::string UIImageView::dumpDescription() const {
  const auto shown = currentImage();
  return shown ? "image=" + shown->description() : std::string();
}
