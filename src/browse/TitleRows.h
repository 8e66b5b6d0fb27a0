#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

struct NSIndexPath;
class BaseViewController;
class UITableView;
class UITableViewCell;

// The rows of catalog titles that the title list and the search results show: one ListViewCell
// per title of the array, and a tap opens the title's detail screen.
namespace TitleRows {

inline constexpr const char* kCellIdentifier = "LIST_CELL";

long count(const Value& titles);
std::shared_ptr<UITableViewCell> cell(UITableView& tableView, const Value& titles, const NSIndexPath& indexPath);
std::optional<CGFloat> height();
void select(BaseViewController& screen, UITableView& tableView, const Value& titles, const NSIndexPath& indexPath);

}  // namespace TitleRows
