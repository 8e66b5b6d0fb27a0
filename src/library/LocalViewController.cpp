#include "library/LocalViewController.h"

#include <algorithm>

#include "core/context/AppContext.h"
#include "core/model/VideoHistory.h"
#include "core/store/PListHandle.h"
#include "core/store/SqliteHandle.h"
#include "core/ui/CommonFunctionView.h"
#include "core/ui/DetailInput.h"
#include "core/ui/LocalPlayback.h"
#include "core/ui/PlayerInput.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "download/VideoDownloader.h"
#include "library/LocalDownloadingCell.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIStoryboardSegue.h"

namespace {

constexpr CGFloat kSegmentWidth = 100;
constexpr CGFloat kBadgeSize = 20;
constexpr CGFloat kSpeedWidth = 100;
constexpr CGFloat kBarMargin = 10;
constexpr CGFloat kLineHeight = 20;

UIColor barColor() { return UIColor::colorWithRed(0.902, 0.902, 0.961, 1); }

std::string keyOf(const VideoCached& video) { return video.m3u8UrlMd5.value_or(""); }

std::vector<std::string> keysOf(const std::vector<std::shared_ptr<VideoCached>>& videos) {
  std::vector<std::string> keys;
  keys.reserve(videos.size());
  for (const auto& video : videos) keys.push_back(keyOf(*video));
  return keys;
}

std::string keyOf(const std::shared_ptr<VideoDownloader>& downloader) {
  const auto video = downloader ? downloader->videoCached() : nullptr;
  return video ? keyOf(*video) : "";
}

}  // namespace

std::shared_ptr<LocalViewController> LocalViewController::create() { return std::make_shared<LocalViewController>(); }

LocalViewController::LocalViewController() { setTitle("本地"); }

long LocalViewController::selectedList() const {
  return segCtl_ && segCtl_->selectedSegmentIndex() == kFinishedList ? kFinishedList : kUnfinishedList;
}

std::shared_ptr<UILabel> LocalViewController::createLB() {
  // Placed by layoutBands, as the bars around them are.
  auto label = std::make_shared<UILabel>();
  label->setFont(UIFont::systemFontOfSize(14));
  label->setTextColor(UIColor::colorWithWhite(0.4, 1));
  return label;
}

void LocalViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  downloadCtrl_ = DownloadControl::sharedInstance();
  downloadVideos_.clear();
  const auto self = sharedFrom(this);

  segCtl_ = UISegmentedControl::create({"未完成", "已完成"});
  segCtl_->setWidthForSegmentAtIndex(kSegmentWidth, 0);
  segCtl_->setWidthForSegmentAtIndex(kSegmentWidth, 1);
  segCtl_->setFrame(CGRect::make(0, 0, 2 * kSegmentWidth, UISegmentedControl::kHeight));
  segCtl_->setTintColor(UIColor::whiteColor());
  segCtl_->setSelectedSegmentIndex(kUnfinishedList);
  segCtl_->addTarget(self, &LocalViewController::event_change_list, UIControlEventValueChanged);
  btnBadge_ = UIButton::buttonWithType(UIButtonType::Custom);
  btnBadge_->setFrame(CGRect::make(185, -10, kBadgeSize, kBadgeSize));
  btnBadge_->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
  btnBadge_->layer()->setCornerRadius(kBadgeSize / 2);
  btnBadge_->setTitle("0", UIControlStateNormal);
  btnBadge_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
  btnBadge_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  btnBadge_->setHidden(true);
  segCtl_->addSubview(btnBadge_);
  navigationItem()->setTitleView(segCtl_);

  btnEdit_ = CommonFunction::navButton("删除");
  btnEdit_->setFrame(CGRect::make(0, 0, 40, 17));
  btnEdit_->addTarget(self, &LocalViewController::changeTableState, UIControlEventTouchUpInside);
  navigationItem()->setRightBarButtonItem(UIBarButtonItem::createWithCustomView(btnEdit_));
  viewsetup();
}

