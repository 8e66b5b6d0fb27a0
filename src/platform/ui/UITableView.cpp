/*
 * Keeps a table's geometry and its cells in view. reloadData asks the data source for counts,
 * buildGeometry turns them and the delegate's sizes into y positions per section, and tile makes
 * the cells match the rows that overlap the bounds; layout and scrolling call tile again. Cells in
 * view live in a map keyed by index path, and cells that leave go to a pool per reuse identifier
 * for the data source to dequeue. Inserts and deletes gather in updates_ until the outermost
 * endUpdates; applyUpdates checks them against the data source before any state changes, then
 * moves the surviving cells to their new paths. Taps, selection and delete editing end in the
 * delegate or the data source.
 */
#include "platform/ui/UITableView.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/NSInternalInconsistencyException.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/RefreshHeaderView.h"
#include "platform/ui/UITableViewHeaderFooterView.h"

std::shared_ptr<UITableView> UITableView::create(const CGRect& frame, UITableViewStyle style) {
  return std::make_shared<UITableView>(frame, style);
}

UITableView::UITableView(const CGRect& frame, UITableViewStyle style) : UIScrollView(frame), style_(style) {}

// The delegate is kept twice: as the table's typed weak pointer and as the scroll view's own
// delegate.
void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate) {
  tableDelegate_ = delegate;
  UIScrollView::setDelegate(delegate);
}

// Before the first load nothing else is needed, since that load places the header view.
void UITableView::setTableHeaderView(const std::shared_ptr<UIView>& view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = view;
  if (view) addSubview(view);
  if (loaded_) reloadData();
}

void UITableView::setTableFooterView(const std::shared_ptr<UIView>& view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = view;
  if (view) addSubview(view);
  if (loaded_) reloadData();
}

// Loading -----------------------------------------------------------------------------------------

void UITableView::reloadData() {
  // Holds the table alive while data source callbacks run, in case one drops the last outside
  // reference.
  const auto keep = shared_from_this();
  loaded_ = true;
  selected_.reset();
  // Every cell goes back to its pool before the data source is asked, so its dequeue calls during
  // tile can hand the same cells out again.
  recycleAllCells();
  const auto dataSource = this->dataSource();
  // Negative counts are clamped to 0; without a data source the table has no sections.
  const long sections = dataSource ? std::max(0L, dataSource->numberOfSectionsInTableView(*this)) : 0;
  buildGeometry(askRowCounts(sections));
  tile();
}

std::vector<long> UITableView::askRowCounts(long sections) {
  std::vector<long> counts;
  const auto dataSource = this->dataSource();
  for (long section = 0; dataSource && section < sections; ++section) {
    counts.push_back(std::max(0L, dataSource->numberOfRowsInSection(*this, section)));
  }
  return counts;
}

// Lays every element out from y 0 down. Example: a table header 50 high, one section with a title
// and 3 rows of the default 44: the section header spans 50 to 72, the rows start at 72, 116 and
// 160, and with no footer view the footer is 0 high at 204, so the content is 204 high.
void UITableView::buildGeometry(const std::vector<long>& rowCounts) {
  // The delegate may return new section views on each build, so the views of the last build are
  // taken off first.
  removeSectionViews();
  sections_.clear();
  const auto dataSource = this->dataSource();
  const auto delegate = this->delegate();
  const CGFloat width = bounds().width();
  CGFloat y = 0;
  if (tableHeaderView_) {
    tableHeaderView_->setFrame(CGRect::make(0, 0, width, tableHeaderView_->frame().height()));
    y += tableHeaderView_->frame().height();
  }
  for (long index = 0; index < static_cast<long>(rowCounts.size()); ++index) {
    Section section;
    section.headerY = y;
    // The delegate's own header view wins; only without one does a data source title get a band
    // made in the table's style.
    section.headerView = delegate ? delegate->viewForHeaderInSection(*this, index) : nullptr;
    if (!section.headerView && dataSource) {
      if (const auto title = dataSource->titleForHeaderInSection(*this, index)) {
        section.headerView = UITableViewHeaderFooterView::create(style_, *title);
      }
    }
    const auto headerHeight = delegate ? delegate->heightForHeaderInSection(*this, index) : std::nullopt;
    // With no height from the delegate, a section that has a header view gets the default height
    // and one without gets 0, so it takes no space.
    section.headerHeight = headerHeight.value_or(section.headerView ? sectionHeaderHeight_ : 0);
    y += section.headerHeight;
    for (long row = 0; row < rowCounts[static_cast<size_t>(index)]; ++row) {
      const auto height = delegate ? delegate->heightForRowAtIndexPath(*this, {index, row}) : std::nullopt;
      section.rowY.push_back(y);
      section.rowHeight.push_back(height.value_or(rowHeight_));
      y += section.rowHeight.back();
    }
    section.footerY = y;
    section.footerView = delegate ? delegate->viewForFooterInSection(*this, index) : nullptr;
    const auto footerHeight = delegate ? delegate->heightForFooterInSection(*this, index) : std::nullopt;
    section.footerHeight = footerHeight.value_or(section.footerView ? sectionFooterHeight_ : 0);
    y += section.footerHeight;
    // Header and footer are placed and added the same way; a section without one of them skips it.
    for (const auto& [view, top, height] : {std::tuple{section.headerView, section.headerY, section.headerHeight},
                                            std::tuple{section.footerView, section.footerY, section.footerHeight}}) {
      if (!view) continue;
      view->setFrame(CGRect::make(0, top, width, height));
      addSubview(view);
      // Drawn as placed, as a cell is, without waiting for a layout pass.
      view->layoutIfNeeded();
    }
    sections_.push_back(std::move(section));
  }
  if (tableFooterView_) {
    tableFooterView_->setFrame(CGRect::make(0, y, width, tableFooterView_->frame().height()));
    y += tableFooterView_->frame().height();
  }
  // The content is as wide as the bounds and as tall as everything stacked.
  setContentSize({width, y});
}

