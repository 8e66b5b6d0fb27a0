#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UICollectionView.h"

class VideoPlay;

// A series' episode panel: one 50 by 50 cell per episode, the playing one's title in blue. A tap
// hands the episode's index to the player. Main thread only.
class EpisodePanel : public UICollectionViewDataSource,
                     public UICollectionViewDelegate,
                     public std::enable_shared_from_this<EpisodePanel> {
 public:
  static constexpr const char* kCellIdentifier = "SubMovieCellIdentifier";
  static constexpr long kTitleTag = 1;
  using Selection = std::function<void(size_t index)>;

  // The panel is a third of the screen's height wide.
  static std::shared_ptr<EpisodePanel> create(std::vector<std::shared_ptr<VideoPlay>> episodes, Selection selection);

  const std::shared_ptr<UIView>& view() const { return view_; }
  const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
  // Redraws the cells with this episode as the playing one.
  void setPlaying(const std::optional<std::string>& episodeId);
  void scrollToEpisode(size_t index);
  void layout(const CGRect& frame);

  long numberOfItemsInSection(UICollectionView& collectionView, long section) override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                               const NSIndexPath& indexPath) override;
  void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

 private:
  EpisodePanel(std::vector<std::shared_ptr<VideoPlay>> episodes, Selection selection);

  std::vector<std::shared_ptr<VideoPlay>> episodes_;
  Selection selection_;
  std::optional<std::string> playing_;
  std::shared_ptr<UIView> view_;
  std::shared_ptr<UICollectionView> collectionView_;
};