void LocalViewController::viewsetup() {
  const auto self = sharedFrom(this);
  viewTip_ = UIView::create();
  viewTip_->setBackgroundColor(barColor());
  lbSpeed_ = createLB();
  lbMem_ = createLB();
  lbMem_->setTextAlignment(NSTextAlignment::Right);
  viewTip_->addSubview(lbSpeed_);
  viewTip_->addSubview(lbMem_);

  tbLocal_ = UITableView::create();
  tbLocal_->setDataSource(self);
  tbLocal_->setDelegate(self);
  CommonFunction::setExtraCellLineHidden(tbLocal_);

  viewTip2_ = UIView::create();
  viewTip2_->setBackgroundColor(barColor());
  lbTips_ = std::make_shared<UILabel>();
  lbTips_->setFont(UIFont::systemFontOfSize(13));
  lbTips_->setTextColor(UIColor::colorWithWhite(0.4, 1));
  lbTips_->setText(kTipText);
  viewTip2_->addSubview(lbTips_);
  tip2Constraint_ = NSLayoutConstraint::constraintWithItem(viewTip2_, NSLayoutAttribute::Height, NSLayoutRelation::Equal,
                                                          nullptr, NSLayoutAttribute::NotAnAttribute, 1, kTipBarHeight);
  viewTip2_->addConstraint(tip2Constraint_);

  const auto& root = view();
  root->addSubview(viewTip_);
  root->addSubview(tbLocal_);
  root->addSubview(viewTip2_);
  layoutBands();
}

// The bars and the table are stacked here rather than by a chain between the layout guides, which
// the constraint resolver does not settle; the tip bar's height is its constraint's constant.
void LocalViewController::layoutBands() {
  const CGRect bounds = view()->bounds();
  const CGFloat width = bounds.size.width;
  const CGFloat top = topLayoutLength();
  const CGFloat tipHeight = tip2Constraint_->constant();
  const CGFloat bottom = bounds.size.height - bottomLayoutLength();
  viewTip_->setFrame(CGRect::make(0, top, width, kTopBarHeight));
  const CGFloat tableTop = top + kTopBarHeight;
  tbLocal_->setFrame(CGRect::make(0, tableTop, width, std::max<CGFloat>(0, bottom - tipHeight - tableTop)));
  viewTip2_->setFrame(CGRect::make(0, bottom - tipHeight, width, tipHeight));

  layoutTopBar();
  // The tip "|-10-[lb_tips]-10-|", centred.
  lbTips_->setFrame(CGRect::make(kBarMargin, (tipHeight - kLineHeight) / 2,
                                 std::max<CGFloat>(0, width - 2 * kBarMargin), std::min(kLineHeight, tipHeight)));
}

// "|-10-[lb_speed(==100)]-20-[lb_mem]-10-|", centred; but the size line also takes what the speed
// leaves: the whole bar while no speed shows, else all after the speed's text. At 100 points the
// speed's place would cut "共2个视频，已占用218.00KB" beside an empty left half.
void LocalViewController::layoutTopBar() {
  const CGFloat width = view()->bounds().size.width;
  const CGFloat y = (kTopBarHeight - kLineHeight) / 2;
  lbSpeed_->setFrame(CGRect::make(kBarMargin, y, kSpeedWidth, kLineHeight));
  const CGFloat speed =
      lbSpeed_->isHidden() ? 0 : std::min(kSpeedWidth, lbSpeed_->intrinsicContentSize().width) + 2 * kBarMargin;
  const CGFloat memX = kBarMargin + speed;
  lbMem_->setFrame(CGRect::make(memX, y, std::max<CGFloat>(0, width - memX - kBarMargin), kLineHeight));
}

void LocalViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  layoutBands();
  logPageView(kPageName, true);
}

void LocalViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  logPageView(kPageName, false);
}

void LocalViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  AppContext::current()->addBadgeInTabbar(kTabIndex, 0, false);
  downloadInfo(selectedList());
  if (selectedList() == kUnfinishedList) {
    // A download that nobody hears (one added from a title's screen) reports here from now on.
    const auto self = sharedFrom(this);
    for (const auto& video : downloadVideos_) {
      const auto downloader = downloadCtrl_->downloaderForKey(keyOf(*video));
      if (downloader && !downloader->delegate()) downloader->setDelegate(self);
    }
  }
  reloadTable();
}

void LocalViewController::downloadInfo(long list) {
  auto summary = SqliteHandle::allDownloadVideos(list == kFinishedList);
  downloadVideos_ = std::move(summary.videos);
  for (const auto& video : downloadVideos_) {
    const auto downloader = downloadCtrl_->downloaderForKey(keyOf(*video));
    video->isDownloading = downloader != nullptr;
    video->isWaiting = downloader && downloader->isWaiting();
  }
  videocount_ = summary.videocount;
  videofilesize_ = summary.videofilesize;
  updateLocalDiscIntoLabel();
}

std::optional<std::string> LocalViewController::speedText(uint64_t averageBytesPerSecond) {
  const uint64_t kb = averageBytesPerSecond / 1024;
  double factor = 1;
  if (averageBytesPerSecond >= 102400) {
    factor = 1.11;
  } else if (averageBytesPerSecond >= 51200) {
    factor = 1.25;
  } else if (averageBytesPerSecond >= 10240) {
    factor = 1.33;
  } else if (averageBytesPerSecond >= 1024) {
    factor = 1.67;
  }
  // Held in single precision, as the label's number always was: 195 x 1.11 shows as 216.4.
  const auto speed = static_cast<float>(static_cast<double>(kb) * factor);
  if (!(speed > 0)) return std::nullopt;
  return format("%0.01fKB/s", static_cast<double>(speed));
}

void LocalViewController::updateLocalDiscIntoLabel() {
  lbMem_->setText(format("共%d个视频，已占用%@", videocount_,
                         CommonFunction::formatFileKBSize(static_cast<int32_t>(videofilesize_))));
  const bool downloading = std::any_of(downloadVideos_.begin(), downloadVideos_.end(),
                                       [](const auto& video) { return video->isDownloading; });
  lbSpeed_->setHidden(videocount_ == 0 || !downloading);
  if (!lbSpeed_->isHidden()) {
    const auto average = HttpRequest::averageBandwidthUsedPerSecond();
    if (const auto text = speedText(average > 0 ? static_cast<uint64_t>(average) : 0)) lbSpeed_->setText(*text);
  }
  layoutTopBar();
}

bool LocalViewController::downloadNext() {
  MainThread::assertCurrent();
  const auto next = downloadCtrl_->nextDownloader();
  if (!next) return false;
  const std::string key = keyOf(next);
  downloadCtrl_->addDownloadWithM3u8Md5(key);
  downloadInfo(selectedList());
  reloadTable();
  const auto started = downloadCtrl_->downloaderForKey(key);
  if (started) started->setDelegate(sharedFrom(this));
  return started != nullptr;
}

void LocalViewController::videoDownloadCtrl(const std::shared_ptr<VideoCached>& video, bool isPause) {
  if (!video) return;
  const std::string key = keyOf(*video);
  if (isPause) {
    video->isDownloading = false;
    downloadCtrl_->cancelDownload(key);
    if (downloadNext()) return;
    refreshRow(key);
    return;
  }
  if (const auto existing = downloadCtrl_->downloaderForKey(key)) {
    video->isWaiting = existing->isWaiting();
  } else if (!DownloadControl::canPlayDownloadByNetworkConfigure()) {
    UIAlertView::create("提示", kNetworkRefusedMessage, {}, "知道了")->show();
    return;
  } else {
    MainThread::assertCurrent();
    downloadCtrl_->addDownloadWithM3u8Md5(key);
    const auto resumed = downloadCtrl_->downloaderForKey(key);
    if (resumed && !resumed->isWaiting()) resumed->setDelegate(sharedFrom(this));
    video->isWaiting = resumed && resumed->isWaiting();
  }
  video->isDownloading = downloadCtrl_->downloaderForKey(key) != nullptr;
  refreshRow(key);
}

