#include "platform/ui/UICollectionView.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<UICollectionView> UICollectionView::create(const CGRect& frame, const UICollectionViewFlowLayout& layout) {
  return std::make_shared<UICollectionView>(frame, layout);
}

UICollectionView::UICollectionView(const CGRect& frame, const UICollectionViewFlowLayout& layout)
    : UIScrollView(frame), layout_(layout) {}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate) {
  collectionDelegate_ = delegate;
  UIScrollView::setDelegate(delegate);
}

void UICollectionView::registerClass(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath&) {
  auto& pool = reusePool_[identifier];
  if (!pool.empty()) {
    auto cell = std::move(pool.back());
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  const auto factory = factories_.find(identifier);
  if (factory == factories_.end() || !factory->second) return nullptr;
  auto cell = factory->second();
  if (cell) cell->reuseIdentifier_ = identifier;
  return cell;
}

void UICollectionView::reloadData() {
  loaded_ = true;
  for (auto& section : sections_) {
    for (auto& cell : section.cells) {
      cell->removeFromSuperview();
      reusePool_[cell->reuseIdentifier()].push_back(std::move(cell));
    }
  }
  sections_.clear();
  const auto source = dataSource();
  if (!source) return;
  const long sectionCount = source->numberOfSectionsInCollectionView(*this);
  for (long section = 0; section < sectionCount; ++section) {
    Section built;
    const long count = source->numberOfItemsInSection(*this, section);
    for (long item = 0; item < count; ++item) {
      const auto indexPath = NSIndexPath::indexPathForRow(item, section);
      auto cell = source->cellForItemAtIndexPath(*this, indexPath);
      if (!cell) cell = std::make_shared<UICollectionViewCell>();
      built.cells.push_back(cell);
    }
    sections_.push_back(std::move(built));
  }
  for (size_t section = 0; section < sections_.size(); ++section) {
    for (size_t item = 0; item < sections_[section].cells.size(); ++item) {
      const auto& cell = sections_[section].cells[item];
      cell->setFrame(frameForItemAtIndexPath(
          NSIndexPath::indexPathForRow(static_cast<long>(item), static_cast<long>(section))));
      addSubview(cell);
    }
  }
  const long lastRow = [&] {
    long rows = 0;
    for (const auto& section : sections_) {
      rows += (static_cast<long>(section.cells.size()) + columns() - 1) / columns();
    }
    return rows;
  }();
  const CGFloat height = lastRow == 0 ? 0
                                      : lastRow * layout_.itemSize.height + (lastRow - 1) * layout_.minimumLineSpacing;
  setContentSize({bounds().size.width, height});
}

long UICollectionView::numberOfItemsInSection(long section) const {
  if (section < 0 || section >= static_cast<long>(sections_.size())) return 0;
  return static_cast<long>(sections_[static_cast<size_t>(section)].cells.size());
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) const {
  if (indexPath.row < 0 || indexPath.row >= numberOfItemsInSection(indexPath.section)) return nullptr;
  return sections_[static_cast<size_t>(indexPath.section)].cells[static_cast<size_t>(indexPath.row)];
}

long UICollectionView::columns() const {
  const CGFloat width = bounds().size.width;
  const CGFloat step = layout_.itemSize.width + layout_.minimumInteritemSpacing;
  if (step <= 0) return 1;
  return std::max(1L, static_cast<long>(std::floor((width + layout_.minimumInteritemSpacing) / step)));
}

CGRect UICollectionView::frameForItemAtIndexPath(const NSIndexPath& indexPath) const {
  long rowsBefore = 0;
  for (long section = 0; section < indexPath.section && section < static_cast<long>(sections_.size()); ++section) {
    rowsBefore += (numberOfItemsInSection(section) + columns() - 1) / columns();
  }
  const long row = rowsBefore + indexPath.row / columns();
  const long column = indexPath.row % columns();
  return {{column * (layout_.itemSize.width + layout_.minimumInteritemSpacing),
           row * (layout_.itemSize.height + layout_.minimumLineSpacing)},
          layout_.itemSize};
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, bool animated) {
  const CGRect item = frameForItemAtIndexPath(indexPath);
  const CGFloat top = contentOffset().y;
  const CGFloat height = bounds().size.height;
  CGFloat offset = top;
  if (item.origin.y < top) offset = item.origin.y;
  if (item.origin.y + item.size.height > top + height) offset = item.origin.y + item.size.height - height;
  if (offset != top) setContentOffset({contentOffset().x, offset}, animated);
}

void UICollectionView::tapItem(const NSIndexPath& indexPath) {
  if (!cellForItemAtIndexPath(indexPath)) return;
  if (const auto listener = delegate()) listener->didSelectItemAtIndexPath(*this, indexPath);
}

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  if (!loaded_) reloadData();
}

std::vector<std::shared_ptr<UIView>> UICollectionView::dumpedSubviews() const {
  std::vector<std::shared_ptr<UIView>> cells;
  for (const auto& section : sections_) cells.insert(cells.end(), section.cells.begin(), section.cells.end());
  return cells;
}
