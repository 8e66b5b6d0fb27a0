#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"

class UITableView;

// The rows of a table. Optional methods whose presence changes what the table offers say so.
class UITableViewDataSource {
 public:
  virtual ~UITableViewDataSource() = default;

  // Asked again on every reload.
  virtual long numberOfSectionsInTableView(UITableView& /*tableView*/) { return 1; }
  virtual long numberOfRowsInSection(UITableView& tableView, long section) = 0;
  // Asked only for rows coming into view; a null cell leaves the row empty.
  virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                                 const NSIndexPath& indexPath) = 0;
  virtual std::optional<std::string> titleForHeaderInSection(UITableView& /*tableView*/, long /*section*/) {
    return std::nullopt;
  }
  // Swipe-to-delete and the delete controls of editing mode are offered only when this is true.
  virtual bool implementsCommitEditingStyle() const { return false; }
  virtual void commitEditingStyle(UITableView& /*tableView*/, UITableViewCellEditingStyle /*style*/,
                                  const NSIndexPath& /*indexPath*/) {}
};

// Sizes and taps; also the table's scroll view delegate. A size left as nothing is the table's own.
class UITableViewDelegate : public UIScrollViewDelegate {
 public:
  virtual std::optional<CGFloat> heightForRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& /*indexPath*/) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> heightForHeaderInSection(UITableView& /*tableView*/, long /*section*/) {
    return std::nullopt;
  }
  virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView& /*tableView*/, long /*section*/) {
    return nullptr;
  }
  virtual std::optional<CGFloat> heightForFooterInSection(UITableView& /*tableView*/, long /*section*/) {
    return std::nullopt;
  }
  virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView& /*tableView*/, long /*section*/) {
    return nullptr;
  }
  virtual void didSelectRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& /*indexPath*/) {}
};

enum class UITableViewStyle { Plain, Grouped };
enum class UITableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class UITableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// A scroll view of rows in sections. Cells exist only for the rows in view (bounds and content
// meet); a cell that leaves the view goes to the reuse pool of its identifier. reloadData asks the
// counts and sizes again and builds the cells in view at once; the first layout pass reloads a
// table that never loaded. The content runs: table header view, then per section its header, rows
// and footer, then the table footer view. A section with a title and no header view of its own
// gets the title's band in the table's style (UITableViewHeaderFooterView).
// Batch updates (inserts and deletes, alone or between beginUpdates and endUpdates) must add up:
// per section, new count == old count - deleted + inserted, and every path must exist; otherwise
// NSInternalInconsistencyException is thrown and the table keeps what it showed. Cells of rows that
// stay keep their cells; only rows that come into view are asked for.
// The data source and delegate are not owned.
class UITableView : public UIScrollView {
 public:
  static constexpr CGFloat kDefaultRowHeight = 44;
  static constexpr CGFloat kDefaultSectionHeaderHeight = 22;

  static std::shared_ptr<UITableView> create(const CGRect& frame = {},
                                             UITableViewStyle style = UITableViewStyle::Plain);
  explicit UITableView(const CGRect& frame = {}, UITableViewStyle style = UITableViewStyle::Plain);

