#pragma once

#include <string>

#include "platform/ui/Geometry.h"

// A font as a value: a name, a size in points and whether it is bold. Nothing is rendered, so a
// font's metrics are fixed and documented rather than read from font files:
// - a wide character (East Asian Wide or Fullwidth, as CJK text) advances 1.0 em;
// - every other character advances 0.55 em, 0.6 em in a bold font;
// - a line is 1.2 em high.
// A name that ends in "-Bold" (as "HelveticaNeue-Bold") names a bold font.
class UIFont {
 public:
  static UIFont systemFontOfSize(CGFloat size);
  static UIFont boldSystemFontOfSize(CGFloat size);
  static UIFont fontWithName(const std::string& name, CGFloat size);

  const std::string& fontName() const { return name_; }
  CGFloat pointSize() const { return size_; }
  bool isBold() const { return bold_; }

  // East Asian Wide or Fullwidth: CJK ideographs, kana, Hangul, fullwidth forms and the like.
  static bool isWideCharacter(char32_t character);
  // The advance of one Unicode code point.
  CGFloat advanceOf(char32_t character) const;
  CGFloat lineHeight() const { return size_ * 1.2; }

  bool operator==(const UIFont&) const = default;

 private:
  UIFont(std::string name, CGFloat size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}

  std::string name_;
  CGFloat size_;
  bool bold_;
};
