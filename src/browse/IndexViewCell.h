#pragma once

#include <memory>
#include <string>

#include "browse/GalleryWall.h"
#include "core/ui/BaseCell.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"

// The row of one home list: its title and page dots over a gallery of its posters. The row feeds
// the gallery; whoever made the row hears of its page changes and poster taps.
class IndexViewCell : public BaseCell, public GalleryWallDataSource {
 public:
  static constexpr const char* kPlaceholderImage = "poster_placeholder";

  static std::shared_ptr<IndexViewCell> initReuseIdentifier(const std::string& reuseIdentifier,
                                                            const std::shared_ptr<GalleryWallDelegate>& delegate);
  IndexViewCell(const std::string& reuseIdentifier, std::shared_ptr<GalleryWallDelegate> delegate);

  // Posters per page: 5 on a pad, else 3.
  static uint64_t pageSize();
  static CGFloat customHeightForCell();

  // A list entry {"title", "data": [{"img", "title", "id"}...]}; anything but an array under
  // "data" shows no posters.
  void valueForCell(const Value& entry);

  const Value& imageArray() const { return imageArray_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lbTitle_; }
  const std::shared_ptr<UIPageControl>& page_control() const { return pageControl_; }
  const std::shared_ptr<GalleryWall>& gallery() const { return gallery_; }

  int64_t numberOfGalleryItems(GalleryWall& gallery) override;
  std::string placeholderOfGalleryImageStr(GalleryWall& gallery) override;
  std::string imageUrlAtGalleryIndex(GalleryWall& gallery, uint64_t imageIndex) override;
  bool implementsTitleAtGalleryIndex() const override { return true; }
  std::string titleAtGalleryIndex(GalleryWall& gallery, uint64_t imageIndex) override;

 private:
  void cellsetup();
  std::string posterText(uint64_t imageIndex, const char* key) const;

  Value imageArray_ = Value::array();
  std::shared_ptr<UIView> viewTop_;
  std::shared_ptr<UILabel> lbTitle_;
  std::shared_ptr<UIPageControl> pageControl_;
  std::shared_ptr<GalleryWall> gallery_;
  // Weak: the row's maker owns the table that owns the row.
  std::weak_ptr<GalleryWallDelegate> galleryWallDelegate_;
};
