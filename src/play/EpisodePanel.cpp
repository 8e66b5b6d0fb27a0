/*
 * Builds a fixed-width strip of square episode cells and wires the panel in as the collection
 * view's data source and delegate. Each cell shows the episode's title, and the cell whose vid
 * matches playing_ gets the highlight colour. setPlaying and layout reload every cell, so the
 * highlight always follows playing_. A tap is checked against the episode list before its row
 * index goes to the selection callback.
 */
#include "play/EpisodePanel.h"

#include <cmath>
#include <utility>

#include "core/model/VideoPlay.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace {
constexpr CGFloat kCellSide = 50;
constexpr CGFloat kSpacing = 5;
}  // namespace

std::shared_ptr<EpisodePanel> EpisodePanel::create(std::vector<std::shared_ptr<VideoPlay>> episodes,
                                                   Selection selection) {
  // The constructor is private, so make_shared cannot reach it. The panel must already be owned by
  // a shared_ptr before it is handed to its own collection view, which is why the wiring is done
  // here and not in the constructor.
  std::shared_ptr<EpisodePanel> panel(new EpisodePanel(std::move(episodes), std::move(selection)));
  panel->collectionView_->setDataSource(panel);
  panel->collectionView_->setDelegate(panel);
  return panel;
}

EpisodePanel::EpisodePanel(std::vector<std::shared_ptr<VideoPlay>> episodes, Selection selection)
    : episodes_(std::move(episodes)), selection_(std::move(selection)) {
  auto layout = UICollectionViewFlowLayout::create();
  layout->setItemSize({kCellSide, kCellSide});
  layout->setMinimumLineSpacing(kSpacing);
  layout->setMinimumInteritemSpacing(kSpacing);
  // One third of the screen height, floored: a height of 667 gives 222.33, which becomes 222. The
  // height stays 0 until layout() sets a real frame.
  const CGFloat width = std::floor(UIScreen::mainScreen().bounds().size.height / 3);
  view_ = UIView::create({{0, 0}, {width, 0}});
  // Takes view_'s bounds as they are now, with zero height. layout() resizes it to the real frame
  // later.
  collectionView_ = UICollectionView::create(view_->bounds(), std::move(layout));
  collectionView_->registerClassForCellWithReuseIdentifier(kCellIdentifier);
  view_->addSubview(collectionView_);
}

void EpisodePanel::setPlaying(const std::optional<std::string>& episodeId) {
  playing_ = episodeId;
  // Reloading redraws every cell, so the cell that was highlighted before loses its colour as
  // well.
  collectionView_->reloadData();
}

void EpisodePanel::scrollToEpisode(size_t index) {
  collectionView_->scrollToItemAtIndexPath(NSIndexPath::indexPathForRow(static_cast<long>(index), 0), true);
}

void EpisodePanel::layout(const CGRect& frame) {
  view_->setFrame(frame);
  collectionView_->setFrame(view_->bounds());
  collectionView_->reloadData();
}

long EpisodePanel::numberOfItemsInSection(UICollectionView&, long) { return static_cast<long>(episodes_.size()); }

std::shared_ptr<UICollectionViewCell> EpisodePanel::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                           const NSIndexPath& indexPath) {
  // A reused cell still holds the label it was given on an earlier use. The tag lookup finds that
  // label, so a label is built only for a fresh cell.
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath);
  cell->setBackgroundColor(UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 34 / 255.0, 0.8));
  auto label = std::dynamic_pointer_cast<UILabel>(cell->contentView()->viewWithTag(kTitleTag));
  if (!label) {
    label = UILabel::create({{0, 0}, {kCellSide, kCellSide}});
    label->setTag(kTitleTag);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextAlignment(NSTextAlignment::Center);
    cell->contentView()->addSubview(label);
  }
  // The row is taken to be in range because numberOfItemsInSection reports episodes_.size().
  const auto& episode = episodes_[static_cast<size_t>(indexPath.row)];
  label->setText(format("%@", episode->title.value_or("")));
  // playing_ is tested first, so nothing is highlighted when nothing is playing, even for an
  // episode whose vid is also absent.
  const bool playing = playing_ && episode->vid == playing_;
  label->setTextColor(playing ? UIColor::colorWithRed(46 / 255.0, 174 / 255.0, 224 / 255.0, 1) : UIColor::whiteColor());
  return cell;
}

void EpisodePanel::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) {
  // Negative or out-of-range rows are ignored, and so is a tap when no callback was given.
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= episodes_.size() || !selection_) return;
  selection_(static_cast<size_t>(indexPath.row));
}
