#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"

// A tab's entry in the tab bar: title, images for the normal and the selected state, a badge and
// title colours per state.
class UITabBarItem {
 public:
  static std::shared_ptr<UITabBarItem> create(const std::string& title = {}, std::shared_ptr<UIImage> image = nullptr,
                                              std::shared_ptr<UIImage> selectedImage = nullptr);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { shown(title_, title); }
  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(std::shared_ptr<UIImage> image) { shown(image_, std::move(image)); }
  // Falls back to the image when none was set.
  const std::shared_ptr<UIImage>& selectedImage() const { return selectedImage_ ? selectedImage_ : image_; }
  void setSelectedImage(std::shared_ptr<UIImage> image) { shown(selectedImage_, std::move(image)); }
  // No value: no badge.
  const std::optional<std::string>& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::optional<std::string> value) { shown(badgeValue_, std::move(value)); }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

  std::optional<TextAttributes> titleTextAttributes(UIControlState state) const;
  void setTitleTextAttributes(const TextAttributes& attributes, UIControlState state) {
    shown(titleTextAttributes_[state], attributes);
  }
  // Runs after each change to what the item shows; the tab bar's button sets it, to draw again.
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  template <class T, class V>
  void shown(T& member, V&& value) {
    member = std::forward<V>(value);
    if (changed_) changed_();
  }

  std::function<void()> changed_;
  std::string title_;
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> selectedImage_;
  std::optional<std::string> badgeValue_;
  long tag_ = 0;
  std::map<UIControlState, TextAttributes> titleTextAttributes_;
};