void UITableView::removeSectionViews() {
  for (const auto& section : sections_) {
    if (section.headerView) section.headerView->removeFromSuperview();
    if (section.footerView) section.footerView->removeFromSuperview();
  }
}

void UITableView::tile() {
  const CGRect view = bounds();
  // A row counts as in view only if it truly overlaps the bounds: with bounds from y 100 and 200
  // high, a row at 280 is in, a row at 300 is out, and a row 0 high never is.
  const auto inView = [&view](CGFloat top, CGFloat height) {
    return height > 0 && top < view.origin.y + view.height() && top + height > view.origin.y;
  };
  // First pass: cells whose path no longer exists or whose row has left the view go back to the
  // pool.
  for (auto it = visible_.begin(); it != visible_.end();) {
    const auto& [path, cell] = *it;
    if (path.section < numberOfSections() && path.row < numberOfRowsInSection(path.section) &&
        inView(rectForRowAtIndexPath(path).origin.y, rectForRowAtIndexPath(path).height())) {
      ++it;
      continue;
    }
    recycle(cell);
    it = visible_.erase(it);
  }
  const auto dataSource = this->dataSource();
  for (long section = 0; section < numberOfSections(); ++section) {
    const Section& geometry = sections_[static_cast<size_t>(section)];
    for (long row = 0; row < static_cast<long>(geometry.rowY.size()); ++row) {
      const NSIndexPath path{section, row};
      const CGRect rect = rectForRowAtIndexPath(path);
      if (!inView(rect.origin.y, rect.height())) continue;
      // A cell already in view is kept; only rows that newly come into view are asked of the data
      // source.
      auto cell = cellForRowAtIndexPath(path);
      if (!cell && dataSource) {
        cell = dataSource->cellForRowAtIndexPath(*this, path);
        // A null cell leaves the row empty; it is asked again on the next tile.
        if (!cell) continue;
        // Cells lie under section headers and footers.
        insertSubviewAtIndex(cell, 0);
        visible_[path] = cell;
      }
      if (!cell) continue;
      // Every cell in view gets its frame, selection and editing controls on each pass, so
      // geometry and state changes reach cells that stayed.
      cell->setFrame(rect);
      cell->setSelected(selected_ == path);
      showEditingControls(*cell);
      cell->layoutIfNeeded();
    }
  }
}

// The cell's state is reset before pooling, so a dequeued cell shows no selection or delete
// controls; a cell with an empty identifier is dropped, not pooled.
void UITableView::recycle(const std::shared_ptr<UITableViewCell>& cell) {
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->setShowsDeleteControl(false);
  cell->setShowsDeleteConfirmation(false);
  if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::recycleAllCells() {
  for (const auto& [path, cell] : visible_) recycle(cell);
  visible_.clear();
}

// The pool is last in, first out; prepareForReuse runs before the cell is handed out.
std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  const auto pool = reusePool_.find(identifier);
  if (pool == reusePool_.end() || pool->second.empty()) return nullptr;
  auto cell = std::move(pool->second.back());
  pool->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void UITableView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  // The first layout pass of a table that never loaded does the full reload, which tiles as well.
  if (!loaded_) {
    reloadData();
    return;
  }
  tile();
}

void UITableView::contentOffsetDidChange() {
  if (loaded_) tile();
}

// Queries -----------------------------------------------------------------------------------------

