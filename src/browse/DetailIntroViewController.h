/*
 * Declares the intro page controller. A VideoInfo is set first, viewDidLoad builds the page and
 * fills the labels once, and the accessors expose the parts it built.
 */
#pragma once

#include <memory>
#include <string>

#include "core/model/VideoInfo.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/StarLabel.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"

// All the facts of one title and its whole introduction on one scrolling page, filled once when
// the view loads. A missing fact reads "暂无信息".
class DetailIntroViewController : public BaseViewController {
 public:
  // Public, because the page's file-local helpers read it through the class name.
  static constexpr const char* kNoInfo = "暂无信息";

  static std::shared_ptr<DetailIntroViewController> create();

  // Before the view loads; may be null.
  const std::shared_ptr<VideoInfo>& videoInfo() const { return videoInfo_; }
  // Setting it after the view has loaded changes nothing on screen until viewValues runs again.
  void setVideoInfo(std::shared_ptr<VideoInfo> info) { videoInfo_ = std::move(info); }

  void viewDidLoad() override;
  // Rewrites every label from videoInfo_; it needs the parts made by buildPage.
  void viewValues();

  // Each of these is null until viewDidLoad has run.
  const std::shared_ptr<UIScrollView>& pager() const { return pager_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lb_title_; }
  const std::shared_ptr<StarLabel>& starLabel() const { return starLabel_; }
  const std::shared_ptr<UILabel>& lb_rating() const { return lb_rating_; }
  const std::shared_ptr<UILabel>& lb_area() const { return lb_area_; }
  const std::shared_ptr<UILabel>& lb_year() const { return lb_year_; }
  const std::shared_ptr<UILabel>& lb_director() const { return lb_director_; }
  const std::shared_ptr<UILabel>& lb_performer() const { return lb_performer_; }
  const std::shared_ptr<UILabel>& lb_genres() const { return lb_genres_; }
  const std::shared_ptr<UILabel>& lb_publish() const { return lb_publish_; }
  const std::shared_ptr<UILabel>& lb_alias() const { return lb_alias_; }
  const std::shared_ptr<UILabel>& lb_intro() const { return lb_intro_; }

 private:
  // A fact line: grey system font 13.
  static std::shared_ptr<UILabel> createLabel();
  // Creates every part and constraint; viewDidLoad runs it before viewValues.
  void buildPage();

  // May be null, in which case every fact shows as missing.
  std::shared_ptr<VideoInfo> videoInfo_;
  std::shared_ptr<UIScrollView> pager_;
  std::shared_ptr<UILabel> lb_title_;
  std::shared_ptr<UIView> view_rating_;
  std::shared_ptr<StarLabel> starLabel_;
  std::shared_ptr<UILabel> lb_rating_;
  std::shared_ptr<UILabel> lb_year_;
  std::shared_ptr<UILabel> lb_area_;
  std::shared_ptr<UILabel> lb_director_;
  std::shared_ptr<UILabel> lb_performer_;
  std::shared_ptr<UILabel> lb_genres_;
  std::shared_ptr<UILabel> lb_publish_;
  std::shared_ptr<UILabel> lb_alias_;
  std::shared_ptr<UILabel> lb_intro_;
};