void LocalViewController::refreshRow(const std::string& key) {
  const auto row = rowOfKey(key);
  if (row) {
    const auto cell = std::dynamic_pointer_cast<LocalDownloadingCell>(
        tbLocal_->cellForRowAtIndexPath({0, static_cast<long>(*row)}));
    if (cell) cell->valueForCell(downloadVideos_[*row]);
  }
  updateLocalDiscIntoLabel();
}

std::optional<size_t> LocalViewController::rowOfKey(const std::string& key) const {
  const auto found = std::find_if(downloadVideos_.begin(), downloadVideos_.end(),
                                  [&key](const auto& video) { return keyOf(*video) == key; });
  if (found == downloadVideos_.end()) return std::nullopt;
  return static_cast<size_t>(found - downloadVideos_.begin());
}

std::shared_ptr<VideoCached> LocalViewController::recordOfKey(const std::string& key) const {
  const auto row = rowOfKey(key);
  return row ? downloadVideos_[*row] : nullptr;
}

std::shared_ptr<VideoCached> LocalViewController::answeredRecord(const std::string& key) {
  downloadInfo(selectedList());
  followRows();
  return recordOfKey(key);
}

void LocalViewController::reloadTable() {
  shownKeys_ = keysOf(downloadVideos_);
  tbLocal_->reloadData();
}

void LocalViewController::followRows() {
  if (keysOf(downloadVideos_) != shownKeys_) reloadTable();
}

void LocalViewController::removeRowOfKey(const std::string& key, UITableViewRowAnimation animation) {
  auto remaining = shownKeys_;
  const auto shown = std::find(remaining.begin(), remaining.end(), key);
  if (shown == remaining.end()) {
    followRows();
    return;
  }
  const auto row = static_cast<long>(shown - remaining.begin());
  remaining.erase(shown);
  if (remaining != keysOf(downloadVideos_)) {
    reloadTable();
    return;
  }
  shownKeys_ = std::move(remaining);
  tbLocal_->deleteRowsAtIndexPaths({{0, row}}, animation);
}

void LocalViewController::showActionSheet(const NSIndexPath& indexPath) {
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= downloadVideos_.size()) return;
  const auto& video = downloadVideos_[static_cast<size_t>(indexPath.row)];
  auto sheet = UIActionSheet::create(kSheetTitle, sharedFrom(this), "取消");
  sheet->addButtonWithTitle(kPlay);
  if (video->isDownloading) {
    sheet->addButtonWithTitle(kPause);
  } else {
    sheet->addButtonWithTitle(kResume);
    sheet->addButtonWithTitle(kPlayAndResume);
  }
  if (video->completedsize.value_or(0) >= 1) sheet->setDestructiveButtonIndex(sheet->addButtonWithTitle(kMoveDone));
  sheet_ = sheet;
  sheetKey_ = keyOf(*video);
  sheet->showInView(view());
}

void LocalViewController::actionSheetDidDismissWithButtonIndex(UIActionSheet& actionSheet, long buttonIndex) {
  if (sheet_.lock().get() != &actionSheet || buttonIndex == actionSheet.cancelButtonIndex()) return;
  // The rows may have changed since the sheet rose: the answer is for the video it was shown for.
  const auto video = answeredRecord(sheetKey_);
  if (!video) return;
  const std::string choice = actionSheet.buttonTitleAtIndex(buttonIndex);
  if (choice == kMoveDone) {
    showMoveDoneAlert(video);
  } else if (choice == kPlay) {
    play(video);
  } else if (choice == kPause) {
    videoDownloadCtrl(video, true);
  } else if (choice == kResume) {
    videoDownloadCtrl(video, false);
  } else if (choice == kPlayAndResume) {
    videoDownloadCtrl(video, false);
    play(video);
  }
}

