/*
 * Measures text by asking TextMeasurer::current for the width of each line, then turning those
 * widths into a size: the widest line by the line count times the font's line height.
 */
#include "platform/ui/NSStringDrawing.h"

#include <algorithm>

#include "platform/ui/TextMeasurer.h"
#include "platform/ui/TextPrefix.h"

std::vector<CGFloat> NSStringDrawing::lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth) {
  return TextMeasurer::current().lineWidths(text, font, maxWidth);
}

CGSize NSStringDrawing::sizeWithFont(std::string_view text, const UIFont& font) {
  // A 0 x 0 bound sets no limit, so only the text's own line breaks split it.
  return boundingRectWithSize(text, font, {0, 0});
}

CGSize NSStringDrawing::boundingRectWithSize(std::string_view text, const UIFont& font, CGSize maxSize,
                                             size_t numberOfLines) {
  const CGFloat lineHeight = font.lineHeight();
  size_t limit = numberOfLines;
  // When some lines fit the height, they cap the count: numberOfLines 5 with room for 3 gives 3,
  // and numberOfLines 0 with room for 3 also gives 3.
  if (const size_t fitting = TextPrefix::linesFitting(maxSize.height, lineHeight); fitting > 0) {
    limit = limit > 0 ? std::min(limit, fitting) : fitting;
  }
  const std::vector<CGFloat> lines = TextMeasurer::current().lineWidths(text, font, maxSize.width, limit);
  if (lines.empty()) return {0, 0};
  const CGFloat widest = *std::max_element(lines.begin(), lines.end());
  return {widest, lineHeight * static_cast<CGFloat>(lines.size())};
}
