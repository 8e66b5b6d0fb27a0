/*
 * Feeds and sizes the detail screen's episode collection view from a shared TitleDetailState,
 * which it only reads. The item count, each cell's title and watched flag come from the state. The
 * cell width comes from the state's column count and the screen width. A tap passes that row's
 * episode to the selection callback. create wires the view to the grid after construction, because
 * setDataSource and setDelegate take the grid's shared_ptr, and that does not exist yet inside the
 * constructor.
 */
#include "browse/DetailEpisodeGrid.h"

#include "browse/EpisodeCellLabel.h"
#include "browse/TitleDetailState.h"
#include "core/ui/ColorBytes.h"
#include "platform/ui/UIScreen.h"

namespace {

// Inset on all four sides of the section; it is also subtracted twice from the screen width when a
// cell is sized.
constexpr CGFloat kInset = 15;
// Gap between cells in a row; n columns need n - 1 of these gaps.
constexpr CGFloat kInteritem = 15;
constexpr CGFloat kLine = 12;

}  // namespace

std::shared_ptr<DetailEpisodeGrid> DetailEpisodeGrid::create(std::shared_ptr<const TitleDetailState> state,
                                                             Selection didSelect) {
  auto grid = std::make_shared<DetailEpisodeGrid>(std::move(state), std::move(didSelect));
  // Only create hooks the view to the grid, so a grid made with the constructor alone feeds no
  // view.
  grid->cvSubmovies_->setDataSource(grid);
  grid->cvSubmovies_->setDelegate(grid);
  return grid;
}

DetailEpisodeGrid::DetailEpisodeGrid(std::shared_ptr<const TitleDetailState> state, Selection didSelect)
    : state_(std::move(state)),
      didSelect_(std::move(didSelect)),
      cvSubmovies_(UICollectionView::create({}, UICollectionViewFlowLayout::create())) {
  cvSubmovies_->setBackgroundColor(ColorBytes::rgb(240, 240, 245));
  // With scrolling off, rows beyond the view's frame cannot be brought into sight.
  cvSubmovies_->setScrollEnabled(false);
  // Registered under the same identifier that cellForItemAtIndexPath dequeues with.
  cvSubmovies_->registerClassForCellWithReuseIdentifier(kCellIdentifier);
}

long DetailEpisodeGrid::numberOfItemsInSection(UICollectionView& /*collectionView*/, long /*section*/) {
  const auto* episodes = state_->currentEpisodes();
  // No current episode list gives an empty grid instead of dereferencing null.
  return episodes ? static_cast<long>(episodes->size()) : 0;
}

std::shared_ptr<UICollectionViewCell> DetailEpisodeGrid::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                                const NSIndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath);
  const auto label = EpisodeCellLabel::labelOf(*cell, state_->columns());
  const auto episode = state_->episodeAt(indexPath.row);
  // A row the state cannot resolve to an episode returns the cell without setting its label.
  if (!episode) return cell;
  // A missing title shows as empty text; the watched flag is asked of the state for each episode.
  EpisodeCellLabel::show(*label, episode->title.value_or(""), state_->isWatched(*episode));
  return cell;
}

std::optional<CGSize> DetailEpisodeGrid::sizeForItemAtIndexPath(UICollectionView& /*collectionView*/,
                                                                const NSIndexPath& /*indexPath*/) {
  const auto n = static_cast<CGFloat>(state_->columns());
  const CGFloat width = UIScreen::mainScreen().bounds().size.width;
  // Every cell gets the same size. For a 375-point screen and 5 columns: (375 - 15 * 4 - 30) / 5 =
  // 57 wide; for 1 column: 375 - 0 - 30 = 345. The height is always kCellHeight.
  return CGSize{(width - kInteritem * (n - 1) - 2 * kInset) / n, kCellHeight};
}

std::optional<UIEdgeInsets> DetailEpisodeGrid::insetForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                                      long /*section*/) {
  return UIEdgeInsets{kInset, kInset, kInset, kInset};
}

std::optional<CGFloat> DetailEpisodeGrid::minimumInteritemSpacingForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                                                   long /*section*/) {
  return kInteritem;
}

std::optional<CGFloat> DetailEpisodeGrid::minimumLineSpacingForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                                              long /*section*/) {
  return kLine;
}

void DetailEpisodeGrid::didSelectItemAtIndexPath(UICollectionView& /*collectionView*/, const NSIndexPath& indexPath) {
  // Only a row that resolves to an episode reaches the callback; a tap on any other row does
  // nothing.
  if (const auto episode = state_->episodeAt(indexPath.row)) didSelect_(episode);
}
