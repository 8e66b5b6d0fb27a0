/*
 * Makes and derives images that never change: it decodes PNG or JPEG bytes, looks up and registers
 * named images, and cuts, redraws and shrinks existing ones. Each derivation goes through derived,
 * which copies the name, crop, cap insets and rendering mode onto new pixels; the caller then
 * overwrites whatever crop or size it changed. Cuts in pixels and in points both widen to whole
 * pixels through pixelSpanOf. They record the cut in the points of the image first cut from, added
 * to any crop the source already had. An image without a bitmap carries sizes only, and each
 * operation keeps it without one.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ui/JpegCodec.h"
#include "platform/ui/JpegEncoder.h"
#include "platform/ui/NamedImageRegistry.h"
#include "platform/ui/PngCodec.h"

namespace {

// A NaN or infinite edge would make the floor, ceil and clamp steps below meaningless, so such
// rectangles are refused up front.
bool isFinite(const CGRect& rect) {
  return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
         std::isfinite(rect.size.height);
}

// Whole pixels that the rectangle touches, clamped to [0, width] x [0, height].
struct PixelSpan {
  size_t x = 0;
  size_t y = 0;
  size_t width = 0;
  size_t height = 0;
};

// Floors the near edges and ceils the far ones. For example, (1.5, 2.2, 3, 1) on a 10x10 image
// gives left 1, top 2, right 5, bottom 4, so the span is x 1, y 2, 4 wide and 2 high. Nothing when
// the clamped span has no width or height, as for a rectangle wholly outside the image.
std::optional<PixelSpan> pixelSpanOf(const CGRect& rect, size_t width, size_t height) {
  if (!isFinite(rect)) return std::nullopt;
  const auto clampTo = [](double value, size_t limit) {
    return static_cast<size_t>(std::clamp(value, 0.0, static_cast<double>(limit)));
  };
  const size_t left = clampTo(std::floor(rect.minX()), width);
  const size_t top = clampTo(std::floor(rect.minY()), height);
  const size_t right = clampTo(std::ceil(rect.maxX()), width);
  const size_t bottom = clampTo(std::ceil(rect.maxY()), height);
  if (right <= left || bottom <= top) return std::nullopt;
  return PixelSpan{left, top, right - left, bottom - top};
}

std::string number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

UIImage::UIImage(std::shared_ptr<const Bitmap> bitmap, size_t pixelWidth, size_t pixelHeight, double scale)
    : bitmap_(std::move(bitmap)),
      pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      scale_(scale > 0 ? scale : 1),
      size_{static_cast<CGFloat>(pixelWidth) / scale_, static_cast<CGFloat>(pixelHeight) / scale_} {}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
  return NamedImageRegistry::shared().imageNamed(name);
}

std::shared_ptr<UIImage> UIImage::imageWithData(std::string_view bytes, size_t longestSide) {
  if (PngCodec::looksLikePng(bytes)) {
    auto bitmap = PngCodec::decode(bytes);
    return bitmap ? imageFittingPixels(imageWithBitmap(std::move(*bitmap)), longestSide) : nullptr;
  }
  auto jpeg = JpegCodec::decode(bytes, longestSide);
  if (!jpeg) return nullptr;
  // The fit is reckoned from the whole picture, so the decoder's rounding of a reduced size does not
  // show in the result.
  const UIImage whole(nullptr, jpeg->width, jpeg->height, 1);
  // Nothing when no longest side was given or the picture already fits; the decoded pixels are
  // then used as they are.
  if (auto fitted = whole.fittedFrom(jpeg->bitmap, longestSide)) return fitted;
  return imageWithBitmap(std::move(jpeg->bitmap));
}

std::shared_ptr<UIImage> UIImage::imageWithBitmap(Bitmap bitmap, double scale) {
  const size_t width = bitmap.width();
  const size_t height = bitmap.height();
  return std::make_shared<UIImage>(std::make_shared<const Bitmap>(std::move(bitmap)), width, height, scale);
}

void UIImage::registerNamedImage(const std::string& name, CGSize pointSize, double scale) {
  const auto pixels = [scale](CGFloat points) {
    // Negative sizes clamp to 0 pixels. A width of 52.7 points at scale 2 rounds to 105 pixels, so
    // the registered image reports 52.5 points.
    return static_cast<size_t>(std::lround(std::max(0.0, points * scale)));
  };
  NamedImageRegistry::shared().registerImage(
      name, std::make_shared<UIImage>(nullptr, pixels(pointSize.width), pixels(pointSize.height), scale));
}

void UIImage::registerNamedImage(const std::string& name, Bitmap bitmap, double scale) {
  NamedImageRegistry::shared().registerImage(name, imageWithBitmap(std::move(bitmap), scale));
}

void UIImage::resetNamedImages() { NamedImageRegistry::shared().reset(); }

std::string UIImage::description() const {
  // Numbers use the stream's default formatting, so 52.7 prints as "52.7" and 12.0 as "12".
  std::string text = (name_.empty() ? "(unnamed)" : name_) + " " + number(size_.width) + "x" + number(size_.height) +
                     "@" + number(scale_) + "x";
  if (cropRect_) {
    text += " crop(" + number(cropRect_->minX()) + "," + number(cropRect_->minY()) + "," + number(cropRect_->width()) +
            "," + number(cropRect_->height()) + ")";
  }
  return text;
}

std::shared_ptr<UIImage> UIImage::imageWithPixelRect(CGRect pixelRect) const {
  const auto span = pixelSpanOf(pixelRect, pixelWidth_, pixelHeight_);
  if (!span) return nullptr;
  std::shared_ptr<const Bitmap> pixels;
  if (bitmap_) pixels = std::make_shared<const Bitmap>(bitmap_->cropped(span->x, span->y, span->width, span->height));
  // A pixel cut is always at scale 1, whatever this image's scale.
  auto image = derived(std::move(pixels), span->width, span->height, 1);
  const CGPoint base = cropRect_ ? cropRect_->origin : CGPoint{};
  // The crop is recorded in points of the named image. At scale 2, a span starting at pixel 4 on
  // an image already cut at x 10 starts at point 12.
  image->cropRect_ =
      CGRect::make(base.x + span->x / scale_, base.y + span->y / scale_, span->width / scale_, span->height / scale_);
  return image;
}

std::shared_ptr<UIImage> UIImage::imageInRect(CGRect pointRect) const {
  if (!isFinite(pointRect)) return nullptr;
  // Only the part that overlaps the image is kept; a rectangle wholly outside it leaves nothing.
  const CGRect kept = pointRect.intersection(CGRect::make(0, 0, size_.width, size_.height));
  if (kept.isEmpty()) return nullptr;
  const CGRect inPixels =
      CGRect::make(kept.minX() * scale_, kept.minY() * scale_, kept.width() * scale_, kept.height() * scale_);
  // At scale 2, a cut of (0.3, 0, 10, 5) points covers pixels 0.6 to 20.6, which widen to pixels 0
  // to 21. The result is 21x10 pixels, yet size_ below keeps the 10x5 asked for.
  const auto span = pixelSpanOf(inPixels, pixelWidth_, pixelHeight_);
  if (!span) return nullptr;
  std::shared_ptr<const Bitmap> pixels;
  if (bitmap_) pixels = std::make_shared<const Bitmap>(bitmap_->cropped(span->x, span->y, span->width, span->height));
  auto image = derived(std::move(pixels), span->width, span->height, scale_);
  image->size_ = kept.size;
  const CGPoint base = cropRect_ ? cropRect_->origin : CGPoint{};
  image->cropRect_ = CGRect::make(base.x + kept.minX(), base.y + kept.minY(), kept.width(), kept.height());
  return image;
}

std::shared_ptr<UIImage> UIImage::imageRedrawnAtSize(CGSize size) const {
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0) return nullptr;
  // Rounds up, so 10.2 x 5 points becomes an 11x5 bitmap that reports 11x5 points.
  const double width = std::ceil(size.width);
  const double height = std::ceil(size.height);
  constexpr auto kSide = static_cast<double>(kMaxImageSide);
  // Sizes past kMaxImageSide on a side or kMaxImagePixels in all give nothing rather than a
  // bitmap.
  if (width > kSide || height > kSide || width * height > static_cast<double>(kMaxImagePixels)) return nullptr;
  const auto pixelWidth = static_cast<size_t>(width);
  const auto pixelHeight = static_cast<size_t>(height);
  std::shared_ptr<const Bitmap> pixels;
  if (bitmap_) pixels = std::make_shared<const Bitmap>(bitmap_->scaled(pixelWidth, pixelHeight));
  return derived(std::move(pixels), pixelWidth, pixelHeight, 1);
}

std::shared_ptr<UIImage> UIImage::imageFittingPixels(const std::shared_ptr<UIImage>& image, size_t longestSide) {
  // Images without pixels, and nullptr, pass through unchanged.
  if (!image || !image->bitmap_) return image;
  auto fitted = image->fittedFrom(*image->bitmap_, longestSide);
  return fitted ? fitted : image;
}

std::shared_ptr<UIImage> UIImage::fittedFrom(const Bitmap& pixels, size_t longestSide) const {
  const size_t longest = std::max(pixelWidth_, pixelHeight_);
  if (longestSide == 0 || longest <= longestSide) return nullptr;
  // A 4000x3000 image fitted to 1000 gets factor 0.25: it becomes 1000x750 pixels at a quarter of
  // its scale, so its size in points stays 4000x3000.
  const double factor = static_cast<double>(longestSide) / static_cast<double>(longest);
  const auto shrink = [factor](size_t side) {
    // Never below one pixel. A 5000x2 image fitted to 1000 would round its height of 0.4 down to
    // 0, so it is kept at 1.
    return std::max<size_t>(1, static_cast<size_t>(std::lround(static_cast<double>(side) * factor)));
  };
  const size_t width = shrink(pixelWidth_);
  const size_t height = shrink(pixelHeight_);
  auto fitted = derived(std::make_shared<const Bitmap>(pixels.scaled(width, height)), width, height, scale_ * factor);
  // Set from this image, not from the new pixels and scale, so rounding in shrink does not change
  // the point size.
  fitted->size_ = size_;
  return fitted;
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets insets) const {
  // A copy of this image; the bitmap pointer is copied, so both images share the same pixels.
  auto image = std::make_shared<UIImage>(*this);
  image->capInsets_ = insets;
  return image;
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
  auto image = std::make_shared<UIImage>(*this);
  image->renderingMode_ = mode;
  return image;
}

std::shared_ptr<UIImage> UIImage::derived(std::shared_ptr<const Bitmap> bitmap, size_t pixelWidth, size_t pixelHeight,
                                          double scale) const {
  // The caller sets cropRect_ or size_ again afterwards when the derivation changes them.
  auto image = std::make_shared<UIImage>(std::move(bitmap), pixelWidth, pixelHeight, scale);
  image->name_ = name_;
  image->cropRect_ = cropRect_;
  image->capInsets_ = capInsets_;
  image->renderingMode_ = renderingMode_;
  return image;
}

std::optional<std::string> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double quality) {
  if (!image || !image->bitmap()) return std::nullopt;
  // Quality is passed to the encoder unchecked.
  return JpegEncoder::current()->encode(*image->bitmap(), quality);
}
