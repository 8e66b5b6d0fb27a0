#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdHandleDelegate.h"
#include "ads/NativeAdRows.h"
#include "browse/BannerSlot.h"
#include "core/net/RequestDelegate.h"
#include "core/ui/BaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UITableView.h"

class AdHandle;
class Communication;

// The channels tab: the backend's channels, one row each; a tap opens the channel's title list.
// The list is asked for when the view loads and on each pull. A banner sits in the slot at the
// top, and GDT native ads of "native_typelist" become extra rows after each channel reply; a tap
// on one reports it and takes that row away. Only the "banner" handle's outcomes act on the slot,
// so a banner outcome of "native_typelist" (a load, a failure, a close) leaves the slot as it is;
// native ads of either handle become rows. The banner's handle may deliver them before the first
// channel reply, which would empty them away, so they wait for that reply.
class CategoryViewController : public BaseViewController,
                               public RequestDelegate,
                               public AdHandleDelegate,
                               public UITableViewDataSource,
                               public UITableViewDelegate {
 public:
  static constexpr const char* kChannelScript = "channel.php";
  static constexpr const char* kCellIdentifier = "CHANNEL_CELL";
  static constexpr const char* kRefreshDateKey = "category_view";
  // The "banner" placement of this screen.
  static constexpr uint64_t kBannerPosition = 1;

  static std::shared_ptr<CategoryViewController> create();
  CategoryViewController();

  void viewDidLoad() override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  void loadData();
  void headerRefreshing() { loadData(); }
  // The full address of the channel script, which is also its request key.
  static std::string channelAddress();

  const AdRows& dataArray() const { return dataArray_; }
  const std::shared_ptr<UITableView>& tb_data() const { return tb_data_; }
  const std::shared_ptr<NSLayoutConstraint>& constraintTop() const { return constraintTop_; }
  BannerSlot& bannerSlot() { return *bannerSlot_; }
  const std::shared_ptr<AdHandle>& ad2() const { return ad2_; }

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

  bool implementsLoadAdConfigCompleted() const override { return true; }
  void loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) override;
  void loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData,
                             const std::optional<NSError>& error) override;

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

 private:
  void insertNativeAds(const AdKitAd::Creatives& records, int64_t position);

  std::shared_ptr<Communication> comm_;
  AdRows dataArray_;
  std::shared_ptr<UITableView> tb_data_;
  std::shared_ptr<NSLayoutConstraint> constraintTop_;
  std::shared_ptr<BannerSlot> bannerSlot_;
  std::shared_ptr<AdHandle> ad2_;
  std::shared_ptr<AdKitAd> gdtNative_;
  bool channelsShown_ = false;
  struct EarlyNativeAds {
    AdKitAd::Creatives records;
    int64_t position = 0;
  };
  std::optional<EarlyNativeAds> earlyAds_;
};
