#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/VideoCached.h"
#include "core/ui/BaseViewController.h"
#include "download/DownloadingDelegate.h"
#include "library/LibraryState.h"
#include "library/LibraryStateObserver.h"
#include "library/LocalCellDelegate.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UITableView.h"

class DownloadControl;

// The local library tab: it draws what its LibraryState holds (the unfinished or the finished
// cached episodes, the cache's size, the download speed, the badge of new finishes) and acts on a
// person's taps. While it shows the unfinished list it is the delegate of the downloaders and the
// one place that starts waiting videos.
//
// The rows change under the screen (a finish or a move reorders them), so whatever waits for a
// person's answer (the action sheet, the move confirmation) holds the video key and finds the
// record again when the answer comes.
class LocalViewController : public BaseViewController,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public DownloadingDelegate,
                            public UIActionSheetDelegate,
                            public UIAlertViewDelegate,
                            public LocalCellDelegate,
                            public LibraryStateObserver {
 public:
  static constexpr const char* kCellIdentifier = "LOCAL_CELL";
  static constexpr const char* kPageName = "Local";
  // The segments of the list control.
  static constexpr long kUnfinishedList = 0;
  static constexpr long kFinishedList = 1;
  static constexpr size_t kTabIndex = 2;
  static constexpr CGFloat kTopBarHeight = 40;
  static constexpr CGFloat kTipBarHeight = 35;
  static constexpr const char* kTipText = "小贴士：尽快完成下载，否则失效后需要重新添加";
  static constexpr const char* kSheetTitle = "请选择操作";
  static constexpr const char* kPlay = "播放";
  static constexpr const char* kPause = "暂停缓存";
  static constexpr const char* kResume = "缓存";
  static constexpr const char* kPlayAndResume = "播放并缓存";
  static constexpr const char* kMoveDone = "移至已完成";
  static constexpr const char* kMoveDoneTitle = "操作确认";
  static constexpr const char* kMoveDoneMessage =
      "是否确认移至已完成？该功能主要用于部分资源无法自动完成到100%的情况，该操作无法撤销！";
  static constexpr const char* kNetworkRefusedMessage =
      "您当前的网络状况与设置不允许网络播放和缓存，若要允许非WiFi播放/缓存，请前往“更多”标签设置！";

  static std::shared_ptr<LocalViewController> create();
  LocalViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  bool implementsCommitEditingStyle() const override { return true; }
  void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle style,
                          const NSIndexPath& indexPath) override;

  void actionSheetDidDismissWithButtonIndex(UIActionSheet& actionSheet, long buttonIndex) override;
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;
  void didInfoButtonClick(const std::string& videoid) override;

  void downloadDidReceiveBytes(const std::shared_ptr<VideoDownloader>& downloader, int64_t receiveBytes) override;
  void downloadFinished(const std::shared_ptr<VideoDownloader>& downloader) override;
  void downloadFailed(const std::shared_ptr<VideoDownloader>& downloader,
                      const std::optional<NSError>& errorInfo) override;

  void rowsDidReset() override;
  void rowWasRemoved(size_t row, RowExit exit) override;
  void rowDidChange(size_t row) override;
  void summaryDidChange() override;
  void badgeDidChange() override;

  // Neither shows text of its own to find it by: the badge is hidden at 0, the speed empty at first.
  const std::shared_ptr<UIButton>& badgeButton() const { return badgeButton_; }
  const std::shared_ptr<UILabel>& speedLabel() const { return speedLabel_; }

 private:
  void setupViews();
  // Top bar, table and tip bar, top to bottom between the layout guides.
  void layoutBands();
  void layoutTopBar();
  static std::shared_ptr<UILabel> makeBarLabel();
  void listChanged();
  void changeTableState();
  // Starts the next waiting video with this screen as its delegate; whether one started.
  bool downloadNext();
  // Pauses or resumes the video.
  void videoDownloadCtrl(const std::shared_ptr<VideoCached>& video, bool isPause);
  void showActionSheet(const NSIndexPath& indexPath);
  void showMoveDoneAlert(const std::shared_ptr<VideoCached>& video);
  // The video a person's answer is for, from the rows as they are now; null when it is gone.
  std::shared_ptr<VideoCached> answeredRecord(const std::string& key);
  void play(const std::shared_ptr<VideoCached>& video);
  void moveToFinished(const std::string& key);
  void setDelegateOfEveryDownloader(bool toThis);

  std::shared_ptr<DownloadControl> downloadCtrl_;
  std::unique_ptr<LibraryState> state_;
  bool inEdit_ = false;
  std::shared_ptr<UISegmentedControl> listControl_;
  std::shared_ptr<UIButton> badgeButton_;
  std::shared_ptr<UIButton> editButton_;
  std::shared_ptr<UIView> topBar_;
  std::shared_ptr<UILabel> speedLabel_;
  std::shared_ptr<UILabel> sizeLabel_;
  std::shared_ptr<UITableView> table_;
  std::shared_ptr<UIView> tipBar_;
  std::shared_ptr<UILabel> tipLabel_;
  std::shared_ptr<NSLayoutConstraint> tipBarHeight_;
  // What a person is asked about, by video key.
  std::weak_ptr<UIActionSheet> sheet_;
  std::string sheetKey_;
  std::weak_ptr<UIAlertView> moveDoneAlert_;
  std::string moveDoneKey_;
};
