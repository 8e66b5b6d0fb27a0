/*
 * Builds the player's two control bars over a screen view and shows the session's title,
 * definition, play state and time in them. create() adds the top bar (close button, title,
 * definition button) and the bottom bar (skip buttons, play button, time labels, slider). It pins
 * each bar to the screen's edge with a constraint whose constant alone decides whether the bar is
 * in place. place() moves both bars in or out together, and layout() reads the constants to
 * compute every frame, so it must follow a place().
 */
#include "play/PlayerBars.h"

#include <algorithm>

#include "platform/foundation/Format.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIView.h"
#include "play/PlayerTimeText.h"

namespace {

// A near-black at 80% opacity, shared by both bars.
const UIColor kBarColor = UIColor::colorWithRed(25 / 255.0, 26 / 255.0, 27 / 255.0, 0.8);

std::shared_ptr<UILabel> createTimeLabel() {
  auto label = UILabel::create();
  label->setFont(UIFont::systemFontOfSize(13));
  label->setTextColor(UIColor::whiteColor());
  label->setTextAlignment(NSTextAlignment::Center);
  // Placeholder until showTime() writes a time.
  label->setText("--:--:--");
  return label;
}

std::shared_ptr<UIButton> imageButton(const std::string& image) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
  return button;
}

}  // namespace

// Both bars must exist before their constraints are made. Each constraint starts at 0, so shown()
// is true from the start even though the bottom bar is hidden.
std::unique_ptr<PlayerBars> PlayerBars::create(const std::shared_ptr<UIView>& screen) {
  std::unique_ptr<PlayerBars> bars(new PlayerBars());
  bars->buildTop(*screen);
  bars->buildBottom(*screen);
  bars->topConstraint_ = std::make_shared<NSLayoutConstraint>(bars->top_, NSLayoutAttribute::Top, NSLayoutRelation::Equal,
                                                              screen, NSLayoutAttribute::Top, 1, 0);
  screen->addConstraint(bars->topConstraint_);
  bars->bottomConstraint_ = std::make_shared<NSLayoutConstraint>(
      bars->bottom_, NSLayoutAttribute::Bottom, NSLayoutRelation::Equal, screen, NSLayoutAttribute::Bottom, 1, 0);
  screen->addConstraint(bars->bottomConstraint_);
  return bars;
}

void PlayerBars::buildTop(UIView& screen) {
  top_ = UIView::create();
  top_->setBackgroundColor(kBarColor);
  close_ = UIButton::buttonWithType(UIButtonType::Custom);
  close_->setTitle("关闭", UIControlStateNormal);
  close_->setTitleColor(UIColor::colorWithRed(0.01, 0.48, 0.98, 1), UIControlStateNormal);
  title_ = UILabel::create();
  title_->setTextColor(UIColor::whiteColor());
  title_->setTextAlignment(NSTextAlignment::Center);
  title_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  definition_ = UIButton::buttonWithType(UIButtonType::Custom);
  definition_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
  definition_->layer()->setBorderWidth(0.6);
  definition_->layer()->setCornerRadius(5);
  definition_->setHidden(true);
  for (const auto& part : std::vector<std::shared_ptr<UIView>>{close_, title_, definition_}) top_->addSubview(part);
  screen.addSubview(top_);
}

void PlayerBars::buildBottom(UIView& screen) {
  bottom_ = UIView::create();
  bottom_->setBackgroundColor(kBarColor);
  bottom_->setHidden(true);
  backward_ = imageButton("fast_backward_nor.png");
  play_ = imageButton("pause_nor.png");
  forward_ = imageButton("fast_forward_nor.png");
  current_ = createTimeLabel();
  remaining_ = createTimeLabel();
  slider_ = UISlider::create();
  slider_->setThumbImage(UIImage::imageNamed("progressThumb.png"), UIControlStateNormal);
  for (const auto& part :
       std::vector<std::shared_ptr<UIView>>{backward_, play_, forward_, current_, slider_, remaining_}) {
    bottom_->addSubview(part);
  }
  screen.addSubview(bottom_);
}

