#include "core/ui/CommonFunctionView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/Bitmap.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITableView.h"

std::shared_ptr<CALayer> CommonFunction::layerBorder(const CGRect& frame, const UIColor& color) {
  auto layer = CALayer::layer();
  layer->setFrame(frame);
  layer->setBackgroundColor(color);
  return layer;
}

void CommonFunction::setExtraCellLineHidden(const std::shared_ptr<UITableView>& tableView) {
  if (!tableView) return;
  auto footer = UIView::create();
  footer->setBackgroundColor(UIColor::clearColor());
  tableView->setTableFooterView(footer);
}

std::shared_ptr<UIButton> CommonFunction::navButton(const std::string& title) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setTitle(title, UIControlStateNormal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  button->setTitleColor(UIColor::colorWithWhite(1, 0.2), UIControlStateHighlighted);
  return button;
}

std::shared_ptr<UIImage> CommonFunction::clipImage(const std::shared_ptr<UIImage>& image, const CGRect& rect) {
  return image ? image->imageWithPixelRect(rect) : nullptr;
}

std::shared_ptr<UIImage> CommonFunction::imageCompress(const std::shared_ptr<UIImage>& image, float maxSize) {
  if (!image) return nullptr;
  const CGFloat width = image->size().width;
  const CGFloat height = image->size().height;
  const CGFloat limit = maxSize;
  if (width > height) return height < limit ? image : image->imageRedrawnAtSize({width * limit / height, limit});
  if (height > width) return width < limit ? image : image->imageRedrawnAtSize({limit, height * limit / width});
  return width > limit ? image->imageRedrawnAtSize({limit, limit}) : image;
}

std::shared_ptr<UIImage> CommonFunction::createImageFromColor(const UIColor& color, CGSize size) {
  if (!(size.width >= 1 && size.height >= 1)) return nullptr;
  const auto channel = [](double value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
  };
  Bitmap bitmap(static_cast<size_t>(size.width), static_cast<size_t>(size.height));
  bitmap.fill({channel(color.red()), channel(color.green()), channel(color.blue()), channel(color.alpha())});
  return UIImage::imageWithBitmap(std::move(bitmap));
}
