#pragma once

#include <memory>
#include <optional>

#include "ads/NativeAdRows.h"
#include "platform/kits/AdNetwork.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

class AdHandle;
class AdKitAd;
class UITableView;

// The native ad under the home lists: the table's footer, built for the network of the ad it
// shows (GDT: the picture with a tap that counts as the ad's click; Baidu: the Baidu view around
// the picture). The footer stays across refreshes; an ad of the same network reuses it, an ad of
// the other network builds it afresh. Its close button, or a click, takes it away.
class HomeFooterAd : public std::enable_shared_from_this<HomeFooterAd> {
 public:
  static constexpr const char* kCloseImageName = "ad_cancel";

  HomeFooterAd(const std::shared_ptr<UITableView>& table, std::shared_ptr<AdHandle> handle);

  // buildGDTBelowAd and buildBaiduBelowAd for the first ad of a native result.
  void showGDT(std::shared_ptr<AdKitAd> gdtNative, AdRecord record);
  void showBaidu(std::shared_ptr<AdKitAd> baiduNative, AdRecord record);
  // The close button: the table gets an empty footer.
  void closeBlowAd();
  // A tap on the GDT footer: the ad's click, the click report, and the footer goes.
  void clickNativeAdView();
  // A Baidu click takes the Baidu view away.
  void dropBaiduView();

  const std::shared_ptr<UIView>& tb_footer_ad() const { return tb_footer_ad_; }
  const std::shared_ptr<UIImageView>& adImage() const { return adImage_; }
  const std::shared_ptr<UIView>& baiduNativeAdView() const { return baiduNativeAdView_; }

 private:
  // The footer for the network, unless one for it is up already.
  void build(AdNetwork network);

  std::weak_ptr<UITableView> table_;
  std::shared_ptr<AdHandle> ad2_;
  std::shared_ptr<AdKitAd> gdtNative2_;
  AdRecord belowAdData_;
  std::shared_ptr<AdKitAd> baiduNative_;
  AdRecord baiduNativeObject_;
  std::shared_ptr<UIView> baiduNativeAdView_;
  std::shared_ptr<UIView> tb_footer_ad_;
  std::shared_ptr<UIImageView> adImage_;
  std::optional<AdNetwork> footerNetwork_;
};
