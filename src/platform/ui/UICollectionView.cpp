/*
 * Runs a one-section collection view that places every item at once but keeps cells only for items
 * whose frames meet the bounds. reloadData returns the shown cells to pools kept per reuse
 * identifier and asks the data source for the count and the flow delegate for sizes. It then has
 * the layout place the items at the current width and sets the content size from the result.
 * showItemsInView pools cells that left the bounds and asks the data source only for items that
 * came in. frames_, indexed by item, is the state that every query reads.
 */
#include "platform/ui/UICollectionView.h"

#include <stdexcept>

std::shared_ptr<UICollectionView> UICollectionView::create(const CGRect& frame,
                                                           std::shared_ptr<UICollectionViewFlowLayout> layout) {
  return std::make_shared<UICollectionView>(frame, std::move(layout));
}

UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame), layout_(layout ? std::move(layout) : UICollectionViewFlowLayout::create()) {}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate) {
  // Held weakly here; the same object is also handed to the scroll view, so it gets both scroll
  // callbacks and item taps.
  delegate_ = delegate;
  UIScrollView::setDelegate(delegate);
}

void UICollectionView::registerClassForCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                               CellFactory factory) {
  // An empty factory makes plain cells with the identifier. Registering the same identifier again
  // replaces the factory, but cells already pooled under it are still handed out first.
  if (!factory) factory = [](const std::string& identifier) { return UICollectionViewCell::create(identifier); };
  factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& reuseIdentifier, const NSIndexPath& indexPath) {
  std::shared_ptr<UICollectionViewCell> cell;
  // operator[] creates an empty pool for an identifier not seen before.
  auto& pool = pool_[reuseIdentifier];
  if (!pool.empty()) {
    cell = pool.back();
    pool.pop_back();
    // Only a reused cell gets prepareForReuse; a fresh one comes straight from its factory.
    cell->prepareForReuse();
  } else {
    const auto factory = factories_.find(reuseIdentifier);
    if (factory == factories_.end()) {
      // The check runs only when the pool is empty, so an identifier whose pool still holds cells
      // is served even without a factory.
      throw std::invalid_argument("no cell class registered for \"" + reuseIdentifier + "\"");
    }
    cell = factory->second(reuseIdentifier);
  }
  // Handed out at the item's size, so that views added on first use can be sized from the cell.
  if (const auto frame = frameForItemAtIndexPath(indexPath)) {
    cell->setFrame(*frame);
    // Lets any pending layout run now, such as the content view taking the new bounds, before the
    // data source fills the cell.
    cell->layoutIfNeeded();
  }
  return cell;
}

std::shared_ptr<UICollectionViewDelegateFlowLayout> UICollectionView::flowDelegate() const {
  // Null when the delegate is gone or does not derive from the flow delegate; the layout's own
  // values then apply.
  return std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate_.lock());
}

UICollectionViewFlowLayout::Metrics UICollectionView::metrics() {
  UICollectionViewFlowLayout::Metrics metrics{layout_->sectionInset(), layout_->minimumInteritemSpacing(),
                                              layout_->minimumLineSpacing()};
  const auto delegate = flowDelegate();
  if (!delegate) return metrics;
  // Only section 0 is asked, and each missing answer keeps the layout's value: a layout spacing of
  // 10 with the delegate answering 4 gives 4.
  metrics.inset = delegate->insetForSectionAtIndex(*this, 0).value_or(metrics.inset);
  metrics.interitemSpacing =
      delegate->minimumInteritemSpacingForSectionAtIndex(*this, 0).value_or(metrics.interitemSpacing);
  metrics.lineSpacing = delegate->minimumLineSpacingForSectionAtIndex(*this, 0).value_or(metrics.lineSpacing);
  return metrics;
}

void UICollectionView::reloadData() {
  loaded_ = true;
  // The width used for placing; layoutSubviews reloads when the bounds width stops matching it.
  loadedWidth_ = bounds().size.width;
  // Every shown cell is detached and pooled under its own identifier, so the data source's
  // dequeues below can return these same cells.
  for (auto& [item, cell] : visible_) {
    cell->removeFromSuperview();
    pool_[cell->reuseIdentifier()].push_back(cell);
  }
  visible_.clear();

  const auto dataSource = dataSource_.lock();
  // A negative count becomes 0. Without a data source there are no items and the content height is
  // 0.
  const long count = dataSource ? std::max(0L, dataSource->numberOfItemsInSection(*this, 0)) : 0;
  const auto delegate = flowDelegate();
  std::vector<CGSize> sizes;
  sizes.reserve(static_cast<size_t>(count));
  for (long item = 0; item < count; ++item) {
    const auto size = delegate ? delegate->sizeForItemAtIndexPath(*this, {0, item}) : std::nullopt;
    sizes.push_back(size.value_or(layout_->itemSize()));
  }
  // place sets the layout's content size, so the next line must come after it.
  frames_ = layout_->place(sizes, metrics(), loadedWidth_);
  setContentSize(layout_->collectionViewContentSize());
  // visible_ is empty at this point, so every item that meets the bounds gets a new cell.
  showItemsInView();
}

