/*
 * Holds a label's text and style and redraws it on each change through setDrawnValue. For a text
 * or font change it also asks the superview of a label placed by constraints for layout. Sizes
 * come from NSStringDrawing, and drawing hands the whole text to the canvas with the label's line
 * count, line break mode and alignment.
 */
#include "platform/ui/UILabel.h"

#include <algorithm>

#include "platform/ui/NSStringDrawing.h"
#include "platform/ui/render/Canvas.h"

namespace {

// The text sets a label's intrinsic size: one placed by constraints has its superview laid out
// again on a later pass; one whose frame the app sets keeps it.
void relayout(UILabel& label) {
  // A label whose frame the app sets keeps that frame, so its superview is not laid out again.
  if (label.translatesAutoresizingMaskIntoConstraints()) return;
  if (const auto parent = label.superview()) parent->setNeedsLayout();
}

}  // namespace

std::shared_ptr<UILabel> UILabel::create(const CGRect& frame) { return std::make_shared<UILabel>(frame); }

UILabel::UILabel(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }

void UILabel::setText(std::string text) {
  // An unchanged text neither redraws nor asks for layout; setFont has no such check.
  if (text == text_) return;
  setDrawnValue(text_, std::move(text));
  relayout(*this);
}

void UILabel::setFont(const UIFont& font) {
  setDrawnValue(font_, font);
  relayout(*this);
}

void UILabel::setTextColor(UIColor color) { setDrawnValue(textColor_, color); }
void UILabel::setTextAlignment(NSTextAlignment alignment) { setDrawnValue(textAlignment_, alignment); }
void UILabel::setNumberOfLines(long lines) { setDrawnValue(numberOfLines_, lines); }
void UILabel::setLineBreakMode(NSLineBreakMode mode) { setDrawnValue(lineBreakMode_, mode); }
void UILabel::setShadowColor(std::optional<UIColor> color) { setDrawnValue(shadowColor_, color); }
void UILabel::setShadowOffset(CGSize offset) { setDrawnValue(shadowOffset_, offset); }

void UILabel::draw(Canvas& canvas) const {
  // Both the shadow and the text draw with the same style, so both are wrapped and cut the same
  // way.
  const TextBoxStyle style{numberOfLines_, lineBreakMode_, textAlignment_};
  const CGRect box = bounds();
  // The shadow is drawn first so that the text lies over it; with the default offset of (0, -1) it
  // sits one point above.
  if (shadowColor_) {
    const CGRect shadow = CGRect::make(box.origin.x + shadowOffset_.width, box.origin.y + shadowOffset_.height,
                                       box.width(), box.height());
    // The shadow rectangle is the bounds moved by the offset, at the same size.
    canvas.drawText(text_, shadow, font_, *shadowColor_, style);
  }
  canvas.drawText(text_, box, font_, textColor_, style);
}

// Quoted, so "Hi" dumps as "\"Hi\""; an empty text dumps as nothing.
std::string UILabel::dumpDescription() const { return text_.empty() ? std::string() : "\"" + text_ + "\""; }

CGSize UILabel::sizeThatFits(CGSize size) const {
  // The height is passed as 0, and a negative line count clamps to 0, which allows as many lines
  // as the text needs.
  return NSStringDrawing::boundingRectWithSize(text_, font_, {size.width, 0},
                                               static_cast<size_t>(std::max(numberOfLines_, 0L)));
}

CGSize UILabel::intrinsicContentSize() const { return sizeThatFits({preferredMaxLayoutWidth_, 0}); }
