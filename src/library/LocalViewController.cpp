/*
 * Runs the library tab. It owns a LibraryState made in viewDidLoad, listens to it as its observer,
 * and turns each message into a table reload, a row removal, a cell refill, bar text or the badge.
 * It also serves as the delegate of downloaders while the unfinished list shows: progress goes to
 * the state, and it handles finishes and failures itself. Answers from the action sheet and the
 * move-done alert are kept by video key and looked up again after a refresh. Whenever a video
 * stops or leaves, downloadNext asks the manager for the next download.
 */
#include "library/LocalViewController.h"

#include <algorithm>

#include "core/context/AppContext.h"
#include "core/model/VideoHistory.h"
#include "core/store/PListHandle.h"
#include "core/ui/CommonFunctionView.h"
#include "core/ui/DetailInput.h"
#include "core/ui/LocalPlayback.h"
#include "core/ui/PlayerInput.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "download/VideoDownloader.h"
#include "library/LocalDownloadingCell.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/SharedFrom.h"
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

std::string keyOf(const VideoCached& video) { return LibraryState::keyOf(video); }

// A null downloader, or one with no record, gives an empty key.
std::string keyOf(const std::shared_ptr<VideoDownloader>& downloader) {
  const auto video = downloader ? downloader->videoCached() : nullptr;
  return video ? keyOf(*video) : "";
}

}  // namespace

std::shared_ptr<LocalViewController> LocalViewController::create() { return std::make_shared<LocalViewController>(); }

LocalViewController::LocalViewController() { setTitle("本地"); }

std::shared_ptr<UILabel> LocalViewController::makeBarLabel() {
  // Placed by layoutBands, as the bars around them are.
  auto label = std::make_shared<UILabel>();
  label->setFont(UIFont::systemFontOfSize(14));
  label->setTextColor(UIColor::colorWithWhite(0.4, 1));
  return label;
}

void LocalViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  downloadCtrl_ = DownloadControl::sharedInstance();
  state_ = std::make_unique<LibraryState>(downloadCtrl_);
  // The state holds the observer weakly, so messages reach this controller only while it lives.
  const auto self = sharedFrom(this);
  state_->setObserver(std::static_pointer_cast<LibraryStateObserver>(self));

  listControl_ = UISegmentedControl::create({"未完成", "已完成"});
  listControl_->setWidthForSegmentAtIndex(kSegmentWidth, 0);
  listControl_->setWidthForSegmentAtIndex(kSegmentWidth, 1);
  listControl_->setFrame(CGRect::make(0, 0, 2 * kSegmentWidth, UISegmentedControl::kHeight));
  listControl_->setTintColor(UIColor::whiteColor());
  listControl_->setSelectedSegmentIndex(kUnfinishedList);
  listControl_->addTarget(self, &LocalViewController::listChanged, UIControlEventValueChanged);
  badgeButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // On the 200-point control, x 185 with a 20-point badge overhangs the right end by 5 points and
  // rises 10 above the top.
  badgeButton_->setFrame(CGRect::make(185, -10, kBadgeSize, kBadgeSize));
  badgeButton_->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
  badgeButton_->layer()->setCornerRadius(kBadgeSize / 2);
  badgeButton_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
  badgeButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  listControl_->addSubview(badgeButton_);
  // Needs state_ already made, since it reads the badge from it; with no unseen finishes the badge
  // stays hidden.
  badgeDidChange();
  navigationItem()->setTitleView(listControl_);

  editButton_ = CommonFunction::navButton("删除");
  editButton_->setFrame(CGRect::make(0, 0, 40, 17));
  editButton_->addTarget(self, &LocalViewController::changeTableState, UIControlEventTouchUpInside);
  navigationItem()->setRightBarButtonItem(UIBarButtonItem::createWithCustomView(editButton_));
  // Runs after state_ exists, since the table's data source answers from it.
  setupViews();
}

