#pragma once

#include "platform/ui/TextMeasurer.h"

// Documented metrics that no font file changes, for tests that assert exact sizes:
// - a wide character (East Asian Wide or Fullwidth, as CJK text) advances 1.0 em;
// - every other character advances 0.55 em, 0.6 em in a bold font;
// - a line is 1.2 em high.
// Characters are the Unicode code points of the UTF-8 text (a malformed byte counts as one narrow
// character). Wrapping is greedy: a line takes whole words (runs between spaces) while they fit,
// each wide character may stand at a line's end on its own, and a word wider than the line is cut
// between characters. Spaces at a line's end take no width.
class FixedTextMeasurer : public TextMeasurer {
 public:
  std::vector<CGFloat> lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth,
                                  size_t maxLines = 0) const override;
  CGFloat lineHeight(const UIFont& font) const override;

  // East Asian Wide or Fullwidth: CJK ideographs, kana, Hangul, fullwidth forms and the like.
  static bool isWideCharacter(char32_t character);
  // The advance of one Unicode code point.
  static CGFloat advanceOf(char32_t character, const UIFont& font);
};
