/*
 * Builds colour values from components, a grey level or a pattern image. A pattern carries opaque
 * black components along with its image, and a null image gives the clear colour.
 */
#include "platform/ui/UIColor.h"

UIColor UIColor::colorWithRed(double red, double green, double blue, double alpha) {
  return UIColor(red, green, blue, alpha);
}

UIColor UIColor::colorWithWhite(double white, double alpha) { return UIColor(white, white, white, alpha); }

UIColor UIColor::colorWithPatternImage(std::shared_ptr<UIImage> image) {
  if (!image) return clearColor();
  UIColor pattern(0, 0, 0, 1);
  pattern.patternImage_ = std::move(image);
  return pattern;
}

UIColor UIColor::clearColor() { return UIColor(0, 0, 0, 0); }

UIColor UIColor::whiteColor() { return UIColor(1, 1, 1, 1); }
