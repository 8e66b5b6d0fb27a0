#pragma once

#include <functional>
#include <memory>

#include "platform/kits/AdCreative.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The native ad row above the detail screen's episode grid: an icon, a title and a description
// with a close button in the top right corner. It takes no room until an ad shows in it. A GDT ad
// is drawn by the row itself; a Baidu ad by a Baidu view across the row that takes over the icon
// and the texts. A tap is the GDT ad's click (the row's owner decides); the close button, or the
// owner, takes the row back to no room.
class DetailNativeAdRow : public UIView {
 public:
  static constexpr CGFloat kHeight = 65;
  static constexpr const char* kCloseImageName = "ad_cancel";

  // `tapped` runs on a tap on the row, `resized` after the row took or gave back its room.
  static std::shared_ptr<DetailNativeAdRow> create(std::function<void()> tapped, std::function<void()> resized);
  DetailNativeAdRow();

  // buildGDTAdView: the record's title, description and icon in the row's own views.
  void showGDT(const AdCreative& record);
  // buildBaiduAdView: a Baidu view across the row takes the icon and the texts and shows the
  // record; returned for the Baidu client's impression.
  std::shared_ptr<UIView> showBaidu(const AdCreative& record);
  // btn_event_closeAd: hidden, no room.
  void btn_event_closeAd();
  // The Baidu view leaves the row (with the icon and the texts it took).
  void removeBaiduView();
  // The row no longer knows its Baidu view, which stays where it is.
  void forgetBaiduView() { baiduNativeAdView_.reset(); }

  // The row's height: 0, or kHeight while an ad shows.
  CGFloat adConstraint() const { return adConstraint_; }
  const std::shared_ptr<UIImageView>& img_adimg() const { return imgAdimg_; }
  const std::shared_ptr<UILabel>& lb_ad_title() const { return lbAdTitle_; }
  const std::shared_ptr<UILabel>& lb_ad_des() const { return lbAdDes_; }
  const std::shared_ptr<UIButton>& btn_ad_close() const { return btnAdClose_; }
  const std::shared_ptr<UIView>& baiduNativeAdView() const { return baiduNativeAdView_; }

  void layoutSubviews() override;

 private:
  void open(const AdCreative& record);
  void setAdConstraint(CGFloat height);

  std::shared_ptr<UIImageView> imgAdimg_;
  std::shared_ptr<UILabel> lbAdTitle_;
  std::shared_ptr<UILabel> lbAdDes_;
  std::shared_ptr<UIButton> btnAdClose_;
  std::shared_ptr<UIView> baiduNativeAdView_;
  std::function<void()> resized_;
  CGFloat adConstraint_ = 0;
};
