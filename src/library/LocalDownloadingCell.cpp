/*
 * Builds a local library row's views once, fills them from one record and places them by frames.
 * Use initWithStyle rather than the constructor alone, since cellsetup makes every subview and the
 * width constraint that valueForCell and layoutSubviews read. valueForCell sets that constraint's
 * constant to 0 for a completed record, or to kStatusWidth otherwise. layoutSubviews then sizes
 * the left block and the status button from it. The detail button reports the record's video id to
 * the delegate through btnClick.
 */
#include "library/LocalDownloadingCell.h"

#include <algorithm>

#include "core/ui/UIView_AutoLayoutView.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"

namespace {

constexpr CGFloat kBlockSpacing = 10;
constexpr CGFloat kStandardSpacing = 8;
constexpr CGFloat kTitleHeight = 16;
constexpr CGFloat kSubtitleHeight = 15;
constexpr CGFloat kProgressTextHeight = 13;

UIColor grey(double white) { return UIColor::colorWithWhite(white, 1); }

// The state a row shows: its status title and image.
struct Status {
  const char* title;
  const char* image;
};

Status statusOf(const VideoCached& video) {
  // Checked in this order: a row not downloading shows paused whatever its waiting flag; a
  // downloading row shows waiting or caching.
  if (!video.isDownloading) return {"已暂停", "download_pausebutton"};
  if (video.isWaiting) return {"正在等待", "download_downbutton"};
  return {"缓存中", "download_downbutton_cur"};
}

}  // namespace

std::shared_ptr<LocalDownloadingCell> LocalDownloadingCell::initWithStyle(UITableViewCellStyle style,
                                                                          std::string reuseIdentifier) {
  auto cell = std::make_shared<LocalDownloadingCell>(style, std::move(reuseIdentifier));
  // The subviews and the width constraint exist only after this call, and every later method reads
  // them.
  cell->cellsetup();
  return cell;
}

LocalDownloadingCell::LocalDownloadingCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<UILabel> LocalDownloadingCell::createLabel(const UIColor& color, CGFloat fontSize) {
  auto label = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  label->setTextColor(color);
  label->setFont(UIFont::systemFontOfSize(fontSize));
  return label;
}

void LocalDownloadingCell::cellsetup() {
  viewLeft_ = UIView_AutoLayoutView::newAutoLayoutView<UIView>();
  btnAction_ = UIView_AutoLayoutView::newAutoLayoutView<VerLayoutButton>(UIButtonType::Custom);
  // Only a sign of the state: the row takes the tap.
  btnAction_->setUserInteractionEnabled(false);
  btnAction_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
  btnAction_->setTitleColor(grey(0.6), UIControlStateNormal);
  // This image stands until valueForCell picks one from the record's state.
  btnAction_->setImage(UIImage::imageNamed("download_downbutton"), UIControlStateNormal);
  contentView()->addSubview(viewLeft_);
  contentView()->addSubview(btnAction_);

  lbTitle_ = createLabel(grey(0.267), 15);
  lbTitle_->setNumberOfLines(1);
  lbTitle_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  // The title's preferred width is the screen width less 128 points; layoutSubviews narrows it
  // further to what the block leaves.
  lbTitle_->setPreferredMaxLayoutWidth(UIScreen::mainScreen().bounds().size.width - 128);
  lbSubtitle_ = createLabel(grey(0.4), 14);
  lbSubtitle_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  lbProgress_ = createLabel(grey(0.4), 12);
  proProgress_ = UIView_AutoLayoutView::newAutoLayoutView<UIProgressView>();
  btnInfo_ = UIView_AutoLayoutView::newAutoLayoutView<UIButton>(UIButtonType::DetailDisclosure);
  btnInfo_->addTarget(sharedFrom(this), &LocalDownloadingCell::btnClick, UIControlEventTouchUpInside);
  for (const std::shared_ptr<UIView>& part : std::initializer_list<std::shared_ptr<UIView>>{
           lbTitle_, btnInfo_, lbSubtitle_, lbProgress_, proProgress_}) {
    viewLeft_->addSubview(part);
  }

  // Kept as a member: valueForCell changes its constant for each record, and layoutSubviews reads
  // it back.
  btnConstraint_ = NSLayoutConstraint::constraintWithItem(btnAction_, NSLayoutAttribute::Width, NSLayoutRelation::Equal,
                                                         nullptr, NSLayoutAttribute::NotAnAttribute, 1, kStatusWidth);
  btnAction_->addConstraint(btnConstraint_);
}