void LocalViewController::showMoveDoneAlert(const std::shared_ptr<VideoCached>& video) {
  if (!video) return;
  auto alert = UIAlertView::create(kMoveDoneTitle, kMoveDoneMessage, sharedFrom(this), "取消", {"确定"});
  moveDoneAlert_ = alert;
  moveDoneKey_ = keyOf(*video);
  alert->show();
}

void LocalViewController::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  if (moveDoneAlert_.lock().get() != &alertView || buttonIndex == alertView.cancelButtonIndex()) return;
  moveToFinished(moveDoneKey_);
}

void LocalViewController::moveToFinished(const std::string& key) {
  const auto video = answeredRecord(key);
  if (!video) return;
  const std::string site = video->site.value_or("");
  const std::string videoid = video->videoid.value_or("");
  const std::string number = video->number.value_or("");
  if (video->isMp4) {
    downloadCtrl_->completedMp4BySite(site, videoid, number);
  } else {
    downloadCtrl_->completedBySite(site, videoid, number);
  }
  downloadInfo(kUnfinishedList);
  if (rowOfKey(key)) {
    followRows();
  } else {
    removeRowOfKey(key, UITableViewRowAnimation::Bottom);
  }
  downloadNext();
  addBadge();
}

void LocalViewController::play(const std::shared_ptr<VideoCached>& video) { performSegueWithIdentifier("toPlay", video); }

void LocalViewController::addBadge() {
  const auto number = integerValue(Value(btnBadge_->titleForState(UIControlStateNormal).value_or("0")));
  btnBadge_->setTitle(number == 0 ? std::string("1") : format("%ld", number + 1), UIControlStateNormal);
  btnBadge_->setHidden(false);
}

void LocalViewController::changeTableState() {
  inEdit_ = !inEdit_;
  btnEdit_->setTitle(inEdit_ ? "完成" : "删除", UIControlStateNormal);
  tbLocal_->setEditing(inEdit_, true);
}

void LocalViewController::event_change_list() {
  const long list = selectedList();
  if (list == kFinishedList) {
    viewTip2_->setHidden(true);
    tip2Constraint_->setConstant(0);
    btnBadge_->setTitle("0", UIControlStateNormal);
    btnBadge_->setHidden(true);
  } else {
    viewTip2_->setHidden(false);
    tip2Constraint_->setConstant(kTipBarHeight);
  }
  layoutBands();
  downloadInfo(list);
  setDelegateOfEveryDownloader(list == kUnfinishedList);
  reloadTable();
  // The other list's offset would leave a short list scrolled out of view: each starts at its top.
  tbLocal_->setContentOffset({0, -tbLocal_->contentInset().top});
}

void LocalViewController::setDelegateOfEveryDownloader(bool toThis) {
  const std::weak_ptr<DownloadingDelegate> delegate =
      toThis ? std::weak_ptr<DownloadingDelegate>(sharedFrom(this)) : std::weak_ptr<DownloadingDelegate>();
  for (const auto& [key, downloader] : downloadCtrl_->downloadVideos()) {
    if (downloader) downloader->setDelegate(delegate);
  }
}

long LocalViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return static_cast<long>(downloadVideos_.size());
}

std::optional<CGFloat> LocalViewController::heightForRowAtIndexPath(UITableView& /*tableView*/,
                                                                   const NSIndexPath& /*indexPath*/) {
  const bool pad = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad;
  if (selectedList() == kUnfinishedList) return pad ? 100 : 90;
  return pad ? 90 : 80;
}

