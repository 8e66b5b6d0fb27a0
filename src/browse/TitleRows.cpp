/*
 * Serves a table of catalog titles held in one Value array. count and cell read the array by row,
 * height passes on the cell class's own height, and select opens the tapped title's detail screen.
 * A value that is not an array counts as no rows.
 */
#include "browse/TitleRows.h"

#include "browse/CatalogEntry.h"
#include "core/ui/ListViewCell.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UITableView.h"

namespace TitleRows {

long count(const Value& titles) { return titles.is_array() ? static_cast<long>(titles.size()) : 0; }

std::shared_ptr<UITableViewCell> cell(UITableView& tableView, const Value& titles, const NSIndexPath& indexPath) {
  // A reused cell of another class casts to null, and a new ListViewCell is made instead.
  auto row = std::dynamic_pointer_cast<ListViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!row) row = ListViewCell::create(UITableViewCellStyle::Default, kCellIdentifier);
  const auto index = static_cast<size_t>(indexPath.row);
  // A row past the array fills the cell from an empty object.
  row->valueForCell(index < titles.size() ? titles[index] : Value::object());
  return row;
}

std::optional<CGFloat> height() { return ListViewCell::customHeightForCell(); }

void select(BaseViewController& screen, UITableView& tableView, const Value& titles, const NSIndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto index = static_cast<size_t>(indexPath.row);
  // A tap on a row past the array is deselected and opens nothing.
  if (index < titles.size()) CatalogEntry::showDetail(screen, titles[index]);
}

}  // namespace TitleRows
