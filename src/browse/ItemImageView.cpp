/*
 * Builds the poster view with its caption. create() builds the label only after the view has its
 * frame, so the caption can be sized from that frame.
 */
#include "browse/ItemImageView.h"

#include "platform/ui/UIFont.h"

std::shared_ptr<ItemImageView> ItemImageView::create(const CGRect& frame) {
  auto view = std::make_shared<ItemImageView>(frame);
  view->buildLabel();
  return view;
}

void ItemImageView::buildLabel() {
  const CGRect box = frame();
  // The caption spans the full width, with its top kCaptionHeight above the bottom edge; a
  // 120-point-tall view puts it at y 85.
  lbTitle_ = UILabel::create(CGRect::make(0, box.height() - kCaptionHeight, box.width(), kCaptionHeight));
  lbTitle_->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
  lbTitle_->setFont(UIFont::boldSystemFontOfSize(14));
  lbTitle_->setTextColor(UIColor::whiteColor());
  lbTitle_->setNumberOfLines(2);
  lbTitle_->setPreferredMaxLayoutWidth(box.width());
  addSubview(lbTitle_);
}