std::shared_ptr<UITableViewCell> LocalViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<LocalDownloadingCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = LocalDownloadingCell::initWithStyle(UITableViewCellStyle::Default, kCellIdentifier);
    cell->setDelegate(sharedFrom(this));
  }
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < downloadVideos_.size()) {
    cell->valueForCell(downloadVideos_[static_cast<size_t>(indexPath.row)]);
  }
  return cell;
}

void LocalViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (selectedList() == kUnfinishedList) {
    showActionSheet(indexPath);
    return;
  }
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < downloadVideos_.size()) {
    play(downloadVideos_[static_cast<size_t>(indexPath.row)]);
  }
}

void LocalViewController::commitEditingStyle(UITableView& /*tableView*/, UITableViewCellEditingStyle style,
                                             const NSIndexPath& indexPath) {
  if (style != UITableViewCellEditingStyle::Delete || indexPath.row < 0 ||
      static_cast<size_t>(indexPath.row) >= downloadVideos_.size()) {
    return;
  }
  const auto video = downloadVideos_[static_cast<size_t>(indexPath.row)];
  const std::string key = keyOf(*video);
  downloadCtrl_->removeVideoBySite(video->site.value_or(""), video->videoid.value_or(""), video->number.value_or(""));
  downloadVideos_.erase(downloadVideos_.begin() + indexPath.row);
  removeRowOfKey(key, UITableViewRowAnimation::Bottom);
  // Only the entry of its play from the cache: the online one of the same episode stays.
  PListHandle::removeValueWithBlock(kHistoryPlist, [&key](const Value& entry, size_t) {
    const auto history = VideoHistory::initWithDic(entry);
    return history && history->m3u8Md5 == key && history->isLocal;
  });
  downloadInfo(selectedList());
  followRows();
  downloadNext();
}

void LocalViewController::didInfoButtonClick(const std::string& videoid) {
  performSegueWithIdentifier("toDetail", videoid);
}

void LocalViewController::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
  const auto& destination = segue.destinationViewController();
  if (segue.identifier() == "toDetail") {
    auto detail = std::dynamic_pointer_cast<DetailInput>(destination);
    const auto* vid = std::any_cast<std::string>(&sender);
    if (detail && vid) detail->setVid(*vid);
  } else if (segue.identifier() == "toPlay") {
    auto player = std::dynamic_pointer_cast<PlayerInput>(destination);
    const auto* video = std::any_cast<std::shared_ptr<VideoCached>>(&sender);
    if (player && video && *video) LocalPlayback::fromCached(**video).handTo(*player);
  }
}

void LocalViewController::downloadDidReceiveBytes(const std::shared_ptr<VideoDownloader>& downloader,
                                                  int64_t /*receiveBytes*/) {
  const std::string key = keyOf(downloader);
  if (!rowOfKey(key)) return;
  downloadInfo(kUnfinishedList);
  if (keysOf(downloadVideos_) != shownKeys_) {
    reloadTable();
    return;
  }
  refreshRow(key);
}

void LocalViewController::downloadFinished(const std::shared_ptr<VideoDownloader>& downloader) {
  const std::string key = keyOf(downloader);
  const auto video = recordOfKey(key);
  if (!video) return;
  NSLog("下载完成=======%@", video->videoTitle.value_or(""));
  downloadInfo(kUnfinishedList);
  downloadCtrl_->cancelDownload(key);
  removeRowOfKey(key, UITableViewRowAnimation::None);
  downloadNext();
  addBadge();
}

void LocalViewController::downloadFailed(const std::shared_ptr<VideoDownloader>& downloader,
                                         const std::optional<NSError>& /*errorInfo*/) {
  const auto video = recordOfKey(keyOf(downloader));
  if (!video) return;
  NSLog("下载失败======%@", video->videoTitle.value_or(""));
  videoDownloadCtrl(video, true);
}
