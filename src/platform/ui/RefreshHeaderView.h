#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIView.h"

// The pull-to-refresh header of a scroll view, lying just above its content. A refresh that begins
// sends the action on the next pass; while it runs, further begins change nothing (so a request
// made meanwhile is not sent again). Its end, and only a real end, stores the time under the date
// key of the user defaults as the date's standard text. Drawn as a grey arrow pointing down at the
// content, or a grey spinner while refreshing, in its middle.
class RefreshHeaderView : public UIView {
 public:
  static constexpr CGFloat kHeight = 64;

  RefreshHeaderView(std::function<void()> action, std::string dateKey);

  const std::string& dateKey() const { return dateKey_; }
  bool isRefreshing() const { return refreshing_; }
  void beginRefreshing();
  void endRefreshing();

  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  std::function<void()> action_;
  std::string dateKey_;
  bool refreshing_ = false;
};
