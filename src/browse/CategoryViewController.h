#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "browse/BannerSlot.h"
#include "core/net/RequestDelegate.h"
#include "core/ui/BaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UITableView.h"

class Communication;

// The channels tab: the backend's channels, one row each; a tap opens the channel's title list.
// The list is asked for when the view loads and on each pull.
class CategoryViewController : public BaseViewController,
                               public RequestDelegate,
                               public UITableViewDataSource,
                               public UITableViewDelegate {
 public:
  static constexpr const char* kChannelScript = "channel.php";
  static constexpr const char* kCellIdentifier = "CHANNEL_CELL";
  static constexpr const char* kRefreshDateKey = "category_view";

  static std::shared_ptr<CategoryViewController> create();
  CategoryViewController();

  void viewDidLoad() override;
  void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;

  void loadData();
  void headerRereshing() { loadData(); }
  // The full address of the channel script, which is also its request key.
  static std::string channelAddress();

  const Value& dataArray() const { return dataArray_; }
  const std::shared_ptr<UITableView>& tb_data() const { return tb_data_; }
  const std::shared_ptr<NSLayoutConstraint>& constraintTop() const { return constraintTop_; }
  BannerSlot& bannerSlot() { return *bannerSlot_; }

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

 private:
  std::shared_ptr<Communication> comm_;
  Value dataArray_ = Value::array();
  std::shared_ptr<UITableView> tb_data_;
  std::shared_ptr<NSLayoutConstraint> constraintTop_;
  std::unique_ptr<BannerSlot> bannerSlot_;
};
