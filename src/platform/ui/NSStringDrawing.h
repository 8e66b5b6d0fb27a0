#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIFont.h"

// Text measured with UIFont's fixed metrics. Characters are the Unicode code points of the UTF-8
// text (a malformed byte counts as one narrow character); "\n" ends a line.
//
// Wrapping is greedy: a line takes whole words (runs between spaces) while they fit, each wide
// character may stand at a line's end on its own, and a word wider than the line is cut between
// characters. Spaces at a line's end take no width.
class NSStringDrawing {
 public:
  // The text on as many lines as its line breaks make: the widest line by the lines' height.
  static CGSize sizeWithFont(std::string_view text, const UIFont& font);
  // Wrapped to maxSize.width and cut to the lines that fit in maxSize.height and numberOfLines
  // (0: any number); a width or height of 0 or less sets no bound. The empty text measures 0 x 0.
  static CGSize boundingRectWithSize(std::string_view text, const UIFont& font, CGSize maxSize,
                                     size_t numberOfLines = 0);
  // The width of each line the text takes at that width (0 or less: no wrapping).
  static std::vector<CGFloat> lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth);
};
