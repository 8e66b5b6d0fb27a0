/*
 * Implements the list template for the two record types instantiated at the end. The table and the
 * clear button are built once in viewDidLoad, and the rows are read from the file in
 * viewDidAppear. Deletions go to the file through PListHandle first and touch listData_ only after
 * the file has changed. listData_ thus mirrors the file entry for entry, so a row index also
 * serves as a file index.
 */
#include "user/PlistListViewController.h"

#include "core/model/VideoFavorite.h"
#include "core/model/VideoHistory.h"
#include "core/store/PListHandle.h"
#include "core/ui/CommonFunctionView.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"

template <class Record>
PlistListViewController<Record>::PlistListViewController(std::string file, std::string title, std::string cleanMessage)
    : file_(std::move(file)), title_(std::move(title)), cleanMessage_(std::move(cleanMessage)) {
  setTitle(title_);
}

template <class Record>
void PlistListViewController<Record>::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  // The button target and the table's data source and delegate are all this controller, reached
  // through a shared pointer to it.
  const auto self = sharedFrom(this);
  btnClean_ = CommonFunction::navButton("清空");
  btnClean_->setFrame(CGRect::make(0, 0, 40, 17));
  btnClean_->addTarget(self, &PlistListViewController::cleanData, UIControlEventTouchUpInside);
  navigationItem()->setRightBarButtonItem(UIBarButtonItem::createWithCustomView(btnClean_));

  setTitle(title_);
  dataTable_ = UITableView::create(frameBetweenLayoutGuides());
  dataTable_->setDataSource(self);
  dataTable_->setDelegate(self);
  CommonFunction::setExtraCellLineHidden(dataTable_);
  view()->addSubview(dataTable_);
}

template <class Record>
void PlistListViewController<Record>::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  dataTable_->setFrame(frameBetweenLayoutGuides());
}

template <class Record>
void PlistListViewController<Record>::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Cleared first, so a missing file or one that holds no array shows an empty list.
  listData_.clear();
  const auto entries = PListHandle::getAllValues(file_, -1);
  if (entries && entries->is_array()) {
    // One record per entry, even for an entry that is no dictionary, so rows and file stay aligned.
    for (const auto& entry : *entries) {
      auto record = Record::initWithDic(entry);
      listData_.push_back(record ? std::move(record) : std::make_shared<Record>());
    }
  }
  dataTable_->reloadData();
}

template <class Record>
void PlistListViewController<Record>::cleanData() {
  // The answer comes back in alertViewClickedButtonAtIndex, since this controller is the alert's
  // delegate.
  UIAlertView::create(kCleanTitle, cleanMessage_, sharedFrom(this), "取消", {"删除"})->show();
}

template <class Record>
void PlistListViewController<Record>::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  // Only the cancel index is tested, so any other button empties the file and the list.
  if (buttonIndex == alertView.cancelButtonIndex()) return;
  if (!PListHandle::cleanPlist(file_, PListType::Array)) {
    showHud(kCleanFailed, view());
    return;
  }
  listData_.clear();
  dataTable_->reloadData();
}

template <class Record>
long PlistListViewController<Record>::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return static_cast<long>(listData_.size());
}

template <class Record>
void PlistListViewController<Record>::commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle style,
                                                         const NSIndexPath& indexPath) {
  // Only a delete of a row inside the list reaches the file. Other editing styles and out-of-range
  // rows are ignored.
  if (style != UITableViewCellEditingStyle::Delete || indexPath.row < 0) return;
  const auto index = static_cast<size_t>(indexPath.row);
  if (index >= listData_.size()) return;
  if (!PListHandle::removeValueForIndex(file_, index)) {
    showHud(kDeleteFailed, view());
    return;
  }
  // Erased only after the file lost the same index, keeping the two aligned: deleting row 2 of 5
  // leaves 4 rows and 4 entries.
  listData_.erase(listData_.begin() + static_cast<std::ptrdiff_t>(index));
  tableView.deleteRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::Bottom);
}

template <class Record>
std::shared_ptr<Record> PlistListViewController<Record>::recordAt(const NSIndexPath& indexPath) const {
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= listData_.size()) return nullptr;
  return listData_[static_cast<size_t>(indexPath.row)];
}

// The member definitions live in this file, so only these two record types can be used.
template class PlistListViewController<VideoFavorite>;
template class PlistListViewController<VideoHistory>;
