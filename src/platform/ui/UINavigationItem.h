#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIView.h"

// What a screen shows in the navigation bar while it is on top: a title or title view, items on
// either side, and the back item that the screen pushed above it shows.
class UINavigationItem {
 public:
  using Items = std::vector<std::shared_ptr<UIBarButtonItem>>;

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::shared_ptr<UIView>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<UIView> view);

  // The first of the list is the outermost; the single-item forms set or read the first alone.
  std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
  const Items& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(Items items);
  std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
  const Items& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(Items items);

  const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return backItem_; }
  void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides);

  // The bar that shows this item listens to changes.
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void notifyChange() const;

  std::string title_;
  std::shared_ptr<UIView> titleView_;
  Items left_;
  Items right_;
  std::shared_ptr<UIBarButtonItem> backItem_;
  bool hidesBackButton_ = false;
  std::function<void()> changed_;
};
