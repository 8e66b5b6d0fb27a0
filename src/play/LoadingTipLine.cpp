/*
 * Builds a tip view holding a warning image, a text label and a row for site buttons, and starts
 * it in the loading state. showLoading and showFailure both empty the button row before writing
 * new text. A failure with two or more sites fills the row, left to right, with one button for
 * each site except the playing one. A tapped button passes its tag, which is the site's index in
 * the list that was shown, to choice_.
 */
#include "play/LoadingTipLine.h"

#include <algorithm>

#include "core/model/SiteInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {
constexpr CGFloat kButtonHeight = 25;
constexpr CGFloat kFittingHeight = 35;
constexpr CGFloat kButtonGap = 20;
}  // namespace

std::shared_ptr<LoadingTipLine> LoadingTipLine::create(SiteChoice choice) {
  // The constructor is private. The line must be owned by a shared_ptr because buildOtherSite
  // passes shared_from_this() as the buttons' target.
  std::shared_ptr<LoadingTipLine> line(new LoadingTipLine());
  line->choice_ = std::move(choice);
  line->view_ = UIView::create();
  line->warning_ = UIImageView::createWithImage(UIImage::imageNamed("play_warning"));
  line->label_ = UILabel::create();
  line->label_->setFont(UIFont::systemFontOfSize(15));
  line->label_->setTextColor(UIColor::colorWithWhite(0.9, 1));
  line->siteRow_ = UIView::create();
  line->view_->addSubview(line->warning_);
  line->view_->addSubview(line->label_);
  line->view_->addSubview(line->siteRow_);
  // A new line starts visible, in the loading state.
  line->showLoading();
  return line;
}

void LoadingTipLine::hide() { view_->setHidden(true); }

void LoadingTipLine::showLoading() {
  view_->setHidden(false);
  warning_->setHidden(true);
  clearSites();
  label_->setText(kLoadingText);
}

void LoadingTipLine::showFailure(const std::vector<std::shared_ptr<SiteInfo>>& sites,
                                 const std::optional<std::string>& playingSite) {
  view_->setHidden(false);
  warning_->setHidden(false);
  clearSites();
  // Zero or one site leaves no other source to offer, so only the plain failure text is shown.
  if (sites.size() < 2) {
    label_->setText(kFailedText);
    return;
  }
  label_->setText(kFailedOtherSitesText);
  buildOtherSite(sites, playingSite);
}

void LoadingTipLine::layout(const CGRect& frame) {
  view_->setFrame(frame);
  // The label's width is the frame's width less 36, clamped at zero: a 300-wide frame gives 264,
  // and a 20-wide frame gives 0.
  label_->setFrame({{28, 8}, {std::max<CGFloat>(0, frame.size.width - 36), 17}});
  siteRow_->setFrame({{0, 33}, {frame.size.width, 37}});
}

void LoadingTipLine::clearSites() {
  // The subviews list is copied first, because each removeFromSuperview changes the list being
  // walked.
  for (const auto& button : std::vector<std::shared_ptr<UIView>>(siteRow_->subviews())) button->removeFromSuperview();
}

void LoadingTipLine::buildOtherSite(const std::vector<std::shared_ptr<SiteInfo>>& sites,
                                    const std::optional<std::string>& playingSite) {
  CGFloat x = 0;
  for (size_t index = 0; index < sites.size(); ++index) {
    const auto& site = sites[index];
    // Null entries and the playing site are skipped, but the index still counts them, so each tag
    // stays the site's position in sites.
    if (!site || site->site == playingSite) continue;
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(site->title.value_or(""), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    button->setTitleColor(UIColor::colorWithWhite(0.4, 1), UIControlStateNormal);
    button->setBackgroundColor(UIColor::whiteColor());
    button->layer()->setCornerRadius(3);
    // The tag is the index in the full sites list, not the button's position in the row.
    button->setTag(static_cast<long>(index));
    button->addTarget(shared_from_this(), &LoadingTipLine::siteTapped, UIControlEventTouchUpInside);
    const CGFloat width = button->sizeThatFits({0, kFittingHeight}).width;
    // The button is centred in the row's current height: with a 37-high row it sits at y 6.
    button->setFrame({{x, (siteRow_->bounds().size.height - kButtonHeight) / 2}, {width, kButtonHeight}});
    siteRow_->addSubview(button);
    // The next button starts 20 points after this one's right edge.
    x += width + kButtonGap;
  }
}

void LoadingTipLine::siteTapped(UIControl& sender) {
  // Negative tags are ignored; the buttons built here always have tags of zero or more.
  if (choice_ && sender.tag() >= 0) choice_(static_cast<size_t>(sender.tag()));
}
