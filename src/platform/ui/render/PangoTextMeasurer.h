#pragma once

#include <map>
#include <utility>

#include "platform/ui/TextMeasurer.h"

// Measures text with the fonts that draw it (see TextLayout), without hinting, so that a size is
// the same at every scale. Wraps as a label with word wrapping does.
class PangoTextMeasurer : public TextMeasurer {
 public:
  std::vector<CGFloat> lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth,
                                  size_t maxLines = 0) const override;
  CGFloat lineHeight(const UIFont& font) const override;

 private:
  // By point size and boldness: layout asks for a font's line height often.
  mutable std::map<std::pair<CGFloat, bool>, CGFloat> lineHeights_;
};
