#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIFont.h"
#include "platform/ui/UIView.h"

enum class NSTextAlignment { Left, Center, Right, Justified, Natural };

enum class NSLineBreakMode {
  ByWordWrapping,
  ByCharWrapping,
  ByClipping,
  ByTruncatingHead,
  ByTruncatingTail,
  ByTruncatingMiddle,
};

// A text view. The text is kept whole: truncation is a matter of display, and tests read the
// full text. Labels take no touches by default, so a tap on one reaches the view under it. A new
// text or font changes the intrinsic size, which a label placed by constraints is laid out to again.
class UILabel : public UIView {
 public:
  static std::shared_ptr<UILabel> create(const CGRect& frame = {});
  explicit UILabel(const CGRect& frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const UIFont& font() const { return font_; }
  void setFont(const UIFont& font);
  UIColor textColor() const { return textColor_; }
  void setTextColor(UIColor color);
  NSTextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  // 0: as many lines as the text needs.
  long numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(long lines);
  NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(NSLineBreakMode mode);
  CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(CGFloat width) { preferredMaxLayoutWidth_ = width; }
  std::optional<UIColor> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<UIColor> color);
  CGSize shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(CGSize offset);

  // The text's lines in the font, colour, alignment and line break mode, centred on the height,
  // with the shadow under them when it has a colour.
  void draw(Canvas& canvas) const override;
  // The text's size as the text measurer measures it: wrapped to the given width (0: one line per line
  // break) and cut to numberOfLines.
  CGSize sizeThatFits(CGSize size) const override;
  // The same, wrapped to preferredMaxLayoutWidth.
  CGSize intrinsicContentSize() const override;
  std::string dumpDescription() const override;

 private:
  std::string text_;
  UIFont font_ = UIFont::systemFontOfSize(17);
  UIColor textColor_ = UIColor::colorWithRed(0, 0, 0, 1);
  NSTextAlignment textAlignment_ = NSTextAlignment::Natural;
  long numberOfLines_ = 1;
  NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByTruncatingTail;
  CGFloat preferredMaxLayoutWidth_ = 0;
  std::optional<UIColor> shadowColor_;
  CGSize shadowOffset_{0, -1};
};