void LocalViewController::setupViews() {
  const auto self = sharedFrom(this);
  topBar_ = UIView::create();
  topBar_->setBackgroundColor(barColor());
  speedLabel_ = makeBarLabel();
  sizeLabel_ = makeBarLabel();
  sizeLabel_->setTextAlignment(NSTextAlignment::Right);
  topBar_->addSubview(speedLabel_);
  topBar_->addSubview(sizeLabel_);

  table_ = UITableView::create();
  table_->setDataSource(self);
  table_->setDelegate(self);
  CommonFunction::setExtraCellLineHidden(table_);

  tipBar_ = UIView::create();
  tipBar_->setBackgroundColor(barColor());
  tipLabel_ = std::make_shared<UILabel>();
  tipLabel_->setFont(UIFont::systemFontOfSize(13));
  tipLabel_->setTextColor(UIColor::colorWithWhite(0.4, 1));
  tipLabel_->setText(kTipText);
  tipBar_->addSubview(tipLabel_);
  // Held so that listChanged can set the tip bar's height to 0. layoutBands reads its constant, so
  // it must exist before the first layout.
  tipBarHeight_ = NSLayoutConstraint::constraintWithItem(tipBar_, NSLayoutAttribute::Height, NSLayoutRelation::Equal,
                                                         nullptr, NSLayoutAttribute::NotAnAttribute, 1, kTipBarHeight);
  tipBar_->addConstraint(tipBarHeight_);

  const auto& root = view();
  root->addSubview(topBar_);
  root->addSubview(table_);
  root->addSubview(tipBar_);
  layoutBands();
}

// The bars and the table are stacked here rather than by a chain between the layout guides, which
// the constraint resolver does not settle; the tip bar's height is its constraint's constant.
void LocalViewController::layoutBands() {
  const CGRect bounds = view()->bounds();
  const CGFloat width = bounds.size.width;
  const CGFloat top = topLayoutLength();
  const CGFloat tipHeight = tipBarHeight_->constant();
  const CGFloat bottom = bounds.size.height - bottomLayoutLength();
  topBar_->setFrame(CGRect::make(0, top, width, kTopBarHeight));
  const CGFloat tableTop = top + kTopBarHeight;
  // The table fills the room between the top bar and the tip bar, never with a negative height;
  // with the tip bar at 0 it reaches the bottom guide.
  table_->setFrame(CGRect::make(0, tableTop, width, std::max<CGFloat>(0, bottom - tipHeight - tableTop)));
  tipBar_->setFrame(CGRect::make(0, bottom - tipHeight, width, tipHeight));

  layoutTopBar();
  // The tip "|-10-[tip]-10-|", centred.
  tipLabel_->setFrame(CGRect::make(kBarMargin, (tipHeight - kLineHeight) / 2,
                                   std::max<CGFloat>(0, width - 2 * kBarMargin), std::min(kLineHeight, tipHeight)));
}

// "|-10-[speed(==100)]-20-[size]-10-|", centred; but the size line also takes what the speed
// leaves: the whole bar while no speed shows, else all after the speed's text. At 100 points the
// speed's place would cut "共2个视频，已占用218.00KB" beside an empty left half.
void LocalViewController::layoutTopBar() {
  const CGFloat width = view()->bounds().size.width;
  const CGFloat y = (kTopBarHeight - kLineHeight) / 2;
  speedLabel_->setFrame(CGRect::make(kBarMargin, y, kSpeedWidth, kLineHeight));
  // Example: a 60-point speed text takes 60 + 20 = 80, so the size line starts at 90. A hidden
  // speed lets the size line start at 10 and end 10 short of the edge.
  const CGFloat speed =
      speedLabel_->isHidden() ? 0 : std::min(kSpeedWidth, speedLabel_->intrinsicContentSize().width) + 2 * kBarMargin;
  const CGFloat sizeX = kBarMargin + speed;
  sizeLabel_->setFrame(CGRect::make(sizeX, y, std::max<CGFloat>(0, width - sizeX - kBarMargin), kLineHeight));
}

void LocalViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The bands are placed again before each appearance, so they follow the current guide lengths.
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
  // The rows are read anew on each appearance and told as a reset.
  state_->reload();
  if (state_->list() != LibraryState::List::Unfinished) return;
  // A download that nobody hears (one added from a title's screen) reports here from now on.
  const auto self = sharedFrom(this);
  for (const auto& video : state_->rows()) {
    const auto downloader = downloadCtrl_->downloaderForKey(keyOf(*video));
    // Only downloaders without a delegate are taken over; one already reporting elsewhere is left
    // alone.
    if (downloader && !downloader->delegate()) downloader->setDelegate(self);
  }
}

