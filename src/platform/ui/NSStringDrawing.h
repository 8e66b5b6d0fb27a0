#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIFont.h"

// Text measured by the current TextMeasurer (the fonts that draw it; fixed metrics in tests).
// "\n" ends a line.
class NSStringDrawing {
 public:
  // The text on as many lines as its line breaks make: the widest line by the lines' height.
  static CGSize sizeWithFont(std::string_view text, const UIFont& font);
  // Wrapped to maxSize.width and cut to the lines that fit in maxSize.height and numberOfLines
  // (0: up to TextPrefix::kMaxLines); a width or height of 0 or less sets no bound. The empty text
  // measures 0 x 0.
  static CGSize boundingRectWithSize(std::string_view text, const UIFont& font, CGSize maxSize,
                                     size_t numberOfLines = 0);
  // The width of each line the text takes at that width (0 or less: no wrapping).
  static std::vector<CGFloat> lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth);
};
