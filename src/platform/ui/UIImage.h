#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

enum class UIImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// An image: a size in points at a scale (pixels per point), and usually its pixels. Images are
// never changed once made; every operation returns a new one that shares what it can. An image
// registered by tests with a size only has no pixels; crops and redraws of it keep sizes only.
//
// The name of a named image stays with everything derived from it, together with the crop, so
// that a test or the text dump can say which image a view shows.
class UIImage {
 public:
  // The image of that name from the bundle's images folder ("name@2x.png" preferred over
  // "name.png"), or one registered by a test; nullptr when there is none.
  static std::shared_ptr<UIImage> imageNamed(const std::string& name);
  // A PNG or JPEG file's image at scale 1; nullptr when the bytes are not one. Given a longest
  // side, what imageFittingPixels makes of that image, but a large JPEG is decoded at a fraction of
  // its size on the way.
  static std::shared_ptr<UIImage> imageWithData(std::string_view bytes, size_t longestSide = 0);
  static std::shared_ptr<UIImage> imageWithBitmap(Bitmap bitmap, double scale = 1);

  // Test API for named images. Registered images win over files; reset forgets both kinds.
  static void registerNamedImage(const std::string& name, CGSize pointSize, double scale = 1);
  static void registerNamedImage(const std::string& name, Bitmap bitmap, double scale = 1);
  static void resetNamedImages();

  // Points: the pixel size divided by the scale, except for a crop in points, which keeps the size
  // it was asked for exactly while its pixels cover every pixel the rectangle touches.
  CGSize size() const { return size_; }
  double scale() const { return scale_; }
  size_t pixelWidth() const { return pixelWidth_; }
  size_t pixelHeight() const { return pixelHeight_; }
  // Nullptr for an image registered with a size only.
  const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }
  const std::string& name() const { return name_; }
  // The part of the named image this one was cut from, in that image's points.
  const std::optional<CGRect>& cropRect() const { return cropRect_; }
  const std::optional<UIEdgeInsets>& capInsets() const { return capInsets_; }
  UIImageRenderingMode renderingMode() const { return renderingMode_; }
  // "name 52.7x12@2x crop(0,0,52.7,12)": what a view shows, for tests and the text dump.
  std::string description() const;

  // The pixels inside a rectangle in pixel coordinates (widened to whole pixels and clamped to the
  // image) as a new image at scale 1, as a bitmap cut makes it. Nullptr when nothing is left.
  std::shared_ptr<UIImage> imageWithPixelRect(CGRect pixelRect) const;
  // The part inside a rectangle in points, clamped to the image, at this image's scale. Nullptr
  // when nothing is left.
  std::shared_ptr<UIImage> imageInRect(CGRect pointRect) const;
  // Redrawn to fill exactly that size in points, at scale 1 (whole pixels, rounded up). Nullptr for
  // an empty size.
  std::shared_ptr<UIImage> imageRedrawnAtSize(CGSize size) const;
  // The same picture at the same size in points with at most `longestSide` pixels along either
  // side: its pixels scaled down, at a lower scale. The image itself when it has no more, or no pixels.
  static std::shared_ptr<UIImage> imageFittingPixels(const std::shared_ptr<UIImage>& image, size_t longestSide);
  std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets) const;
  std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;

  // Made through the factories above; public for make_shared.
  UIImage(std::shared_ptr<const Bitmap> bitmap, size_t pixelWidth, size_t pixelHeight, double scale);

 private:
  // This picture with at most `longestSide` pixels along either side, at the same size in points,
  // scaled from `pixels` (its own, or fewer of the same picture); nullptr when it has no more.
  std::shared_ptr<UIImage> fittedFrom(const Bitmap& pixels, size_t longestSide) const;
  // A copy of this image's records with other pixels.
  std::shared_ptr<UIImage> derived(std::shared_ptr<const Bitmap> bitmap, size_t pixelWidth, size_t pixelHeight,
                                   double scale) const;

  std::shared_ptr<const Bitmap> bitmap_;
  size_t pixelWidth_;
  size_t pixelHeight_;
  double scale_;
  CGSize size_;
  std::string name_;
  std::optional<CGRect> cropRect_;
  std::optional<UIEdgeInsets> capInsets_;
  UIImageRenderingMode renderingMode_ = UIImageRenderingMode::Automatic;

  friend class NamedImageRegistry;
};

// The image as JPEG bytes at a quality from 0 to 1, made by the current JpegEncoder; nothing for
// nil or for an image without pixels.
std::optional<std::string> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double quality);
