/*
 * After the base layout has sized the image and title, moves the image to the top centre and the
 * title 8 points below it.
 */
#include "core/ui/VerLayoutButton.h"

void VerLayoutButton::layoutSubviews() {
  UIButton::layoutSubviews();
  const CGFloat width = frame().width();
  const auto& image = imageView();
  const CGFloat imageHeight = image->frame().height();
  image->setCenter({width / 2, imageHeight / 2});
  const auto& title = titleLabel();
  title->setFrame(CGRect::make(0, imageHeight + 8, width, title->frame().height()));
  title->setTextAlignment(NSTextAlignment::Center);
}