void PlayerBars::place(bool shown) {
  // Hidden, the top bar sits one kNavHeight above the screen and the bottom bar one kBottomHeight
  // below it.
  topConstraint_->setConstant(shown ? 0 : -kNavHeight);
  bottomConstraint_->setConstant(shown ? 0 : kBottomHeight);
}

// Compares exactly with the 0 that place() sets, so any other offset counts as hidden.
bool PlayerBars::topShown() const { return topConstraint_->constant() == 0; }

// True while either bar is in place.
bool PlayerBars::shown() const { return topConstraint_->constant() == 0 || bottomConstraint_->constant() == 0; }

void PlayerBars::layout(const CGRect& bounds) {
  const CGFloat width = bounds.size.width;
  const CGFloat height = bounds.size.height;
  // With the top constant at -kNavHeight, the bar's origin is y = -kNavHeight, just off screen.
  // The bottom bar's y is height - kBottomHeight plus its constant, so at +kBottomHeight it starts
  // at the screen's bottom edge.
  top_->setFrame({{0, topConstraint_->constant()}, {width, kNavHeight}});
  close_->setFrame({{0, 10 + kNavHeight / 2 - 15}, {50, 30}});
  definition_->setFrame({{width - 20 - 42, kNavHeight / 2 - 12.5 + 10}, {42, 25}});
  // The title runs from 58 points to 72 short of the right edge, clear of the close button (0 to
  // 50) and the definition button (width - 62 to width - 20). Under 130 points its width clamps to
  // 0.
  title_->setFrame({{58, 10 + kNavHeight / 2 - 15}, {std::max<CGFloat>(0, width - 58 - 72), 30}});
  bottom_->setFrame({{0, height - kBottomHeight + bottomConstraint_->constant()}, {width, kBottomHeight}});
  // The play button is centred (24 wide at width/2 - 12) and each skip button sits 60 points
  // beyond it. On a 375-point screen, backward starts at 84.5 and forward at 259.5.
  backward_->setFrame({{width / 2 - 12 - 60 - 31, 15}, {31, 24}});
  play_->setFrame({{width / 2 - 12, 15}, {24, 24}});
  forward_->setFrame({{width / 2 + 12 + 60, 15}, {31, 24}});
  // The time row starts 49 points down. The slider leaves 100 points on each side for the 70-wide
  // labels, and its width clamps to 0 under 200 points.
  current_->setFrame({{20, 49}, {70, kBottomHeight - 49}});
  slider_->setFrame({{100, 49}, {std::max<CGFloat>(0, width - 200), kBottomHeight - 49}});
  remaining_->setFrame({{width - 90, 49}, {70, kBottomHeight - 49}});
}

void PlayerBars::showTitle(const std::string& title) { title_->setText(title); }

void PlayerBars::showDefinition(const std::optional<std::string>& name) {
  // nullopt hides the button. An empty name still shows it, with an empty title.
  definition_->setHidden(!name);
  if (name) definition_->setTitle(*name, UIControlStateNormal);
}

void PlayerBars::showPlaying(bool playing) {
  // Shows the action the button would take, so playing shows the pause image.
  play_->setImage(UIImage::imageNamed(playing ? "pause_nor.png" : "play_nor.png"), UIControlStateNormal);
}

void PlayerBars::showTime(double position, double length) {
  // A length read from a playlist that has since grown can fall behind the position.
  const double remaining = std::max(0.0, length - position);
  // The slider takes a fraction: 30 of 120 seconds gives 0.25. The remaining label uses the
  // clamped value, so a position past the length reads as a minus sign before the time of 0.
  slider_->setValue(static_cast<float>(position / length));
  current_->setText(PlayerTimeText::text(position));
  remaining_->setText(format("-%@", PlayerTimeText::text(remaining)));
}