void UICollectionView::showItemsInView() {
  const CGRect shown = bounds();
  const auto meets = [&shown](const CGRect& frame) { return !shown.intersection(frame).isEmpty(); };
  for (auto it = visible_.begin(); it != visible_.end();) {
    // Keys in visible_ are always valid indices into frames_, because reloadData clears visible_
    // before it replaces frames_.
    if (meets(frames_[static_cast<size_t>(it->first)])) {
      ++it;
      continue;
    }
    it->second->removeFromSuperview();
    pool_[it->second->reuseIdentifier()].push_back(it->second);
    // erase returns the next entry, so removing while iterating stays valid.
    it = visible_.erase(it);
  }
  const auto dataSource = dataSource_.lock();
  // Without a data source, cells that left the view are still pooled, but no new ones are made.
  if (!dataSource) return;
  for (size_t index = 0; index < frames_.size(); ++index) {
    const long item = static_cast<long>(index);
    // Items already shown keep their cell; the data source is asked only about items entering the
    // view.
    if (visible_.contains(item) || !meets(frames_[index])) continue;
    auto cell = dataSource->cellForItemAtIndexPath(*this, {0, item});
    // A null cell is skipped and the item is asked for again on the next pass.
    if (!cell) continue;
    cell->setFrame(frames_[index]);
    addSubview(cell);
    cell->layoutIfNeeded();
    visible_[item] = std::move(cell);
  }
}

long UICollectionView::numberOfItemsInSection(long section) const {
  // The count placed at the last reload, not the data source's current answer.
  return section == 0 ? static_cast<long>(frames_.size()) : 0;
}

std::optional<CGRect> UICollectionView::frameForItemAtIndexPath(const NSIndexPath& indexPath) const {
  if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= numberOfItemsInSection(0)) return std::nullopt;
  return frames_[static_cast<size_t>(indexPath.row)];
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) const {
  if (indexPath.section != 0) return nullptr;
  // Only items in view have a cell; an item scrolled out gives null.
  const auto found = visible_.find(indexPath.row);
  return found == visible_.end() ? nullptr : found->second;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const {
  // A linear search that compares the cell's identity with each shown cell.
  for (const auto& [item, shown] : visible_) {
    if (shown.get() == &cell) return NSIndexPath{0, item};
  }
  return std::nullopt;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() const {
  std::vector<NSIndexPath> paths;
  // In ascending item order, because visible_ is an ordered map.
  for (const auto& [item, cell] : visible_) paths.push_back({0, item});
  return paths;
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, bool animated) {
  const auto item = frameForItemAtIndexPath(indexPath);
  if (!item) return;
  const CGFloat top = contentOffset().y;
  const CGFloat height = bounds().size.height;
  CGFloat offset = top;
  if (item->origin.y < top) offset = item->origin.y;
  // With a top of 100 and a height of 300, an item at y 380 of height 50 ends at 430, past 400, so
  // the offset becomes 130. An item taller than the view is aligned by its bottom, because this
  // test overrides the one above.
  if (item->origin.y + item->size.height > top + height) offset = item->origin.y + item->size.height - height;
  if (offset != top) setContentOffset({contentOffset().x, offset}, animated);
}

bool UICollectionView::tapItem(const NSIndexPath& indexPath) {
  // Only the index is checked; an item that is out of view still reaches the delegate, and the
  // call returns true even without a delegate.
  if (!frameForItemAtIndexPath(indexPath)) return false;
  // Keeps the view alive while its delegate runs, even if the delegate lets it go.
  const auto self = shared_from_this();
  if (const auto delegate = delegate_.lock()) delegate->didSelectItemAtIndexPath(*this, indexPath);
  return true;
}

void UICollectionView::setFrame(const CGRect& frame) {
  // Sizes are compared before the base stores the new frame; a move alone asks for no layout.
  const bool resized = !(frame.size == this->frame().size);
  UIScrollView::setFrame(frame);
  if (resized) setNeedsLayout();
}

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  // Rows break by width, so a width change (320 to 375, say) places everything again, while a
  // change of height only adds or drops cells.
  if (!loaded_ || loadedWidth_ != bounds().size.width) {
    reloadData();
    return;
  }
  showItemsInView();
}

void UICollectionView::contentOffsetDidChange() {
  // Before the first load, offset changes do nothing; the first layout pass loads the view.
  if (loaded_) showItemsInView();
}

std::string UICollectionView::dumpDescription() const { return std::to_string(frames_.size()) + " items"; }
