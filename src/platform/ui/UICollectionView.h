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

class UICollectionViewDataSource {
 public:
  virtual ~UICollectionViewDataSource() = default;
  virtual long numberOfSectionsInCollectionView(UICollectionView& /*collectionView*/) { return 1; }
  virtual long numberOfItemsInSection(UICollectionView& collectionView, long section) = 0;
  virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                       const NSIndexPath& indexPath) = 0;
};

class UICollectionViewDelegate : public UIScrollViewDelegate {
 public:
  virtual void didSelectItemAtIndexPath(UICollectionView& /*collectionView*/, const NSIndexPath& /*indexPath*/) {}
};

// A collection view with a vertical flow layout. Cells are made by the data source from the
// classes registered per reuse identifier; every item has its cell laid out (nothing is drawn, so
// none is held back off screen). The data source and delegate are not owned. Main thread only.
class UICollectionView : public UIScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;

  static std::shared_ptr<UICollectionView> create(const CGRect& frame, const UICollectionViewFlowLayout& layout);
  UICollectionView(const CGRect& frame, const UICollectionViewFlowLayout& layout);

  std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource) { dataSource_ = dataSource; }
  std::shared_ptr<UICollectionViewDelegate> delegate() const { return collectionDelegate_.lock(); }
  void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);
  const UICollectionViewFlowLayout& collectionViewLayout() const { return layout_; }

  void registerClass(const std::string& identifier, CellFactory factory);
  // A reused cell, or a new one of the registered class; null for an identifier never registered.
  std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                               const NSIndexPath& indexPath);
  void reloadData();

  long numberOfItemsInSection(long section) const;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath) const;
  CGRect frameForItemAtIndexPath(const NSIndexPath& indexPath) const;
  // Scrolls just far enough to show the item (an item already in view leaves the offset alone).
  void scrollToItemAtIndexPath(const NSIndexPath& indexPath, bool animated);

  // Test API: a tap on the item's cell.
  void tapItem(const NSIndexPath& indexPath);

  void layoutSubviews() override;
  std::vector<std::shared_ptr<UIView>> dumpedSubviews() const override;

 private:
  struct Section {
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
  };

  long columns() const;

  UICollectionViewFlowLayout layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> collectionDelegate_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> reusePool_;
  std::vector<Section> sections_;
  bool loaded_ = false;
};
