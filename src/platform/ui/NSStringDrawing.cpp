#include "platform/ui/NSStringDrawing.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMeasurer.h"

namespace {

// Floating sums must not drop a line that fits exactly.
constexpr CGFloat kSlack = 1e-9;

}  // namespace

std::vector<CGFloat> NSStringDrawing::lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth) {
  return TextMeasurer::current().lineWidths(text, font, maxWidth);
}

CGSize NSStringDrawing::sizeWithFont(std::string_view text, const UIFont& font) {
  return boundingRectWithSize(text, font, {0, 0});
}

CGSize NSStringDrawing::boundingRectWithSize(std::string_view text, const UIFont& font, CGSize maxSize,
                                             size_t numberOfLines) {
  std::vector<CGFloat> lines = lineWidths(text, font, maxSize.width);
  const CGFloat lineHeight = font.lineHeight();
  size_t limit = numberOfLines > 0 ? numberOfLines : lines.size();
  if (maxSize.height > 0 && lineHeight > 0) {
    const auto fitting = static_cast<size_t>(std::floor(maxSize.height / lineHeight + kSlack));
    limit = std::min(limit, std::max<size_t>(fitting, 1));
  }
  if (lines.size() > limit) lines.resize(limit);
  if (lines.empty()) return {0, 0};
  const CGFloat widest = *std::max_element(lines.begin(), lines.end());
  return {widest, lineHeight * static_cast<CGFloat>(lines.size())};
}
