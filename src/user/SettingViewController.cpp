/*
 * Drives the grouped settings table: up to three sections, holding switches, links to lists and
 * app information. Section positions are fixed in viewDidLoad from AppContext's inReview flag, and
 * every table method maps a section number back through sectionOf. Switch rows read their state
 * from user defaults or a plist each time a cell is filled. storeSwitch writes each change; when
 * the write fails, the table reloads from the stores so the switch flips back. The screen is the
 * delegate of every switch cell it creates.
 */
#include "user/SettingViewController.h"

#include <array>

#include "core/context/AppContext.h"
#include "core/context/AppSettings.h"
#include "core/store/PListHandle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "user/PlistSetting.h"
#include "user/SettingCell.h"

namespace {

// Row counts per section. The text arrays below are sized by them, so adding a row means changing
// both.
constexpr long kConfigRows = 4;
constexpr long kFunctionRows = 3;
constexpr long kInfoRows = 2;

constexpr std::array<const char*, kConfigRows> kConfigTexts = {"允许后台缓存", "夜间勿扰模式", "非WiFi允许播放/缓存",
                                                               "边播边存"};
constexpr std::array<const char*, kFunctionRows> kFunctionTexts = {"搜索记录", "观看记录", "我的收藏"};
constexpr std::array<const char*, kFunctionRows> kFunctionSegues = {"Setting2SearchHistory", "Setting2ViewHistory",
                                                                    "Setting2MyFav"};

// The plist of a stored switch row (rows 2 and 3), or null.
const char* plistOfRow(long row) {
  if (row == 2) return kWifi3GConfigPlist;
  if (row == 3) return kDownloadWhilePlayPlist;
  return nullptr;
}

// Sets the user-defaults boolean and writes the defaults out; when they cannot be written the
// earlier value comes back, so a later write of the defaults does not store the change after all.
bool storeDefault(const std::string& key, bool value) {
  const auto defaults = NSUserDefaults::standardUserDefaults();
  const bool previous = defaults->boolForKey(key);
  defaults->setBool(value, key);
  if (defaults->synchronize()) return true;
  defaults->setBool(previous, key);
  return false;
}

}  // namespace

std::shared_ptr<SettingViewController> SettingViewController::create() {
  return std::make_shared<SettingViewController>();
}

SettingViewController::SettingViewController() { setTitle("更多"); }

void SettingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  const bool review = AppContext::current()->inReview();
  // With inReview set, the config rows get kNoSection and the other two sections move up to 0 and
  // 1. Otherwise the sections are 0, 1 and 2.
  sectionConfig_ = review ? kNoSection : 0;
  sectionFunction_ = review ? 0 : 1;
  sectionInfo_ = review ? 1 : 2;
  viewsetup();
}

void SettingViewController::viewsetup() {
  setTitle("更多");
  dataTable_ = addGroupedTable(*this);
}

void SettingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  dataTable_->setFrame(frameBetweenLayoutGuides());
  // The switches show their stores as they are now.
  dataTable_->reloadData();
  logPageView(kPageName, true);
}

void SettingViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  logPageView(kPageName, false);
}

SettingViewController::Section SettingViewController::sectionOf(long section) const {
  if (section < 0) return Section::None;
  // Compared unsigned against the stored indexes, which is why negative sections are turned away
  // first.
  const auto index = static_cast<uint64_t>(section);
  if (index == sectionConfig_) return Section::Config;
  if (index == sectionFunction_) return Section::Function;
  if (index == sectionInfo_) return Section::Info;
  return Section::None;
}

bool SettingViewController::switchValueByRow(const NSIndexPath& indexPath) const {
  if (sectionOf(indexPath.section) != Section::Config) return false;
  const auto defaults = NSUserDefaults::standardUserDefaults();
  switch (indexPath.row) {
    case 0:
      return defaults->boolForKey(kBackgroundDownloadKey);
    case 1:
      // Shown inverted: on means the aborted flag is false. storeSwitch writes row 1 inverted to
      // match.
      return !defaults->boolForKey(kBackgroundDownloadAbortedKey);
    case 2:
    case 3: {
      const auto stored = PlistSetting::first(plistOfRow(indexPath.row));
      // A missing file, an empty array or a false first element all show the switch off.
      return stored && boolValue(*stored);
    }
    default:
      return false;
  }
}

void SettingViewController::didSwitchChanged(bool on, const NSIndexPath& cellIndexPath) {
  if (sectionOf(cellIndexPath.section) != Section::Config) return;
  // On success nothing more is needed, since the switch already shows what was stored.
  if (storeSwitch(cellIndexPath.row, on)) return;
  // The rows show the stored states again.
  dataTable_->reloadData();
  showHud(kSettingNotSaved, view());
}

