#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/model/VideoPlay.h"
#include "platform/ui/UICollectionView.h"

class TitleDetailState;

// The episode grid of the detail screen: the episodes of the state's chosen source and range, one
// per row for a movie or a series and five a row otherwise, the watched ones in their colour. It
// feeds and sizes its collection view (which it owns) and hands a tapped episode to `didSelect`.
class DetailEpisodeGrid : public UICollectionViewDataSource,
                          public UICollectionViewDelegateFlowLayout,
                          public std::enable_shared_from_this<DetailEpisodeGrid> {
 public:
  static constexpr const char* kCellIdentifier = "DetailCellIdentifier";
  static constexpr CGFloat kCellHeight = 38;

  using Selection = std::function<void(const std::shared_ptr<VideoPlay>& episode)>;
  static std::shared_ptr<DetailEpisodeGrid> create(std::shared_ptr<const TitleDetailState> state, Selection didSelect);
  DetailEpisodeGrid(std::shared_ptr<const TitleDetailState> state, Selection didSelect);

  const std::shared_ptr<UICollectionView>& cv_submovies() const { return cvSubmovies_; }

  long numberOfItemsInSection(UICollectionView& collectionView, long section) override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                               const NSIndexPath& indexPath) override;
  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;
  std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView& collectionView, long section) override;
  std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(UICollectionView& collectionView,
                                                                  long section) override;
  std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(UICollectionView& collectionView, long section) override;
  void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

 private:
  std::shared_ptr<const TitleDetailState> state_;
  Selection didSelect_;
  std::shared_ptr<UICollectionView> cvSubmovies_;
};
