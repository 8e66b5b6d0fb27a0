#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIScrollView.h"

class UICollectionView;

// The items of a collection view; one section. `row` of an index path is the item's place.
class UICollectionViewDataSource {
 public:
  virtual ~UICollectionViewDataSource() = default;
  virtual long numberOfItemsInSection(UICollectionView& collectionView, long section) = 0;
  // Asked only for items coming into view.
  virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                       const NSIndexPath& indexPath) = 0;
};

// Taps on items, and the scroll view's callbacks.
class UICollectionViewDelegate : public UIScrollViewDelegate {
 public:
  virtual void didSelectItemAtIndexPath(UICollectionView& /*collectionView*/, const NSIndexPath& /*indexPath*/) {}
};

// Sizes and spacings of the flow layout (nothing: the layout's own value).
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
 public:
  virtual std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& /*collectionView*/,
                                                       const NSIndexPath& /*indexPath*/) {
    return std::nullopt;
  }
  virtual std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView& /*collectionView*/, long /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                                          long /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                                     long /*section*/) {
    return std::nullopt;
  }
};

// A scroll view of items placed by a flow layout. reloadData asks the count and the sizes again,
// places every item at once (so the layout's content size is known right after it) and builds the
// cells of the items in view; the first layout pass loads a view that never loaded. Cells that
// leave the view go to the reuse pool of their identifier. The data source and delegate are not
// owned.
class UICollectionView : public UIScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>(const std::string& reuseIdentifier)>;

  static std::shared_ptr<UICollectionView> create(const CGRect& frame,
                                                  std::shared_ptr<UICollectionViewFlowLayout> layout);
  UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);

  const std::shared_ptr<UICollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
  std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource) { dataSource_ = dataSource; }
  std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }
  // Also the scroll view's delegate; a flow layout delegate is asked for sizes and spacings too.
  void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);

  // Plain cells, or cells of the class (made with the identifier).
  void registerClassForCellWithReuseIdentifier(const std::string& reuseIdentifier, CellFactory factory = {});
  template <class Cell>
  void registerClass(const std::string& reuseIdentifier) {
    registerClassForCellWithReuseIdentifier(reuseIdentifier,
                                            [](const std::string& identifier) { return Cell::create(identifier); });
  }
  // A cell from the pool (after its prepareForReuse), or a new one of the registered class, at the
  // item's size; never null. Throws std::invalid_argument for an identifier never registered.
  std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                               const NSIndexPath& indexPath);

  void reloadData();
  long numberOfItemsInSection(long section) const;
  // The item's frame in content coordinates; nothing for an item the view does not hold.
  std::optional<CGRect> frameForItemAtIndexPath(const NSIndexPath& indexPath) const;
  // The cell of an item in view, or null.
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath) const;
  std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
  std::vector<NSIndexPath> indexPathsForVisibleItems() const;
  // Scrolls just far enough to show the item (an item already in view leaves the offset alone).
  void scrollToItemAtIndexPath(const NSIndexPath& indexPath, bool animated);

  // A person taps the item: the delegate hears of it once. False for an item the view does not hold.
  bool tapItem(const NSIndexPath& indexPath);

  // A new size shows the items the old bounds left out (a grid sized to its content after it
  // loaded), on the next layout pass.
  void setFrame(const CGRect& frame) override;
  void layoutSubviews() override;
  std::string dumpDescription() const override;

 protected:
  void contentOffsetDidChange() override;

 private:
  // Cells for exactly the items whose frames meet the bounds.
  void showItemsInView();
  std::shared_ptr<UICollectionViewDelegateFlowLayout> flowDelegate() const;
  UICollectionViewFlowLayout::Metrics metrics();

  std::shared_ptr<UICollectionViewFlowLayout> layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> delegate_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> pool_;
  std::map<long, std::shared_ptr<UICollectionViewCell>> visible_;
  std::vector<CGRect> frames_;
  bool loaded_ = false;
  CGFloat loadedWidth_ = 0;
};
