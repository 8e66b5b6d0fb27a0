/*
 * Builds and drives the centred seek overlay. create() makes a hidden view holding two labels
 * styled the same way, and layout() centres that view in the given size. showPosition() fills the
 * top label with the slider's time and the bottom label with the signed distance moved since the
 * drag began. show() and hide() only toggle the view's hidden flag, so the texts stay as they were
 * between drags.
 */
#include "play/SeekOverlay.h"

#include <cmath>

#include "platform/foundation/Format.h"
#include "platform/ui/UILabel.h"
#include "play/PlayerSeek.h"
#include "play/PlayerTimeText.h"

namespace {

constexpr CGFloat kWidth = 200;
constexpr CGFloat kLineHeight = 30;

std::shared_ptr<UILabel> createProgressLabel() {
  auto label = UILabel::create();
  label->setFont(UIFont::systemFontOfSize(25));
  label->setTextColor(UIColor::whiteColor());
  label->setTextAlignment(NSTextAlignment::Center);
  label->setShadowColor(UIColor::colorWithRed(0, 0, 0, 0.4));
  label->setShadowOffset({1, 1});
  return label;
}

}  // namespace

std::unique_ptr<SeekOverlay> SeekOverlay::create() {
  std::unique_ptr<SeekOverlay> overlay(new SeekOverlay());
  overlay->view_ = UIView::create();
  overlay->view_->setHidden(true);
  overlay->top_ = createProgressLabel();
  overlay->bottom_ = createProgressLabel();
  overlay->view_->addSubview(overlay->top_);
  overlay->view_->addSubview(overlay->bottom_);
  return overlay;
}

void SeekOverlay::show() { view_->setHidden(false); }

void SeekOverlay::hide() { view_->setHidden(true); }

void SeekOverlay::showPosition(double movieLength, float value, double beginValue) {
  top_->setText(PlayerTimeText::text(static_cast<double>(PlayerSeek::sliderSeconds(movieLength, value))));
  // Equal values get "+", so a drag that returns to its start reads "[+ 00:00]"-style.
  const char* sign = value < beginValue ? "-" : "+";
  // The slider change, taken as a fraction, times the length, floored to whole seconds: length
  // 3600, value 0.5, begin 0.25 gives floor(900) = 900 with "+".
  const auto moved = std::floor(movieLength * std::abs(value - beginValue));
  bottom_->setText(format("[%@ %@]", sign, PlayerTimeText::text(moved)));
}

void SeekOverlay::layout(const CGSize& size) {
  // The view is two lines tall, and its vertical centre is the size's centre.
  view_->setFrame({{size.width / 2 - kWidth / 2, size.height / 2 - kLineHeight}, {kWidth, 2 * kLineHeight}});
  top_->setFrame({{0, 0}, {kWidth, kLineHeight}});
  bottom_->setFrame({{0, kLineHeight}, {kWidth, kLineHeight}});
}
