#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/VideoCached.h"
#include "core/ui/BaseViewController.h"
#include "download/DownloadingDelegate.h"
#include "library/LocalCellDelegate.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UITableView.h"

class DownloadControl;

// The local library tab: the unfinished and the finished cached episodes, read from the download
// database with the download manager's live state over them, the cache's size and the download
// speed. While it shows the unfinished list it is the delegate of the downloaders and the one
// place that starts waiting videos.
//
// The rows change under the screen (every progress report reads them again, a finish or a move
// reorders them), so whatever waits for a person's answer (the action sheet, the move
// confirmation) holds the video key and finds the record again when the answer comes; and
// whenever the rows are read again the table follows them, row for row or by a reload.
class LocalViewController : public BaseViewController,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public DownloadingDelegate,
                            public UIActionSheetDelegate,
                            public UIAlertViewDelegate,
                            public LocalCellDelegate {
 public:
  static constexpr const char* kCellIdentifier = "LOCAL_CELL";
  static constexpr const char* kPageName = "Local";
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
  void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;

  // Reads the list (0 unfinished, 1 finished) from the database with the live state over it.
  void downloadInfo(long list);
  void updateLocalDiscIntoLabel();
  // Starts the next waiting video with this screen as its delegate; whether one started.
  bool downloadNext();
  // Pauses or resumes the video.
  void videoDownloadCtrl(const std::shared_ptr<VideoCached>& video, bool isPause);
  void showActionSheet(const NSIndexPath& indexPath);
  void showMoveDoneAlert(const std::shared_ptr<VideoCached>& video);
  void addBadge();
  void changeTableState();
  void event_change_list();

  // The speed text for an average bandwidth in bytes per second; nothing below 1 KB/s, where the
  // label keeps what it showed.
  static std::optional<std::string> speedText(uint64_t averageBytesPerSecond);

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

  const std::vector<std::shared_ptr<VideoCached>>& downloadVideos() const { return downloadVideos_; }
  int64_t videocount() const { return videocount_; }
  int64_t videofilesize() const { return videofilesize_; }
  bool inEdit() const { return inEdit_; }
  const std::shared_ptr<UISegmentedControl>& segCtl() const { return segCtl_; }
  const std::shared_ptr<UIButton>& btn_badge() const { return btnBadge_; }
  const std::shared_ptr<UIButton>& btn_edit() const { return btnEdit_; }
  const std::shared_ptr<UIView>& view_tip() const { return viewTip_; }
  const std::shared_ptr<UILabel>& lb_speed() const { return lbSpeed_; }
  const std::shared_ptr<UILabel>& lb_mem() const { return lbMem_; }
  const std::shared_ptr<UITableView>& tb_local() const { return tbLocal_; }
  const std::shared_ptr<UIView>& view_tip2() const { return viewTip2_; }
  const std::shared_ptr<UILabel>& lb_tips() const { return lbTips_; }
  const std::shared_ptr<NSLayoutConstraint>& tip2Constraint() const { return tip2Constraint_; }

 private:
  long selectedList() const;
  void viewsetup();
  // Top bar, table and tip bar, top to bottom between the layout guides.
  void layoutBands();
  void layoutTopBar();
  static std::shared_ptr<UILabel> createLB();
  // The row of the key among the rows read last, or nothing.
  std::optional<size_t> rowOfKey(const std::string& key) const;
  std::shared_ptr<VideoCached> recordOfKey(const std::string& key) const;
  // The video a person's answer is for, from the rows as they are now; null when it is gone.
  std::shared_ptr<VideoCached> answeredRecord(const std::string& key);
  // Reloads the table from the rows read last.
  void reloadTable();
  // After the rows were read again: a reload when they are no longer the rows the table shows.
  void followRows();
  // The video has left the rows read last: its row goes from the table when the table showed it
  // and nothing else changed; otherwise the table reloads.
  void removeRowOfKey(const std::string& key, UITableViewRowAnimation animation);
  // The row's cell takes its record again, then the top bar.
  void refreshRow(const std::string& key);
  void resume(const std::shared_ptr<VideoCached>& video);
  void play(const std::shared_ptr<VideoCached>& video);
  void moveToFinished(const std::string& key);
  void setDelegateOfEveryDownloader(bool toThis);

  std::shared_ptr<DownloadControl> downloadCtrl_;
  std::vector<std::shared_ptr<VideoCached>> downloadVideos_;
  // The keys of the rows the table shows, in order.
  std::vector<std::string> shownKeys_;
  int64_t videocount_ = 0;
  int64_t videofilesize_ = 0;
  bool inEdit_ = false;
  std::shared_ptr<UISegmentedControl> segCtl_;
  std::shared_ptr<UIButton> btnBadge_;
  std::shared_ptr<UIButton> btnEdit_;
  std::shared_ptr<UIView> viewTip_;
  std::shared_ptr<UILabel> lbSpeed_;
  std::shared_ptr<UILabel> lbMem_;
  std::shared_ptr<UITableView> tbLocal_;
  std::shared_ptr<UIView> viewTip2_;
  std::shared_ptr<UILabel> lbTips_;
  std::shared_ptr<NSLayoutConstraint> tip2Constraint_;
  // What a person is asked about, by video key.
  std::weak_ptr<UIActionSheet> sheet_;
  std::string sheetKey_;
  std::weak_ptr<UIAlertView> moveDoneAlert_;
  std::string moveDoneKey_;
};
