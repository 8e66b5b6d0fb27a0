#pragma once

#include <memory>

class UIImage;

// A colour as red, green, blue and opacity, each from 0 to 1, or a pattern that tiles an image.
// A plain value: copied, compared (a pattern by the image it shows).
class UIColor {
 public:
  static UIColor colorWithRed(double red, double green, double blue, double alpha);
  static UIColor colorWithWhite(double white, double alpha);
  // A pattern of the image; a nil image gives the clear colour rather than a colour that cannot draw.
  static UIColor colorWithPatternImage(std::shared_ptr<UIImage> image);
  static UIColor clearColor();
  static UIColor whiteColor();

  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  double alpha() const { return alpha_; }
  // Set for a pattern colour only.
  const std::shared_ptr<UIImage>& patternImage() const { return patternImage_; }

  bool operator==(const UIColor&) const = default;

 private:
  UIColor(double red, double green, double blue, double alpha) : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  double red_;
  double green_;
  double blue_;
  double alpha_;
  std::shared_ptr<UIImage> patternImage_;
};
