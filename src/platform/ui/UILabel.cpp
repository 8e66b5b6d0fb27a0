#include "platform/ui/UILabel.h"

#include <algorithm>

#include "platform/ui/NSStringDrawing.h"

std::shared_ptr<UILabel> UILabel::create(const CGRect& frame) { return std::make_shared<UILabel>(frame); }

UILabel::UILabel(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }

std::string UILabel::dumpDescription() const { return text_.empty() ? std::string() : "\"" + text_ + "\""; }

CGSize UILabel::sizeThatFits(CGSize size) const {
  return NSStringDrawing::boundingRectWithSize(text_, font_, {size.width, 0},
                                               static_cast<size_t>(std::max(numberOfLines_, 0L)));
}

CGSize UILabel::intrinsicContentSize() const { return sizeThatFits({preferredMaxLayoutWidth_, 0}); }
