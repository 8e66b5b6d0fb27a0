#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIView.h"

// What the appearance of all navigation bars sets. A bar takes it when it is placed in a view
// hierarchy, for each part of its look that code has not set on the bar itself.
struct UINavigationBarAppearance {
  std::optional<UIColor> barTintColor;
  std::optional<TextAttributes> titleTextAttributes;
};

// The bar at the top of a navigation controller: shows the top screen's item (title or title view,
// left and right items) and, below a pushed screen, the back button that the screen under it
// offers. Items with a custom view are shown by that view; title items by a button the bar makes.
class UINavigationBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 44;
  static constexpr CGFloat kStatusBarHeight = 20;

  static std::shared_ptr<UINavigationBar> create(const CGRect& frame = {});
  explicit UINavigationBar(const CGRect& frame = {});

  std::optional<UIColor> barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<UIColor> color) { barTintColor_ = color; }
  const std::optional<TextAttributes>& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(std::optional<TextAttributes> attributes) {
    titleTextAttributes_ = std::move(attributes);
  }

  // The navigation controller shows its top item, and the item of the screen below it (null at the
  // root) whose back item becomes the back button; a tap on that button runs onBack.
  void showItems(std::shared_ptr<UINavigationItem> top, std::shared_ptr<UINavigationItem> below,
                 std::function<void()> onBack);
  const std::shared_ptr<UINavigationItem>& topItem() const { return top_; }
  const std::shared_ptr<UINavigationItem>& backItem() const { return below_; }
  // The item the back button shows: the back item of the screen below, or a plain one with its
  // title; null when no back button shows.
  std::shared_ptr<UIBarButtonItem> backButtonItem() const;
  // The view showing the back button; null when none shows.
  const std::shared_ptr<UIButton>& backButton() const { return backButton_; }
  // The view showing an item of the top item; null when it is not shown.
  std::shared_ptr<UIView> viewForItem(const UIBarButtonItem& item) const;
  // The title view's or else the title text.
  std::string displayedTitle() const;

  void layoutSubviews() override;
  // The bar tint (light grey when none), also under the status bar above a bar placed below it,
  // and the hairline along the bottom.
  void draw(Canvas& canvas) const override;
  // Takes the appearance.
  void didMoveToSuperview() override;

  static UINavigationBarAppearance& appearance();
  static void resetAppearance();

 private:
  struct Placed {
    std::shared_ptr<UIBarButtonItem> item;
    std::shared_ptr<UIView> view;  // null for a space
  };

  void rebuild();
  void clearItemViews();
  Placed place(const std::shared_ptr<UIBarButtonItem>& item);

  std::optional<UIColor> barTintColor_;
  std::optional<TextAttributes> titleTextAttributes_;
  std::shared_ptr<UINavigationItem> top_;
  std::shared_ptr<UINavigationItem> below_;
  std::function<void()> onBack_;
  std::shared_ptr<UIButton> backButton_;
  std::vector<Placed> left_;
  std::vector<Placed> right_;
  std::shared_ptr<UIView> titleView_;
};
