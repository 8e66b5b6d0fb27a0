#include "platform/ui/UIColor.h"

UIColor UIColor::colorWithRed(double red, double green, double blue, double alpha) {
  return UIColor(red, green, blue, alpha);
}

UIColor UIColor::clearColor() { return UIColor(0, 0, 0, 0); }

UIColor UIColor::whiteColor() { return UIColor(1, 1, 1, 1); }
