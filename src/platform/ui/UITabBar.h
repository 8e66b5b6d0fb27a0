#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIControl.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIView.h"

// One tab's button in the tab bar; shows its item as it stands.
class UITabBarButton : public UIControl {
 public:
  UITabBarButton(std::shared_ptr<UITabBarItem> item, const CGRect& frame);

  const std::shared_ptr<UITabBarItem>& item() const { return item_; }
  // The item's image above its title, both in the tint colour when selected (grey otherwise) unless
  // the image keeps its own colours, and the badge, red, at the image's top right corner.
  void draw(Canvas& canvas) const override;
  // "title", image=name, badge=value, [selected]
  std::string dumpDescription() const override;

 private:
  std::shared_ptr<UITabBarItem> item_;
};

// The bar of a tab bar controller: one button per tab, side by side in equal widths. A tap on a
// button asks the controller to select its tab.
class UITabBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 49;

  static std::shared_ptr<UITabBar> create(const CGRect& frame = {});
  explicit UITabBar(const CGRect& frame = {});

  using Items = std::vector<std::shared_ptr<UITabBarItem>>;
  const Items& items() const { return items_; }
  void setItems(Items items);
  std::shared_ptr<UITabBarItem> selectedItem() const;
  void setSelectedIndex(size_t index);
  const std::vector<std::shared_ptr<UITabBarButton>>& buttons() const { return buttons_; }

  // Set by the controller: runs with the index of a tapped tab.
  void setSelectionHandler(std::function<void(size_t index)> handler) { onSelect_ = std::move(handler); }

  void layoutSubviews() override;
  // The bar's light background and the hairline along its top.
  void draw(Canvas& canvas) const override;

 private:
  Items items_;
  std::vector<std::shared_ptr<UITabBarButton>> buttons_;
  size_t selected_ = 0;
  std::function<void(size_t)> onSelect_;
};