void LocalViewController::rowsDidReset() { table_->reloadData(); }

void LocalViewController::rowWasRemoved(size_t row, RowExit exit) {
  // A finished download's row goes without animation; a dismissed one slides out toward the
  // bottom.
  table_->deleteRowsAtIndexPaths({{0, static_cast<long>(row)}}, exit == RowExit::Finished
                                                                    ? UITableViewRowAnimation::None
                                                                    : UITableViewRowAnimation::Bottom);
}

void LocalViewController::rowDidChange(size_t row) {
  // Only a row whose table cell is a LocalDownloadingCell is refilled here; otherwise
  // cellForRowAtIndexPath fills it when the table asks.
  const auto cell =
      std::dynamic_pointer_cast<LocalDownloadingCell>(table_->cellForRowAtIndexPath({0, static_cast<long>(row)}));
  if (cell) cell->valueForCell(state_->rows()[row]);
}

void LocalViewController::summaryDidChange() {
  sizeLabel_->setText(state_->sizeLine());
  speedLabel_->setHidden(!state_->showsSpeed());
  if (state_->showsSpeed()) speedLabel_->setText(state_->speed());
  // Laid out again after the speed label's hidden flag and text change, since the size line's
  // start depends on both.
  layoutTopBar();
}

void LocalViewController::badgeDidChange() {
  badgeButton_->setTitle(state_->badgeText(), UIControlStateNormal);
  badgeButton_->setHidden(!state_->showsBadge());
}

bool LocalViewController::downloadNext() {
  MainThread::assertCurrent();
  // Returns false when the manager has nothing next. Otherwise it starts that download by key and
  // reloads the rows so they show it. It takes the reports only when a downloader exists for the
  // key afterwards.
  const auto next = downloadCtrl_->nextDownloader();
  if (!next) return false;
  const std::string key = keyOf(next);
  downloadCtrl_->addDownloadWithM3u8Md5(key);
  state_->reload();
  const auto started = downloadCtrl_->downloaderForKey(key);
  if (started) started->setDelegate(sharedFrom(this));
  return started != nullptr;
}

void LocalViewController::videoDownloadCtrl(const std::shared_ptr<VideoCached>& video, bool isPause) {
  if (!video) return;
  const std::string key = keyOf(*video);
  if (isPause) {
    downloadCtrl_->cancelDownload(key);
    // Pausing starts the next download. When one starts, its reload has already given every row
    // its live state, so nothing more is told.
    if (downloadNext()) return;
  } else if (!downloadCtrl_->downloaderForKey(key)) {
    // A resume adds a download only when the key has none. A network setting that refuses
    // downloads stops here with an alert and tells no change.
    if (!DownloadControl::canPlayDownloadByNetworkConfigure()) {
      UIAlertView::create("提示", kNetworkRefusedMessage, {}, "知道了")->show();
      return;
    }
    MainThread::assertCurrent();
    downloadCtrl_->addDownloadWithM3u8Md5(key);
    const auto resumed = downloadCtrl_->downloaderForKey(key);
    if (resumed && !resumed->isWaiting()) resumed->setDelegate(sharedFrom(this));
  }
  // Reached after a resume, after a pause that started nothing, or when the key already had a
  // downloader; the row then takes its live state.
  state_->videoStateChanged(key);
}

std::shared_ptr<VideoCached> LocalViewController::answeredRecord(const std::string& key) {
  // Reads the rows again so the record is the current one, or null once the video has left the
  // list.
  state_->refresh();
  return state_->recordOfKey(key);
}

void LocalViewController::showActionSheet(const NSIndexPath& indexPath) {
  const auto video = state_->rowAt(indexPath.row);
  if (!video) return;
  auto sheet = UIActionSheet::create(kSheetTitle, sharedFrom(this), "取消");
  sheet->addButtonWithTitle(kPlay);
  // The buttons depend on the row: pause while it downloads, otherwise resume and play-and-resume.
  if (video->isDownloading) {
    sheet->addButtonWithTitle(kPause);
  } else {
    sheet->addButtonWithTitle(kResume);
    sheet->addButtonWithTitle(kPlayAndResume);
  }
  // Moving to the finished list is offered, marked destructive, only once at least one byte is
  // cached.
  if (video->completedsize.value_or(0) >= 1) sheet->setDestructiveButtonIndex(sheet->addButtonWithTitle(kMoveDone));
  sheet_ = sheet;
  // The sheet is held weakly and its answer is tied to a key, not an index path, so a later answer
  // finds the same video.
  sheetKey_ = keyOf(*video);
  sheet->showInView(view());
}

