#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

enum class UIBarButtonItemStyle { Plain, Bordered, Done };
enum class UIBarButtonSystemItem { FixedSpace, FlexibleSpace };
enum class UIBarMetrics { Default, Compact };

// What the appearance of all bar button items sets: applies to items made afterwards.
struct UIBarButtonItemAppearance {
  std::map<UIControlState, TextAttributes> titleTextAttributes;
  std::map<UIControlState, std::shared_ptr<UIImage>> backButtonBackgroundImages;  // default bar metrics

  void setTitleTextAttributes(const TextAttributes& attributes, UIControlState state) {
    titleTextAttributes[state] = attributes;
  }
  void setBackButtonBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state,
                                    UIBarMetrics metrics = UIBarMetrics::Default);
};

// An item of a navigation bar: a custom view (which takes the taps itself), a title with an action,
// or a space. It is not a view; the bar makes or places the view that shows it.
class UIBarButtonItem {
 public:
  using Action = std::function<void(UIBarButtonItem& sender)>;

  static std::shared_ptr<UIBarButtonItem> createWithCustomView(std::shared_ptr<UIView> view);
  static std::shared_ptr<UIBarButtonItem> createWithTitle(const std::string& title,
                                                          UIBarButtonItemStyle style = UIBarButtonItemStyle::Plain,
                                                          Action action = {});
  static std::shared_ptr<UIBarButtonItem> createWithSystemItem(UIBarButtonSystemItem item, Action action = {});
  UIBarButtonItem();

  const std::shared_ptr<UIView>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<UIView> view) { customView_ = std::move(view); }
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { title_ = title; }
  UIBarButtonItemStyle style() const { return style_; }
  void setStyle(UIBarButtonItemStyle style) { style_ = style; }
  std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
  bool isSpace() const { return systemItem_.has_value(); }
  // A fixed space's width; 0 for the others.
  CGFloat width() const { return width_; }
  void setWidth(CGFloat width) { width_ = width; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

  void setAction(Action action) { action_ = std::move(action); }
  bool hasAction() const { return static_cast<bool>(action_); }
  // A tap on the view that shows a title item (the bar and ViewDriver send it).
  void sendAction();

  // Starts as the appearance had it when the item was made.
  std::optional<TextAttributes> titleTextAttributes(UIControlState state) const;
  void setTitleTextAttributes(const TextAttributes& attributes, UIControlState state);
  std::shared_ptr<UIImage> backButtonBackgroundImage(UIControlState state) const;
  void setBackButtonBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state,
                                    UIBarMetrics metrics = UIBarMetrics::Default);

  // The appearance of all items. Tests reset it.
  static UIBarButtonItemAppearance& appearance();
  static void resetAppearance();

 private:
  std::shared_ptr<UIView> customView_;
  std::string title_;
  UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
  std::optional<UIBarButtonSystemItem> systemItem_;
  CGFloat width_ = 0;
  bool enabled_ = true;
  long tag_ = 0;
  Action action_;
  UIBarButtonItemAppearance looks_;
};