long UITableView::numberOfRowsInSection(long section) const {
  // Sections out of range count 0 rows, so the path checks elsewhere hold for any input.
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<long>(sections_[static_cast<size_t>(section)].rowY.size());
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) const {
  // A path that does not exist gives an empty rect.
  if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section)) return {};
  const Section& section = sections_[static_cast<size_t>(indexPath.section)];
  const auto row = static_cast<size_t>(indexPath.row);
  return CGRect::make(0, section.rowY[row], bounds().width(), section.rowHeight[row]);
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) const {
  const auto found = visible_.find(indexPath);
  return found == visible_.end() ? nullptr : found->second;
}

// A linear search comparing the cell's identity with each cell in view; a cell out of view has no
// path.
std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const {
  for (const auto& [path, visibleCell] : visible_) {
    if (visibleCell.get() == &cell) return path;
  }
  return std::nullopt;
}

// The map is ordered by path, so cells and paths come out in section and row order.
std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
  std::vector<std::shared_ptr<UITableViewCell>> cells;
  for (const auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
  std::vector<NSIndexPath> paths;
  for (const auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

// Selection and editing ---------------------------------------------------------------------------

void UITableView::tapRow(const NSIndexPath& indexPath) {
  // Taps on rows that do not exist are ignored. A tap on the selected row still tells the delegate
  // again.
  if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section)) return;
  const auto keep = shared_from_this();
  if (selected_) {
    if (const auto previous = cellForRowAtIndexPath(*selected_)) previous->setSelected(false);
  }
  selected_ = indexPath;
  if (const auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true);
  if (const auto delegate = this->delegate()) delegate->didSelectRowAtIndexPath(*this, indexPath);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool /*animated*/) {
  // Only the selected row can be deselected; any other path changes nothing.
  if (selected_ != indexPath) return;
  selected_.reset();
  if (const auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
}

void UITableView::setEditing(bool editing, bool /*animated*/) {
  editing_ = editing;
  // Leaving editing puts away every delete button; entering it only adds the delete controls.
  if (!editing) hideDeleteConfirmation();
  for (const auto& [path, cell] : visible_) showEditingControls(*cell);
}

void UITableView::showEditingControls(UITableViewCell& cell) {
  const bool offered = offersDelete();
  cell.setShowsDeleteControl(editing_ && offered);
  if (!offered) cell.setShowsDeleteConfirmation(false);
  // The handler is set again each time, so a cell reused from the pool reports to this table.
  cell.setEditingHandler(weakBind(sharedFrom(this), &UITableView::editingControlTapped));
}

// A tap on the delete control brings out the button; any other control is the button itself, which
// hides and commits.
void UITableView::editingControlTapped(UITableViewCell& cell, UITableViewCell::EditingControl control) {
  const auto path = indexPathForCell(cell);
  if (!path || !offersDelete()) return;
  if (control == UITableViewCell::EditingControl::DeleteControl) {
    revealDeleteConfirmation(*path);
    return;
  }
  cell.setShowsDeleteConfirmation(false);
  commitDelete(*path);
}

bool UITableView::revealDeleteConfirmation(const NSIndexPath& indexPath) {
  const auto cell = cellForRowAtIndexPath(indexPath);
  if (!offersDelete() || !cell) return false;
  // Only one row shows its delete button at a time: all are hidden before this one shows.
  hideDeleteConfirmation();
  cell->setShowsDeleteConfirmation(true);
  return true;
}

void UITableView::hideDeleteConfirmation() {
  for (const auto& [path, cell] : visible_) cell->setShowsDeleteConfirmation(false);
}

bool UITableView::offersDelete() const {
  const auto dataSource = this->dataSource();
  return dataSource && dataSource->implementsCommitEditingStyle();
}

bool UITableView::swipeToDelete(const NSIndexPath& indexPath) {
  const auto cell = cellForRowAtIndexPath(indexPath);
  // The swipe brings out the button and then taps it, so a successful swipe always commits.
  if (!cell || !revealDeleteConfirmation(indexPath)) return false;
  editingControlTapped(*cell, UITableViewCell::EditingControl::DeleteConfirmation);
  return true;
}

bool UITableView::tapDeleteControl(const NSIndexPath& indexPath) {
  const auto cell = cellForRowAtIndexPath(indexPath);
  if (!editing_ || !offersDelete() || !cell) return false;
  editingControlTapped(*cell, UITableViewCell::EditingControl::DeleteControl);
  // Both taps in order: the first brings out the button, the second commits the delete.
  editingControlTapped(*cell, UITableViewCell::EditingControl::DeleteConfirmation);
  return true;
}

// The table changes no rows itself; they change only when the data source reports new counts
// through updates or a reload.
void UITableView::commitDelete(const NSIndexPath& indexPath) {
  const auto keep = shared_from_this();
  if (const auto dataSource = this->dataSource()) {
    dataSource->commitEditingStyle(*this, UITableViewCellEditingStyle::Delete, indexPath);
  }
}

// Batch updates -----------------------------------------------------------------------------------

void UITableView::beginUpdates() { ++updateDepth_; }

void UITableView::endUpdates() {
  // An unmatched endUpdates is ignored; in nested batches only the outermost one applies.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0) applyUpdates();
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation) {
  // Sets merge repeated paths; outside a batch the change applies at once.
  updates_.inserted.insert(indexPaths.begin(), indexPaths.end());
  if (updateDepth_ == 0) applyUpdates();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation) {
  updates_.deleted.insert(indexPaths.begin(), indexPaths.end());
  if (updateDepth_ == 0) applyUpdates();
}

namespace {

[[noreturn]] void inconsistent(const std::string& what) {
  throw NSInternalInconsistencyException("Invalid update: " + what);
}

long countIn(const std::set<NSIndexPath>& paths, long section) {
  return std::count_if(paths.begin(), paths.end(),
                       [section](const NSIndexPath& path) { return path.section == section; });
}

}  // namespace

void UITableView::applyUpdates() {
  // The queue is emptied first, so a thrown inconsistency leaves nothing pending for the next
  // batch.
  const Updates updates = std::exchange(updates_, {});
  // A table that never loaded just reloads, with nothing to check against.
  if (!loaded_) return reloadData();
  const auto keep = shared_from_this();
  const auto dataSource = this->dataSource();
  const long sections = dataSource ? dataSource->numberOfSectionsInTableView(*this) : 0;
  if (sections != numberOfSections()) {
    inconsistent("the number of sections changed from " + std::to_string(numberOfSections()) + " to " +
                 std::to_string(sections) + " without section updates");
  }
  // Every check below runs before any state changes, so a throw leaves the old geometry and cells
  // as they were.
  const std::vector<long> newCounts = askRowCounts(sections);
  for (const auto& path : updates.deleted) {
    if (path.row < 0 || path.row >= numberOfRowsInSection(path.section)) {
      inconsistent("attempt to delete row " + path.description() + ", which does not exist");
    }
  }
  for (const auto& path : updates.inserted) {
    if (path.section < 0 || path.section >= sections || path.row < 0 ||
        path.row >= newCounts[static_cast<size_t>(path.section)]) {
      inconsistent("attempt to insert row " + path.description() + " past the rows the data source reports");
    }
  }
  for (long section = 0; section < sections; ++section) {
    // Example: 5 rows before, 2 deleted and 1 inserted gives 4 expected; a data source reporting 5
    // throws.
    const long expected =
        numberOfRowsInSection(section) - countIn(updates.deleted, section) + countIn(updates.inserted, section);
    if (newCounts[static_cast<size_t>(section)] != expected) {
      inconsistent("invalid number of rows in section " + std::to_string(section) + ": " +
                   std::to_string(newCounts[static_cast<size_t>(section)]) + " after the update, " +
                   std::to_string(expected) + " expected from " + std::to_string(numberOfRowsInSection(section)) +
                   " less the deleted plus the inserted");
    }
  }

  // Rows that stay keep their cells under their new paths: the k-th surviving old row becomes the
  // k-th new row that was not inserted.
  std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> moved;
  for (long section = 0; section < sections; ++section) {
    long newRow = 0;
    // Example: 3 old rows, row 1 deleted and row 0 inserted: old row 0 skips the inserted new row
    // 0 and becomes row 1, old row 1 is pooled, old row 2 stays row 2.
    for (long oldRow = 0; oldRow < numberOfRowsInSection(section); ++oldRow) {
      const auto cell = cellForRowAtIndexPath({section, oldRow});
      if (updates.deleted.contains({section, oldRow})) {
        if (cell) recycle(cell);
        continue;
      }
      while (updates.inserted.contains({section, newRow})) ++newRow;
      if (cell) moved[{section, newRow}] = cell;
      ++newRow;
    }
  }
  // Rows that moved out of view keep their cells only until tile drops them.
  visible_ = std::move(moved);
  // Any selection is cleared, as on a reload.
  selected_.reset();
  buildGeometry(newCounts);
  tile();
}

// Dump --------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<UIView>> UITableView::dumpedSubviews() const {
  // Only cells in view appear; any other subviews follow in subview order after the table footer.
  std::vector<std::shared_ptr<UIView>> ordered;
  const auto add = [&ordered](const std::shared_ptr<UIView>& view) {
    if (view) ordered.push_back(view);
  };
  add(refreshHeader());
  add(tableHeaderView_);
  for (long section = 0; section < numberOfSections(); ++section) {
    const Section& geometry = sections_[static_cast<size_t>(section)];
    add(geometry.headerView);
    for (long row = 0; row < numberOfRowsInSection(section); ++row) add(cellForRowAtIndexPath({section, row}));
    add(geometry.footerView);
  }
  add(tableFooterView_);
  for (const auto& view : subviews()) {
    if (std::find(ordered.begin(), ordered.end(), view) == ordered.end()) ordered.push_back(view);
  }
  return ordered;
}
