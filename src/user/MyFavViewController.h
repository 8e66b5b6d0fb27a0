/*
 * Declares the favourites screen; the constructor hands the favourites file, the title and the
 * clear prompt to PlistListViewController, which owns the list and the file.
 */
#pragma once

#include <memory>
#include <optional>

#include "core/model/VideoFavorite.h"
#include "user/PlistListViewController.h"

// The user's favourite titles from "Favorite.plist", newest first; a row opens its title.
class MyFavViewController : public PlistListViewController<VideoFavorite> {
 public:
  // Reuse identifier for the ListViewCell rows.
  static constexpr const char* kCellIdentifier = "VIEW_FAV_CELL";
  // Name logged for page views while the screen is visible.
  static constexpr const char* kPageName = "Collection";

  static std::shared_ptr<MyFavViewController> create();
  MyFavViewController();

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
};
