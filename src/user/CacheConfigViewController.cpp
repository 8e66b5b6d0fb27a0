/*
 * Shows six cache-count rows in a grouped table, and keeps the row with the check mark in
 * selectIndex_. viewDidLoad reads the stored count and turns it into that row. Each tap writes the
 * row's count back through PlistSetting and moves the mark only when the write succeeds. Row n
 * stands for count n+1, and kUnlimitedRow stands for kUnlimited.
 */
#include "user/CacheConfigViewController.h"

#include "core/store/PListHandle.h"
#include "user/PlistSetting.h"

std::shared_ptr<CacheConfigViewController> CacheConfigViewController::create() {
  return std::make_shared<CacheConfigViewController>();
}

CacheConfigViewController::CacheConfigViewController() { setTitle("缓存设置"); }

void CacheConfigViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  listData_ = {"1个影片", "2个影片", "3个影片", "4个影片", "5个影片", "不限"};
  const auto stored = PlistSetting::first(kDownloadnumsPlist);
  // A missing file or an empty array counts as no limit, which selects the last row.
  const int64_t count = stored ? integerValue(*stored) : kUnlimited;
  // A stored 0 wraps to a row that does not exist, as does anything above 5: no row is marked.
  selectIndex_ = count == kUnlimited ? kUnlimitedRow : static_cast<uint64_t>(count - 1);
  viewsetup();
}

void CacheConfigViewController::viewsetup() {
  setTitle("缓存设置");
  dataTable_ = addGroupedTable(*this);
}

void CacheConfigViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  dataTable_->setFrame(frameBetweenLayoutGuides());
  dataTable_->reloadData();
}

long CacheConfigViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return static_cast<long>(listData_.size());
}

std::shared_ptr<UITableViewCell> CacheConfigViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                                  const NSIndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, kCellIdentifier);
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  const auto row = static_cast<size_t>(indexPath.row);
  // A row past the list gets an empty label rather than an out-of-range read.
  cell->textLabel()->setText(row < listData_.size() ? listData_[row] : "");
  cell->setAccessoryType(row == selectIndex_ ? UITableViewCellAccessoryType::Checkmark
                                             : UITableViewCellAccessoryType::None);
  return cell;
}

void CacheConfigViewController::didSelectRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& indexPath) {
  if (indexPath.row < 0) return;
  const auto row = static_cast<uint64_t>(indexPath.row);
  // The reverse of the mapping in viewDidLoad: row 2 stores 3, and the last row stores -1.
  const int64_t value = row == kUnlimitedRow ? kUnlimited : indexPath.row + 1;
  // The check mark stays on the stored choice when the new one cannot be stored.
  if (PlistSetting::replaceFirst(kDownloadnumsPlist, Value(value))) {
    selectIndex_ = row;
  } else {
    showHud(kSettingNotSaved, view());
  }
  // Reloaded whether or not the write succeeded, so the marks always follow selectIndex_.
  dataTable_->reloadData();
}
