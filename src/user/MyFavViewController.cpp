/*
 * Specialises the plist list for favourites. The base class loads, deletes and clears the records.
 * This class draws each record in a ListViewCell, logs a page view while visible and opens a
 * title's detail page. A tap passes the tapped record as the segue sender, and prepareSegue reads
 * its vid back out of that sender.
 */
#include "user/MyFavViewController.h"

#include "core/store/PListHandle.h"
#include "core/ui/DetailInput.h"
#include "core/ui/ListViewCell.h"
#include "platform/ui/UIStoryboardSegue.h"

std::shared_ptr<MyFavViewController> MyFavViewController::create() { return std::make_shared<MyFavViewController>(); }

MyFavViewController::MyFavViewController()
    : PlistListViewController(kFavoritePlist, "我的收藏", "是否删除所有收藏记录？") {}

void MyFavViewController::viewWillAppear(bool animated) {
  PlistListViewController::viewWillAppear(animated);
  logPageView(kPageName, true);
}

void MyFavViewController::viewWillDisappear(bool animated) {
  PlistListViewController::viewWillDisappear(animated);
  logPageView(kPageName, false);
}

std::optional<CGFloat> MyFavViewController::heightForRowAtIndexPath(UITableView& /*tableView*/,
                                                                    const NSIndexPath& /*indexPath*/) {
  // Every row has the same height, whatever the record.
  return ListViewCell::customHeightForCell();
}

std::shared_ptr<UITableViewCell> MyFavViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) {
  // A dequeued cell that is not a ListViewCell casts to null, and a fresh one is made.
  auto cell = std::dynamic_pointer_cast<ListViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = ListViewCell::create(UITableViewCellStyle::Default, kCellIdentifier);
  if (const auto favorite = recordAt(indexPath)) cell->valueForCell2(*favorite);
  return cell;
}

void MyFavViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (const auto favorite = recordAt(indexPath)) performSegue("toDetail", favorite);
}

void MyFavViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  if (segue.identifier() != "toDetail") return;
  auto detail = std::dynamic_pointer_cast<DetailInput>(segue.destinationViewController());
  const auto* favorite = std::get_if<std::shared_ptr<VideoFavorite>>(&sender);
  // Does nothing when the destination is no DetailInput or the sender holds no favourite. A
  // favourite without a vid passes an empty string.
  if (detail && favorite && *favorite) detail->setVid((*favorite)->vid.value_or(""));
}
