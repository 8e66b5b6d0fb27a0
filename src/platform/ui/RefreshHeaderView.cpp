#include "platform/ui/RefreshHeaderView.h"

#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"

RefreshHeaderView::RefreshHeaderView(std::function<void()> action, std::string dateKey)
    : action_(std::move(action)), dateKey_(std::move(dateKey)) {}

void RefreshHeaderView::beginRefreshing() {
  if (refreshing_) return;
  refreshing_ = true;
  RunLoop::main().post(weakBind(sharedFrom(this), [](RefreshHeaderView& header) {
    if (header.action_) header.action_();
  }));
}

void RefreshHeaderView::endRefreshing() {
  if (!refreshing_) return;
  refreshing_ = false;
  if (dateKey_.empty()) return;
  const auto defaults = NSUserDefaults::standardUserDefaults();
  defaults->setObject(Value(NSDate::description(NSDate::now())), dateKey_);
  defaults->synchronize();
}

std::string RefreshHeaderView::dumpDescription() const { return refreshing_ ? "[refreshing]" : ""; }