bool SettingViewController::storeSwitch(long row, bool on) {
  switch (row) {
    case 0: return storeDefault(kBackgroundDownloadKey, on);
    case 1: return storeDefault(kBackgroundDownloadAbortedKey, !on);
    case 2:
    case 3: return PlistSetting::replaceFirst(plistOfRow(row), Value(on));
    // Rows without a store report success, so no warning is shown for them.
    default: return true;
  }
}

// Builds the store rating link from the store host and app id in AppSettings.
std::string SettingViewController::reviewAddress() {
  const auto settings = AppSettings::current();
  return format("itms-apps://%@/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=%@",
                settings.storeHost(), settings.storeAppId());
}

long SettingViewController::numberOfSectionsInTableView(UITableView& /*tableView*/) {
  // Must match the layout set in viewDidLoad: two sections while inReview, three otherwise.
  return AppContext::current()->inReview() ? 2 : 3;
}

long SettingViewController::numberOfRowsInSection(UITableView& /*tableView*/, long section) {
  switch (sectionOf(section)) {
    case Section::Config:
      return kConfigRows;
    case Section::Function:
      return kFunctionRows;
    case Section::Info:
      return kInfoRows;
    case Section::None:
      return 0;
  }
  return 0;
}

std::optional<std::string> SettingViewController::titleForHeaderInSection(UITableView& /*tableView*/, long section) {
  switch (sectionOf(section)) {
    case Section::Config:
      return "设置";
    case Section::Function:
      return "功能";
    case Section::Info:
      return "软件信息";
    case Section::None:
      return "";
  }
  return "";
}

std::string SettingViewController::rowText(const NSIndexPath& indexPath) const {
  const auto row = static_cast<size_t>(indexPath.row);
  switch (sectionOf(indexPath.section)) {
    case Section::Config:
      // Out-of-range rows get an empty string rather than an out-of-bounds read.
      return row < kConfigTexts.size() ? kConfigTexts[row] : "";
    case Section::Function:
      return row < kFunctionTexts.size() ? kFunctionTexts[row] : "";
    case Section::Info:
      if (row == 0) return format("关于%@", NSBundle::mainBundle()->displayName());
      return row == 1 ? "去评分" : "";
    case Section::None:
      return "";
  }
  return "";
}

std::shared_ptr<UITableViewCell> SettingViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
  if (sectionOf(indexPath.section) == Section::Config) {
    auto cell = std::dynamic_pointer_cast<SettingCell>(tableView.dequeueReusableCellWithIdentifier(kSwitchCellIdentifier));
    if (!cell) {
      cell = SettingCell::initWithStyle(UITableViewCellStyle::Default, kSwitchCellIdentifier);
      // Set only on a fresh cell; a dequeued switch cell keeps the delegate it was given when
      // made.
      cell->setDelegate(sharedFrom(this));
    }
    cell->lb_title()->setText(rowText(indexPath));
    // Filled before it learns its row: the fill is silent, and the switch belongs to this row only
    // from here on.
    cell->valueForCell(switchValueByRow(indexPath));
    cell->setIndexPath(indexPath);
    return cell;
  }
  auto cell = tableView.dequeueReusableCellWithIdentifier(kLinkCellIdentifier);
  if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, kLinkCellIdentifier);
  // Every non-switch row shows a disclosure arrow, whether it pushes a screen or leaves the app.
  cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
  cell->textLabel()->setText(rowText(indexPath));
  return cell;
}

void SettingViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto row = static_cast<size_t>(indexPath.row);
  switch (sectionOf(indexPath.section)) {
    case Section::Function:
      // The row picks the segue from kFunctionSegues; row 1, for example, opens the viewing
      // history.
      if (row < kFunctionSegues.size()) performSegueWithIdentifier(kFunctionSegues[row]);
      return;
    case Section::Info:
      if (row == 0) performSegueWithIdentifier("Setting2AboutUs");
      // Row 1 leaves the app for the store rating page built by reviewAddress.
      if (row == 1) UIApplication::sharedApplication().openURL(reviewAddress());
      return;
    case Section::Config:
    case Section::None:
      return;
  }
}

void SettingViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& /*sender*/) {
  // Every pushed screen hides the bottom bar, whichever segue led to it.
  if (const auto& destination = segue.destinationViewController()) destination->setHidesBottomBarWhenPushed(true);
}
