#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ui/BaseCell.h"
#include "core/ui/StarLabel.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

class VideoFavorite;

// The row of a title in the title list, the search results and the favourites: poster, title with
// year, star rating with the number of ratings, and the tags or the intro.
class ListViewCell : public BaseCell {
 public:
  static constexpr const char* kPosterPlaceholder = "poster_placeholder";

  static std::shared_ptr<ListViewCell> create(UITableViewCellStyle style, std::string reuseIdentifier);
  using BaseCell::BaseCell;

  // A title dictionary as the backend sends it. Anything that is no dictionary empties the row, so
  // a reused row keeps nothing of the title it showed before.
  void valueForCell(const Value& title);
  // A stored favourite: it has no intro, so the line under the rating shows its tags or nothing.
  void valueForCell2(const VideoFavorite& favorite);
  static CGFloat customHeightForCell() { return 100; }

  const std::shared_ptr<UIImageView>& img_poster() const { return img_poster_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lb_title_; }
  const std::shared_ptr<UILabel>& lb_rating_tip() const { return lb_rating_tip_; }
  const std::shared_ptr<UILabel>& lb_rating_tip2() const { return lb_rating_tip2_; }
  const std::shared_ptr<UILabel>& lb_intro() const { return lb_intro_; }
  const std::shared_ptr<StarLabel>& starLabel() const { return starLabel_; }

 private:
  // What a row shows of a title, whichever record it comes from.
  struct Content {
    std::optional<std::string> title;
    std::optional<std::string> year;
    std::optional<std::string> poster;
    std::string introLine;
    std::optional<std::string> rating;
    std::optional<std::string> ratingCount;
  };

  void cellsetup();
  void addRowConstraints();
  void show(const Content& content);

  std::shared_ptr<UIImageView> img_poster_;
  std::shared_ptr<UILabel> lb_title_;
  std::shared_ptr<UILabel> lb_rating_tip_;
  std::shared_ptr<UILabel> lb_rating_tip2_;
  std::shared_ptr<UILabel> lb_intro_;
  std::shared_ptr<StarLabel> starLabel_;
};