  UITableViewStyle style() const { return style_; }
  std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource) { dataSource_ = dataSource; }
  std::shared_ptr<UITableViewDelegate> delegate() const { return tableDelegate_.lock(); }
  void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

  CGFloat rowHeight() const { return rowHeight_; }
  void setRowHeight(CGFloat height) { rowHeight_ = height; }
  CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(CGFloat height) { sectionHeaderHeight_ = height; }
  CGFloat sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(CGFloat height) { sectionFooterHeight_ = height; }
  UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(UITableViewCellSeparatorStyle style) { separatorStyle_ = style; }
  // Their heights count in the content; setting one lays a loaded table out again.
  const std::shared_ptr<UIView>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(const std::shared_ptr<UIView>& view);
  const std::shared_ptr<UIView>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(const std::shared_ptr<UIView>& view);

  void reloadData();
  // A cell from the identifier's pool, or null: the caller makes one when none is free.
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

  // The counts as the table last took them.
  long numberOfSections() const { return static_cast<long>(sections_.size()); }
  long numberOfRowsInSection(long section) const;
  CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath) const;
  // The cell in view at the path, or null.
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath) const;
  std::optional<NSIndexPath> indexPathForCell(const UITableViewCell& cell) const;
  std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
  std::vector<NSIndexPath> indexPathsForVisibleRows() const;

  std::optional<NSIndexPath> indexPathForSelectedRow() const { return selected_; }
  void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);

  bool isEditing() const { return editing_; }
  // Editing mode gives every row in view its delete control (when the table offers delete); a tap
  // on it brings out the row's delete button, whose tap commits the delete. Leaving editing mode
  // puts both away.
  void setEditing(bool editing, bool animated = false);
  // Swipe-to-delete (and the delete controls of editing mode) are there only when the data source
  // implements commitEditingStyle.
  bool offersDelete() const;
  // A person's swipe across the row: its delete button comes out (any other row's goes away);
  // false when no delete is offered or the row is not in view. Hiding puts every one away.
  bool revealDeleteConfirmation(const NSIndexPath& indexPath);
  void hideDeleteConfirmation();

  void beginUpdates();
  void endUpdates();
  void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
  void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);

  // Simulated input (see ViewDriver). A tap on a row selects it and tells the delegate once.
  void tapRow(const NSIndexPath& indexPath);
  // A swipe on the row and a tap on its delete button; false when no delete is offered.
  bool swipeToDelete(const NSIndexPath& indexPath);
  // A tap on the row's delete control in editing mode and one on the delete button it brings out;
  // false outside editing or when not offered.
  bool tapDeleteControl(const NSIndexPath& indexPath);

  void layoutSubviews() override;
  // The content in order: refresh and table headers, per section header, cells and footer, then
  // the table footer and whatever else was added.
  std::vector<std::shared_ptr<UIView>> dumpedSubviews() const override;

 protected:
  void contentOffsetDidChange() override;

 private:
  struct Section {
    CGFloat headerY = 0;
    CGFloat headerHeight = 0;
    std::shared_ptr<UIView> headerView;
    std::vector<CGFloat> rowY;
    std::vector<CGFloat> rowHeight;
    CGFloat footerY = 0;
    CGFloat footerHeight = 0;
    std::shared_ptr<UIView> footerView;
  };
  struct Updates {
    std::set<NSIndexPath> deleted;
    std::set<NSIndexPath> inserted;
  };

  std::vector<long> askRowCounts(long sections);
  void buildGeometry(const std::vector<long>& rowCounts);
  void removeSectionViews();
  // Brings the cells in line with the rows in view.
  void tile();
  void recycle(const std::shared_ptr<UITableViewCell>& cell);
  void recycleAllCells();
  void applyUpdates();
  void commitDelete(const NSIndexPath& indexPath);
  // Gives the cell in view its delete control as editing mode and the data source say.
  void showEditingControls(UITableViewCell& cell);
  void editingControlTapped(UITableViewCell& cell, UITableViewCell::EditingControl control);

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  std::weak_ptr<UITableViewDelegate> tableDelegate_;
  CGFloat rowHeight_ = kDefaultRowHeight;
  CGFloat sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
  CGFloat sectionFooterHeight_ = kDefaultSectionHeaderHeight;
  UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
  std::shared_ptr<UIView> tableHeaderView_;
  std::shared_ptr<UIView> tableFooterView_;
  bool loaded_ = false;
  std::vector<Section> sections_;
  std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> reusePool_;
  std::optional<NSIndexPath> selected_;
  bool editing_ = false;
  int updateDepth_ = 0;
  Updates updates_;
};
