/*
 * Builds the star bar from two stacked image views, grey below and coloured above, each pinned to
 * the left edge, centred vertically and hidden until setStar runs. create runs initialize only
 * after a shared_ptr owns the label, because the constraints name the label through
 * shared_from_this.
 */
#include "core/ui/StarLabel.h"

#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIImage.h"

std::shared_ptr<StarLabel> StarLabel::create(const CGRect& frame) {
  auto label = std::make_shared<StarLabel>(frame);
  label->initialize();
  return label;
}

void StarLabel::initialize() {
  setBackgroundColor(UIColor::clearColor());
  // Whatever frame was passed to create is replaced here with the fixed 62 x 12 size.
  setFrame(CGRect::make(0, 0, kWidth, kHeight));
  maskImg_ = UIView_AutoLayoutView::newAutoLayoutView<UIImageView>();
  maskImg_->setImage(UIImage::imageNamed("rating_gray"));
  addSubview(maskImg_);
  topImg_ = UIView_AutoLayoutView::newAutoLayoutView<UIImageView>();
  topImg_->setImage(UIImage::imageNamed("rating"));
  addSubview(topImg_);

  for (const auto& [name, image] : {std::pair{"maskImg", maskImg_}, std::pair{"topImg", topImg_}}) {
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(std::string("H:|[") + name + "]", 0, {},
                                                                   {{name, image}}));
    addConstraint(NSLayoutConstraint::constraintWithItem(image, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal,
                                                         shared_from_this(), NSLayoutAttribute::CenterY, 1, 0));
    image->setHidden(true);
  }
}

void StarLabel::setStar(const Value& rating) {
  // The coloured image is cropped to this width, so a rating of 10 shows all 62 points and a
  // rating of 5 shows 31.
  const float width = floatValue(rating) * static_cast<float>(kWidth) / 10.0f;
  auto stars = UIImage::imageNamed("rating");
  if (width > 0 && stars) {
    topImg_->setImage(stars->imageInRect(CGRect::make(0, 0, width, kHeight)));
    topImg_->setHidden(false);
  } else {
    // With nothing to show, the uncropped image is put back and hidden, and only the grey row
    // below stays visible.
    topImg_->setImage(stars);
    topImg_->setHidden(true);
  }
  maskImg_->setHidden(false);
}
