#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertButtons.h"
#include "platform/ui/AlertPresentation.h"

class UIAlertView;

class UIAlertViewDelegate {
 public:
  virtual ~UIAlertViewDelegate() = default;
  // A person tapped the button; the alert has gone away.
  virtual void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) = 0;
};

// A system alert: a title, a message and buttons (see AlertButtons for their indexes). Once shown
// it lives on the alert stack until a person answers it; its delegate is not owned and may be
// null (a notice that only needs to be read). Drawn as a rounded panel in the middle of the screen:
// the title, the message, then the buttons, side by side when there are two.
class UIAlertView : public AlertPresentation, public std::enable_shared_from_this<UIAlertView> {
 public:
  static std::shared_ptr<UIAlertView> create(std::string title, std::string message,
                                             std::weak_ptr<UIAlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});
  UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);

  const std::string& title() const override { return title_; }
  const std::string& message() const { return message_; }
  std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

  long addButtonWithTitle(std::string title) { return buttons_.add(std::move(title)); }
  const AlertButtons& buttons() const override { return buttons_; }
  long cancelButtonIndex() const { return buttons_.cancelIndex(); }
  long numberOfButtons() const { return buttons_.count(); }
  std::string buttonTitleAtIndex(long index) const { return buttons_.titleAt(index); }

  // Puts the alert on the alert stack; a second call while shown does nothing.
  void show();
  bool isVisible() const;

  void draw(Canvas& canvas, const CGSize& screen) const override;
  std::vector<ButtonPlace> buttonPlaces(const CGSize& screen) const override;

 protected:
  void deliverAnswer(long buttonIndex) override;

 private:
  // Where the panel, its message's lines and its buttons lie on a screen of a size.
  struct Layout {
    CGRect panel;
    std::vector<std::string> messageLines;
    std::vector<ButtonPlace> buttons;
  };
  Layout layoutOn(const CGSize& screen) const;

  std::string title_;
  std::string message_;
  std::weak_ptr<UIAlertViewDelegate> delegate_;
  AlertButtons buttons_;
  long tag_ = 0;
};