// The block and the status button side by side ("|-15-[view_left]-10-[btn_action]-15-|", the
// button as wide as its constraint), and in the block the title with the detail button after it,
// then the subtitle, the sizes and the bar, each the standard spacing apart. Set as frames: the
// width constraint changes per record, and the frames follow it here.
void LocalDownloadingCell::layoutSubviews() {
  BaseCell::layoutSubviews();
  const CGSize size = contentView()->bounds().size;
  const CGFloat statusWidth = btnConstraint_->constant();
  // Example on a 375-point row: 375 - 30 - 10 - 70 leaves 265 for the block while unfinished, and
  // 335 once the status width is 0.
  const CGFloat leftWidth = std::max<CGFloat>(0, size.width - 2 * kHorizontalSpace - kBlockSpacing - statusWidth);
  viewLeft_->setFrame(CGRect::make(kHorizontalSpace, 0, leftWidth, size.height));
  btnAction_->setFrame(CGRect::make(size.width - kHorizontalSpace - statusWidth, 0, statusWidth, size.height));

  // The title may not run into the detail button's room. With a 265 block this is 265 - 8 - 18 =
  // 239, under the preferred 247 on a 375-point screen. The button then sits right after the
  // title's own width.
  const CGFloat titleLimit = std::min(lbTitle_->preferredMaxLayoutWidth(), leftWidth - kStandardSpacing - kInfoButtonSize);
  const CGFloat titleWidth = std::clamp<CGFloat>(lbTitle_->intrinsicContentSize().width, 0, std::max<CGFloat>(0, titleLimit));
  lbTitle_->setFrame(CGRect::make(0, 0, titleWidth, kTitleHeight));
  // An 18-point button on a 16-point title starts at y = -1, centred on the title.
  btnInfo_->setFrame(CGRect::make(titleWidth + kStandardSpacing, (kTitleHeight - kInfoButtonSize) / 2, kInfoButtonSize,
                                  kInfoButtonSize));
  // Below the title, the subtitle sits at 24, the sizes at 47 and the bar at 68.
  CGFloat y = kTitleHeight + kStandardSpacing;
  lbSubtitle_->setFrame(CGRect::make(0, y, leftWidth, kSubtitleHeight));
  y += kSubtitleHeight + kStandardSpacing;
  lbProgress_->setFrame(CGRect::make(0, y, leftWidth, kProgressTextHeight));
  y += kProgressTextHeight + kStandardSpacing;
  proProgress_->setFrame(CGRect::make(0, y, leftWidth, UIProgressView::kBarHeight));
}

void LocalDownloadingCell::valueForCell(const std::shared_ptr<VideoCached>& video) {
  vCached_ = video;
  // A null record is stored but leaves every view showing the previous record.
  if (!video) return;
  btnConstraint_->setConstant(video->completed ? 0 : kStatusWidth);
  // No room is no state: hidden too, so nothing reads a state off a finished row.
  btnAction_->setHidden(video->completed);
  proProgress_->setHidden(video->completed);

  const Status status = statusOf(*video);
  btnAction_->setTitle(status.title, UIControlStateNormal);
  btnAction_->setImage(UIImage::imageNamed(status.image), UIControlStateNormal);
  isDownloading_ = video->isDownloading;

  lbTitle_->setText(video->videoTitle.value_or(""));
  const std::string numberTitle = video->numberTitle.value_or("");
  lbSubtitle_->setText(CommonFunction::episodeText(numberTitle));

  const int64_t completed = video->completedsize.value_or(0);
  const int64_t total = video->filesize.value_or(0);
  lbProgress_->setText(
      format("%@ / %@ ", CommonFunction::formatFileSize(completed), CommonFunction::formatFileSize(total)));
  // A total of 0 gives an empty bar rather than a division by zero; 512 of 2048 bytes gives 0.25.
  proProgress_->setProgress(total == 0 ? 0.0f : static_cast<float>(completed) / static_cast<float>(total));
  // The status width may have changed, so the frames are redone.
  setNeedsLayout();
}

void LocalDownloadingCell::btnClick() {
  const auto listener = delegate();
  // Nothing is sent while no delegate or no record is held; a record without an id sends an empty
  // string.
  if (listener && vCached_) listener->didInfoButtonClick(vCached_->videoid.value_or(""));
}
