#pragma once

#include "platform/ui/UIColor.h"

// Colours given as the 0-255 components the screens' designs state.
namespace ColorBytes {

inline UIColor rgb(int red, int green, int blue, double alpha = 1) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

inline UIColor grey(int level, double alpha = 1) { return rgb(level, level, level, alpha); }

}  // namespace ColorBytes
