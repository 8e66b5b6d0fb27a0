/*
 * Builds the rows of the watch-history list and sends a tapped entry on: an entry watched from the
 * cache goes to the player with a LocalPlayback, any other goes to the detail screen with its
 * video id. Loading and clearing the entries come from PlistListViewController, which is handed
 * the plist name, the screen title and the prompt shown before deleting all records. recordAt
 * turns an index path into an entry pointer that may be empty. didSelectRowAtIndexPath passes that
 * pointer as the segue sender, and prepareSegue reads it back.
 */
#include "user/ViewHistoryViewController.h"

#include "core/store/PListHandle.h"
#include "core/store/SqliteHandle.h"
#include "core/ui/DetailInput.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIStoryboardSegue.h"

std::shared_ptr<ViewHistoryViewController> ViewHistoryViewController::create() {
  return std::make_shared<ViewHistoryViewController>();
}

ViewHistoryViewController::ViewHistoryViewController()
    : PlistListViewController(kHistoryPlist, "观看记录", "是否删除所有观看记录？") {}

// A missing title or episode is passed on as an empty string, so an entry lacking either still
// gets a line.
std::string ViewHistoryViewController::firstLine(const VideoHistory& entry) {
  return format("%@ %@", entry.movieTitle.value_or(""), CommonFunction::episodeText(entry.numberTitle.value_or("")));
}

std::string ViewHistoryViewController::secondLine(const VideoHistory& entry) {
  const std::string kind = entry.isLocal ? "本地" : "在线";
  const std::string age = CommonFunction::intervalSinceNow(entry.date.value_or(""));
  // A playtime of zero or less counts as watched to the end. For example, playtime 0 gives
  // "<age>[在线]观看完成", while 125 gives "<age>[在线]观看至" followed by what intervalHuman makes of 125.
  if (entry.playtime > 0) {
    return format("%@[%@]观看至%@", age, kind, CommonFunction::intervalHuman(entry.playtime));
  }
  return format("%@[%@]观看完成", age, kind);
}

LocalPlayback ViewHistoryViewController::playbackOf(const VideoHistory& entry) {
  // The episode number goes to the lookup as decimal text, and a missing number becomes "0".
  // Together with the movie id and site, it keys the completion check in the SQLite store.
  const bool completed = SqliteHandle::completedByVideo(Value(entry.movieid.value_or("")), Value(entry.site.value_or("")),
                                                        Value(format("%ld", entry.number.value_or(0))));
  return LocalPlayback::fromHistory(entry, completed);
}

std::optional<CGFloat> ViewHistoryViewController::heightForRowAtIndexPath(UITableView& /*tableView*/,
                                                                         const NSIndexPath& /*indexPath*/) {
  return kRowHeight;
}

std::shared_ptr<UITableViewCell> ViewHistoryViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                                  const NSIndexPath& indexPath) {
  // A queued cell is reused when there is one. Otherwise a subtitle-style cell is made, which
  // gives the second line its place.
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Subtitle, kCellIdentifier);
  cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
  const auto entry = recordAt(indexPath);
  // An index with no entry behind it still gets a cell, blank apart from the disclosure arrow, so
  // the table is never handed null.
  if (!entry) return cell;
  const auto& title = cell->textLabel();
  title->setText(firstLine(*entry));
  title->setFont(UIFont::boldSystemFontOfSize(16));
  title->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  const auto detail = cell->detailTextLabel();
  detail->setText(secondLine(*entry));
  detail->setFont(UIFont::systemFontOfSize(14));
  detail->setTextColor(UIColor::colorWithWhite(0.5, 1));
  return cell;
}

void ViewHistoryViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  // Deselecting first keeps the row from staying highlighted when the user comes back to the list.
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto entry = recordAt(indexPath);
  if (!entry) return;
  // The entry pointer itself is the sender. prepareSegue reads it back out of the variant.
  performSegue(entry->isLocal ? "toPlay" : "toDetail", entry);
}

void ViewHistoryViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  const auto* entry = std::get_if<std::shared_ptr<VideoHistory>>(&sender);
  // Any other kind of sender, or an empty pointer, leaves the destination unprepared.
  if (!entry || !*entry) return;
  const auto& destination = segue.destinationViewController();
  if (segue.identifier() == "toDetail") {
    // A destination that does not implement DetailInput is left untouched. The same holds for
    // PlayerInput below.
    if (auto detail = std::dynamic_pointer_cast<DetailInput>(destination)) {
      detail->setVid((*entry)->movieid.value_or(""));
    }
  } else if (segue.identifier() == "toPlay") {
    if (auto player = std::dynamic_pointer_cast<PlayerInput>(destination)) playbackOf(**entry).handTo(*player);
  }
}
