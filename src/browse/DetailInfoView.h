#pragma once

#include <functional>
#include <memory>

#include "core/model/VideoInfo.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

class StarLabel;

// The facts block at the top of the detail screen: the poster, the title, the rating, one line per
// fact and the intro row that opens the title's information page.
class DetailInfoView : public UIView {
 public:
  static constexpr CGFloat kPosterTop = 10;
  static constexpr CGSize kPosterSize{110, 165};
  static constexpr CGFloat kIntroHeight = 30;
  static constexpr CGFloat kHeight = kPosterTop + kPosterSize.height + 10 + kIntroHeight;

  // The intro row calls toIntro when tapped.
  static std::shared_ptr<DetailInfoView> create(std::function<void()> toIntro);
  DetailInfoView();

  // The texts of the title, with "暂无信息" for a fact it lacks.
  void fill(const VideoInfo& title);

  const std::shared_ptr<UIImageView>& img_poster() const { return imgPoster_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lbTitle_; }
  const std::shared_ptr<StarLabel>& starLabel() const { return starLabel_; }
  const std::shared_ptr<UILabel>& lb_rating() const { return lbRating_; }
  const std::shared_ptr<UILabel>& lb_area() const { return lbArea_; }
  const std::shared_ptr<UILabel>& lb_year() const { return lbYear_; }
  const std::shared_ptr<UILabel>& lb_director() const { return lbDirector_; }
  const std::shared_ptr<UILabel>& lb_performer() const { return lbPerformer_; }
  const std::shared_ptr<UILabel>& lb_genres() const { return lbGenres_; }
  const std::shared_ptr<UILabel>& lb_publish() const { return lbPublish_; }
  const std::shared_ptr<UILabel>& lb_alias() const { return lbAlias_; }
  const std::shared_ptr<UILabel>& lb_intro() const { return lbIntro_; }

  void layoutSubviews() override;

 private:
  // A fact line: grey 153, system font 13.
  static std::shared_ptr<UILabel> createLabel();

  std::shared_ptr<UIImageView> imgPoster_;
  std::shared_ptr<UILabel> lbTitle_;
  std::shared_ptr<UIView> viewRating_;
  std::shared_ptr<StarLabel> starLabel_;
  std::shared_ptr<UILabel> lbRating_;
  std::shared_ptr<UILabel> lbArea_;
  std::shared_ptr<UILabel> lbYear_;
  std::shared_ptr<UILabel> lbDirector_;
  std::shared_ptr<UILabel> lbPerformer_;
  std::shared_ptr<UILabel> lbGenres_;
  std::shared_ptr<UILabel> lbPublish_;
  std::shared_ptr<UILabel> lbAlias_;
  std::shared_ptr<UIView> viewIntro_;
  std::shared_ptr<UILabel> lbIntro_;
  std::shared_ptr<UIImageView> imgArrow_;
};
