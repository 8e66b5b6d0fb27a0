#pragma once

#include <string>

#include "platform/ui/Geometry.h"

// A font as a value: a name, a size in points and whether it is bold. Its metrics are those of the
// current TextMeasurer. A name that ends in "-Bold" (as "HelveticaNeue-Bold") names a bold font.
class UIFont {
 public:
  static UIFont systemFontOfSize(CGFloat size);
  static UIFont boldSystemFontOfSize(CGFloat size);
  static UIFont fontWithName(const std::string& name, CGFloat size);

  const std::string& fontName() const { return name_; }
  CGFloat pointSize() const { return size_; }
  bool isBold() const { return bold_; }

  // The height of one line of text in this font.
  CGFloat lineHeight() const;

  bool operator==(const UIFont&) const = default;

 private:
  UIFont(std::string name, CGFloat size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}

  std::string name_;
  CGFloat size_;
  bool bold_;
};
