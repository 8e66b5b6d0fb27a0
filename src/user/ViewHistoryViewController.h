#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/model/VideoHistory.h"
#include "core/ui/LocalPlayback.h"
#include "user/PlistListViewController.h"

// The episodes the user watched, from "History.plist", newest first. An entry watched from the
// cache plays its cached copy again; any other opens its title.
class ViewHistoryViewController : public PlistListViewController<VideoHistory> {
 public:
  static constexpr const char* kCellIdentifier = "VIEW_HISTORY_CELL";
  static constexpr CGFloat kRowHeight = 64;

  static std::shared_ptr<ViewHistoryViewController> create();
  ViewHistoryViewController();

  void cleanHistory() { cleanData(); }
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  // "<title> <episode>".
  static std::string firstLine(const VideoHistory& entry);
  // "<age>[本地|在线]观看至<position>", or "...观看完成" when it was watched to the end.
  static std::string secondLine(const VideoHistory& entry);
  // What the player is handed for an entry watched from the cache; the copy counts as complete
  // when the download database has no pending file for it (also when it no longer knows it).
  static LocalPlayback playbackOf(const VideoHistory& entry);

  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
};
