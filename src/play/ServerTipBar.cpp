/*
 * Runs the notice bar's marquee. show() sets the title, measures it once, resets the offset to
 * kRestOffset and starts a repeating timer. Each step() moves the marquee constraint's constant
 * left and copies it into the label frame through placeText(), which also centres the text
 * vertically in kHeight. When the step count reaches the notice's "sec", the timer stops and the
 * bar hides. The destructor invalidates any timer still running.
 */
#include "play/ServerTipBar.h"

#include "platform/dispatch/NSTimer.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace {
constexpr CGFloat kTextHeight = 16;
constexpr CGFloat kStepPoints = 2;
}  // namespace

std::shared_ptr<ServerTipBar> ServerTipBar::create() {
  std::shared_ptr<ServerTipBar> bar(new ServerTipBar());
  bar->view_ = UIView::create();
  bar->view_->setBackgroundColor(UIColor::colorWithRed(25 / 255.0, 26 / 255.0, 27 / 255.0, 0.8));
  bar->view_->setHidden(true);
  bar->view_->setClipsToBounds(true);
  bar->label_ = UILabel::create();
  bar->label_->setFont(UIFont::boldSystemFontOfSize(14));
  bar->label_->setLineBreakMode(NSLineBreakMode::ByClipping);
  bar->view_->addSubview(bar->label_);
  bar->marqueeConstraint_ = std::make_shared<NSLayoutConstraint>(
      bar->label_, NSLayoutAttribute::Left, NSLayoutRelation::Equal, bar->view_, NSLayoutAttribute::Left, 1, kRestOffset);
  bar->view_->addConstraint(bar->marqueeConstraint_);
  return bar;
}

ServerTipBar::~ServerTipBar() {
  if (timer_) timer_->invalidate();
}

void ServerTipBar::show(const Value& notice) {
  view_->setHidden(false);
  marqueeConstraint_->setConstant(kRestOffset);
  label_->setText(describe(valueForKey(notice, "title")));
  notice_ = notice;
  // Measured once per notice, because step() needs the width on every tick.
  textSize_ = label_->sizeThatFits({0, kTextHeight});
  placeText();
  // Stopping before the new timer means a second show() never leaves two timers moving the text.
  // It also resets steps_, so the duration counts from this show.
  stop();
  timer_ = NSTimer::scheduledTimerWithTimeInterval(kStep, shared_from_this(), &ServerTipBar::step, true);
}

void ServerTipBar::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  steps_ = 0;
}

void ServerTipBar::layout(CGFloat width, CGFloat top) {
  view_->setFrame({{0, top}, {width, kHeight}});
  placeText();
}

void ServerTipBar::step() {
  marqueeConstraint_->setConstant(marqueeConstraint_->constant() - kStepPoints);
  // Once the text's right edge has passed the bar's left edge, it restarts at the main screen's
  // right edge, not the bar's.
  if (marqueeConstraint_->constant() < -textSize_.width) {
    marqueeConstraint_->setConstant(UIScreen::mainScreen().bounds().size.width);
  }
  placeText();
  ++steps_;
  // A notice without "sec" reads 0 and stops at its first step.
  if (steps_ * kStep + 1e-9 >= floatValue(valueForKey(notice_, "sec"))) {
    // With sec 10 the bar stops at step 250. The 1e-9 absorbs rounding in steps_ * kStep, so 250 *
    // 0.04 never needs a 251st step.
    stop();
    view_->setHidden(true);
  }
}

void ServerTipBar::placeText() {
  label_->setFrame({{marqueeConstraint_->constant(), (kHeight - textSize_.height) / 2}, textSize_});
}
