#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ui/BaseViewController.h"
#include "platform/ui/UITableView.h"
#include "user/SettingCellDelegate.h"

// The settings tab: four switches for caching and playback (left out in review mode), links to
// the user's lists, and the about and review rows. The switches read their stores every time
// their rows are built and write a change at once.
class SettingViewController : public BaseViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public SettingCellDelegate {
 public:
  // A section index that never names a shown section: the switches' in review mode.
  static constexpr uint64_t kNoSection = 99;
  static constexpr const char* kSwitchCellIdentifier = "tb_cell1";
  static constexpr const char* kLinkCellIdentifier = "tb_cell";
  // YES: caching goes on in the background.
  static constexpr const char* kBackgroundDownloadKey = "BackgroundDownload";
  // YES means the night quiet mode is off, so a missing key shows the mode on.
  static constexpr const char* kBackgroundDownloadAbortedKey = "BackgroundDownloadAborted";
  static constexpr const char* kPageName = "Setting";

  static std::shared_ptr<SettingViewController> create();
  SettingViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  // What the switch of the row shows; false outside the switch rows.
  bool switchValueByRow(const NSIndexPath& indexPath) const;
  // A change that cannot be stored puts the switch back and says so in a toast.
  void didSwitchChanged(bool on, const NSIndexPath& cellIndexPath) override;
  // The address of the app's review page in the store.
  static std::string reviewAddress();

  long numberOfSectionsInTableView(UITableView& tableView) override;
  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::optional<std::string> titleForHeaderInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

  uint64_t SETTING_SECTION_CONFIG() const { return sectionConfig_; }
  uint64_t SETTING_SECTION_FUNCTION() const { return sectionFunction_; }
  uint64_t SETTING_SECTION_INFO() const { return sectionInfo_; }
  const std::shared_ptr<UITableView>& dataTable() const { return dataTable_; }

 private:
  enum class Section { Config, Function, Info, None };

  void viewsetup();
  Section sectionOf(long section) const;
  std::string rowText(const NSIndexPath& indexPath) const;
  // Stores the new state of a switch row; false when it could not be stored, which changes nothing.
  static bool storeSwitch(long row, bool on);

  uint64_t sectionConfig_ = 0;
  uint64_t sectionFunction_ = 1;
  uint64_t sectionInfo_ = 2;
  std::shared_ptr<UITableView> dataTable_;
};