void LocalViewController::actionSheetDidDismissWithButtonIndex(UIActionSheet& actionSheet, long buttonIndex) {
  // Answers from another sheet, or the cancel button, are ignored. Choices are matched by title,
  // because the button indexes vary with the row's state.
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
    // Resumes before playing; a refused network leaves the download paused, but playback still
    // goes ahead.
    videoDownloadCtrl(video, false);
    play(video);
  }
}

void LocalViewController::showMoveDoneAlert(const std::shared_ptr<VideoCached>& video) {
  if (!video) return;
  auto alert = UIAlertView::create(kMoveDoneTitle, kMoveDoneMessage, sharedFrom(this), "取消", {"确定"});
  // Held weakly with its key, so alertViewClickedButtonAtIndex answers only this alert, and for
  // this video.
  moveDoneAlert_ = alert;
  moveDoneKey_ = keyOf(*video);
  alert->show();
}

void LocalViewController::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  if (moveDoneAlert_.lock().get() != &alertView || buttonIndex == alertView.cancelButtonIndex()) return;
  moveToFinished(moveDoneKey_);
}

void LocalViewController::moveToFinished(const std::string& key) {
  // Looked up again because the rows may have changed while the alert was up; a video already gone
  // does nothing.
  const auto video = answeredRecord(key);
  if (!video) return;
  const std::string site = video->site.value_or("");
  const std::string videoid = video->videoid.value_or("");
  const std::string number = video->number.value_or("");
  // mp4 records and other records are marked completed through different manager calls.
  if (video->isMp4) {
    downloadCtrl_->completedMp4BySite(site, videoid, number);
  } else {
    downloadCtrl_->completedBySite(site, videoid, number);
  }
  // Order matters here. The manager marks the video first, so the re-read finds its row gone and
  // can tell a single removal. Then the next download starts, and the badge counts one more unseen
  // finish.
  state_->videoLeft(key, RowExit::Dismissed);
  downloadNext();
  state_->countFinish();
}

void LocalViewController::play(const std::shared_ptr<VideoCached>& video) { performSegue("toPlay", video); }

void LocalViewController::changeTableState() {
  inEdit_ = !inEdit_;
  editButton_->setTitle(inEdit_ ? "完成" : "删除", UIControlStateNormal);
  table_->setEditing(inEdit_, true);
}

void LocalViewController::listChanged() {
  const bool finished = listControl_->selectedSegmentIndex() == kFinishedList;
  // The tip bar shows only on the unfinished list; its height goes to 0 so that layoutBands gives
  // its room to the table.
  tipBar_->setHidden(finished);
  tipBarHeight_->setConstant(finished ? 0 : kTipBarHeight);
  layoutBands();
  state_->showList(finished ? LibraryState::List::Finished : LibraryState::List::Unfinished);
  // Downloaders report to this controller only while the unfinished list shows; switching to the
  // finished list clears every delegate.
  setDelegateOfEveryDownloader(!finished);
  // The other list's offset would leave a short list scrolled out of view: each starts at its top.
  table_->setContentOffset({0, -table_->contentInset().top});
}

void LocalViewController::setDelegateOfEveryDownloader(bool toThis) {
  // An empty weak pointer clears each downloader's delegate.
  const std::weak_ptr<DownloadingDelegate> delegate =
      toThis ? std::weak_ptr<DownloadingDelegate>(sharedFrom(this)) : std::weak_ptr<DownloadingDelegate>();
  for (const auto& [key, downloader] : downloadCtrl_->downloadVideos()) {
    if (downloader) downloader->setDelegate(delegate);
  }
}

long LocalViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return static_cast<long>(state_->rows().size());
}

