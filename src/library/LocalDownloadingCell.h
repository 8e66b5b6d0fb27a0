#pragma once

#include <memory>
#include <string>

#include "core/model/VideoCached.h"
#include "core/ui/BaseCell.h"
#include "core/ui/VerLayoutButton.h"
#include "library/LocalCellDelegate.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressView.h"

// A row of the local library: title with a detail button, episode, sizes and a progress bar on the
// left, and the state (waiting, caching, paused) on the right for an unfinished video. The status
// button only shows the state: a tap on it goes to the row.
class LocalDownloadingCell : public BaseCell {
 public:
  static constexpr CGFloat kHorizontalSpace = 15;
  static constexpr CGFloat kInfoButtonSize = 18;
  static constexpr CGFloat kStatusWidth = 70;

  static std::shared_ptr<LocalDownloadingCell> initWithStyle(UITableViewCellStyle style, std::string reuseIdentifier);
  LocalDownloadingCell(UITableViewCellStyle style, std::string reuseIdentifier);

  void valueForCell(const std::shared_ptr<VideoCached>& video);
  void btnClick();

  const std::shared_ptr<VideoCached>& vCached() const { return vCached_; }
  bool isDownloading() const { return isDownloading_; }
  std::shared_ptr<LocalCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LocalCellDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<UILabel>& lb_title() const { return lbTitle_; }
  const std::shared_ptr<UILabel>& lb_subtitle() const { return lbSubtitle_; }
  const std::shared_ptr<UILabel>& lb_progress() const { return lbProgress_; }
  const std::shared_ptr<UIProgressView>& pro_progress() const { return proProgress_; }
  const std::shared_ptr<VerLayoutButton>& btn_action() const { return btnAction_; }
  const std::shared_ptr<UIButton>& btn_info() const { return btnInfo_; }
  const std::shared_ptr<UIView>& view_left() const { return viewLeft_; }
  const std::shared_ptr<NSLayoutConstraint>& btnConstraint() const { return btnConstraint_; }

  void layoutSubviews() override;

 private:
  void cellsetup();
  static std::shared_ptr<UILabel> createLabel(const UIColor& color, CGFloat fontSize);

  std::shared_ptr<VideoCached> vCached_;
  bool isDownloading_ = false;
  std::weak_ptr<LocalCellDelegate> delegate_;
  std::shared_ptr<UILabel> lbTitle_;
  std::shared_ptr<UILabel> lbSubtitle_;
  std::shared_ptr<UILabel> lbProgress_;
  std::shared_ptr<UIProgressView> proProgress_;
  std::shared_ptr<VerLayoutButton> btnAction_;
  std::shared_ptr<UIButton> btnInfo_;
  std::shared_ptr<UIView> viewLeft_;
  std::shared_ptr<NSLayoutConstraint> btnConstraint_;
};
