#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

enum class UIButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A control with a title and an image per state. A state without a value of its own shows the
// normal state's value. The title label and image view are subviews made on first use; the base
// layout sizes the image view to its image and the label to its text, and centres both side by
// side (subclasses move them after calling the base layoutSubviews). Setting a title or an image
// asks for a layout pass (setNeedsLayout), so content given after the button was placed is placed
// too.
class UIButton : public UIControl {
 public:
  // A detail-disclosure button without a title or image of its own shows the system's round glyph.
  static constexpr CGSize kDetailDisclosureSize{22, 22};

  static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
  explicit UIButton(UIButtonType type = UIButtonType::Custom, const CGRect& frame = {});

  UIButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, UIControlState state);
  std::optional<std::string> titleForState(UIControlState state) const;
  void setTitleColor(std::optional<UIColor> color, UIControlState state);
  std::optional<UIColor> titleColorForState(UIControlState state) const;
  void setTitleShadowColor(std::optional<UIColor> color, UIControlState state);
  std::optional<UIColor> titleShadowColorForState(UIControlState state) const;
  void setImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> imageForState(UIControlState state) const;
  // Tells the window, as it is drawn by the button itself.
  void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;

  // The values of the current state.
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  std::optional<UIColor> currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
  std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

  const std::shared_ptr<UILabel>& titleLabel();
  const std::shared_ptr<UIImageView>& imageView();

  // A value that code attaches to the button (a row's index path, say); empty until set.
  const std::any& associatedValue() const { return associatedValue_; }
  void setAssociatedValue(std::any value) { associatedValue_ = std::move(value); }

  void layoutSubviews() override;
  // The current state's background image across the bounds; the title and image are subviews.
  void draw(Canvas& canvas) const override;
  CGSize intrinsicContentSize() const override;
  CGSize sizeThatFits(CGSize size) const override;
  std::string dumpDescription() const override;
  std::vector<std::shared_ptr<UIView>> dumpedSubviews() const override;

 protected:
  void stateDidChange() override;

 private:
  template <class T>
  using PerState = std::map<UIControlState, T>;

  template <class T>
  static T lookUp(const PerState<T>& values, UIControlState state);
  template <class T>
  static void store(PerState<T>& values, T value, UIControlState state);

  bool isOwnPart(const UIView* view) const { return view && (view == titleLabel_.get() || view == imageView_.get()); }
  // Shows the current state's title, colours and image in the subviews.
  void updateContent();
  struct ContentSizes {
    CGSize image;
    CGSize title;
  };
  ContentSizes contentSizes() const;
  CGSize contentSize() const;

  UIButtonType type_;
  PerState<std::optional<std::string>> titles_;
  PerState<std::optional<UIColor>> titleColors_;
  PerState<std::optional<UIColor>> titleShadowColors_;
  PerState<std::shared_ptr<UIImage>> images_;
  PerState<std::shared_ptr<UIImage>> backgroundImages_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> imageView_;
  std::any associatedValue_;
};
