#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

class UIFont;

// Measures text for layout: NSStringDrawing, labels and UIFont's line height ask the current
// measurer. The process starts with the measurer of the fonts that draw the text (Pango); tests
// that assert exact sizes put the fixed one in its place. Main thread.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  // The width of each line the UTF-8 text takes when wrapped at maxWidth (0 or less: only "\n"
  // breaks lines), the first maxLines of them (0: up to TextPrefix::kMaxLines). Only the text's
  // TextPrefix for those lines is looked at. The empty text has no lines; a final "\n" opens one
  // more, empty, line.
  virtual std::vector<CGFloat> lineWidths(std::string_view text, const UIFont& font, CGFloat maxWidth,
                                          size_t maxLines = 0) const = 0;
  // The height of one line of the font.
  virtual CGFloat lineHeight(const UIFont& font) const = 0;

  static const TextMeasurer& current();
  // Null puts the process's own measurer back. Returns the one it replaced (null: the process's own).
  static std::shared_ptr<const TextMeasurer> setCurrent(std::shared_ptr<const TextMeasurer> measurer);
};
