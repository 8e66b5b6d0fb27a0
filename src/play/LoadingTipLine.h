#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

class SiteInfo;
class UIControl;
class UIImageView;
class UILabel;
class UIView;

// The player's tip line at the bottom left: "loading", or the failure with, when the title has
// other sources, a row of buttons for them. A button hands its source's index in the title's
// list of sources to the player. Main thread only.
class LoadingTipLine : public std::enable_shared_from_this<LoadingTipLine> {
 public:
  static constexpr const char* kLoadingText = "正在加载中...";
  static constexpr const char* kFailedText = "本次加载失败，您可以重新尝试或告诉我们！";
  static constexpr const char* kFailedOtherSitesText = "本次加载失败，您可以尝试其它站点片源播放！";
  using SiteChoice = std::function<void(size_t index)>;

  static std::shared_ptr<LoadingTipLine> create(SiteChoice choice);

  const std::shared_ptr<UIView>& view() const { return view_; }
  const std::shared_ptr<UILabel>& label() const { return label_; }
  const std::shared_ptr<UIImageView>& warning() const { return warning_; }
  const std::shared_ptr<UIView>& siteRow() const { return siteRow_; }

  void hide();
  void showLoading();
  // Other sources are offered only when there are two or more (the playing one is left out).
  void showFailure(const std::vector<std::shared_ptr<SiteInfo>>& sites, const std::optional<std::string>& playingSite);
  void layout(const CGRect& frame);

 private:
  LoadingTipLine() = default;
  void clearSites();
  void buildOtherSite(const std::vector<std::shared_ptr<SiteInfo>>& sites, const std::optional<std::string>& playingSite);
  void siteTapped(UIControl& sender);

  SiteChoice choice_;
  std::shared_ptr<UIView> view_;
  std::shared_ptr<UIImageView> warning_;
  std::shared_ptr<UILabel> label_;
  std::shared_ptr<UIView> siteRow_;
};