std::optional<CGFloat> LocalViewController::heightForRowAtIndexPath(UITableView& /*tableView*/,
                                                                   const NSIndexPath& /*indexPath*/) {
  const bool pad = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad;
  // Unfinished rows are 10 points taller than finished ones on both a pad and a phone: 100 or 90
  // against 90 or 80.
  if (state_->list() == LibraryState::List::Unfinished) return pad ? 100 : 90;
  return pad ? 90 : 80;
}

std::shared_ptr<UITableViewCell> LocalViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<LocalDownloadingCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = LocalDownloadingCell::initWithStyle(UITableViewCellStyle::Default, kCellIdentifier);
    // The delegate is set once when a cell is made; a reused cell keeps it.
    cell->setDelegate(sharedFrom(this));
  }
  // A row outside the state's rows leaves the cell's content as it was.
  if (const auto video = state_->rowAt(indexPath.row)) cell->valueForCell(video);
  return cell;
}

void LocalViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // Unfinished rows open the action sheet; finished rows play straight away.
  if (state_->list() == LibraryState::List::Unfinished) {
    showActionSheet(indexPath);
    return;
  }
  if (const auto video = state_->rowAt(indexPath.row)) play(video);
}

void LocalViewController::commitEditingStyle(UITableView& /*tableView*/, UITableViewCellEditingStyle style,
                                             const NSIndexPath& indexPath) {
  const auto video = state_->rowAt(indexPath.row);
  // Ignored unless it is a delete of a row still in the state.
  if (style != UITableViewCellEditingStyle::Delete || !video) return;
  const std::string key = keyOf(*video);
  // The video leaves the manager, and its local history entry is dropped, before videoLeft
  // re-reads. So the row goes as a single removal when nothing else changed, and then the next
  // download starts.
  downloadCtrl_->removeVideoBySite(video->site.value_or(""), video->videoid.value_or(""), video->number.value_or(""));
  // Only the entry of its play from the cache: the online one of the same episode stays.
  PListHandle::removeValueWithBlock(kHistoryPlist, [&key](const Value& entry, size_t) {
    const auto history = VideoHistory::initWithDic(entry);
    return history && history->m3u8Md5 == key && history->isLocal;
  });
  state_->videoLeft(key, RowExit::Dismissed);
  downloadNext();
}

void LocalViewController::didInfoButtonClick(const std::string& videoid) {
  performSegue("toDetail", videoid);
}

void LocalViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  const auto& destination = segue.destinationViewController();
  if (segue.identifier() == "toDetail") {
    auto detail = std::dynamic_pointer_cast<DetailInput>(destination);
    // Each segue takes its sender as the variant alternative it expects; a mismatch or a failed
    // cast does nothing.
    const auto* vid = std::get_if<std::string>(&sender);
    if (detail && vid) detail->setVid(*vid);
  } else if (segue.identifier() == "toPlay") {
    auto player = std::dynamic_pointer_cast<PlayerInput>(destination);
    const auto* video = std::get_if<std::shared_ptr<VideoCached>>(&sender);
    if (player && video && *video) LocalPlayback::fromCached(**video).handTo(*player);
  }
}

void LocalViewController::downloadDidReceiveBytes(const std::shared_ptr<VideoDownloader>& downloader,
                                                  int64_t /*receiveBytes*/) {
  // The state ignores progress for a key that is not in its rows.
  state_->videoProgressed(keyOf(downloader));
}

void LocalViewController::downloadFinished(const std::shared_ptr<VideoDownloader>& downloader) {
  const std::string key = keyOf(downloader);
  // A finish for a video not in the rows is ignored.
  const auto video = state_->recordOfKey(key);
  if (!video) return;
  NSLog("下载完成=======%@", video->videoTitle.value_or(""));
  // The row leaves in the state's re-read before the downloader is cancelled and the next one
  // started; the finish also raises the badge.
  state_->videoLeft(key, RowExit::Finished);
  downloadCtrl_->cancelDownload(key);
  downloadNext();
  state_->countFinish();
}

void LocalViewController::downloadFailed(const std::shared_ptr<VideoDownloader>& downloader,
                                         const std::optional<NSError>& /*errorInfo*/) {
  const auto video = state_->recordOfKey(keyOf(downloader));
  if (!video) return;
  NSLog("下载失败======%@", video->videoTitle.value_or(""));
  // A failure is handled as a pause, which also starts the next download.
  videoDownloadCtrl(video, true);
}
