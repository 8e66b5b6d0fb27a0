#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertButtons.h"
#include "platform/ui/AlertPresentation.h"

class UIActionSheet;
class UIView;

class UIActionSheetDelegate {
 public:
  virtual ~UIActionSheetDelegate() = default;
  // A person tapped the button and the sheet has gone away.
  virtual void actionSheetDidDismissWithButtonIndex(UIActionSheet& actionSheet, long buttonIndex) = 0;
};

// A sheet of buttons that rises from the bottom of a view. Indexes as AlertButtons has them; the
// destructive button is a mark on one of them, set after the sheet is made (-1: none). Shown, it
// lives on the alert stack until answered; its delegate is not owned. Drawn at the bottom of the
// screen: a panel of the title and the buttons, and the cancel button in a panel of its own below.
class UIActionSheet : public AlertPresentation, public std::enable_shared_from_this<UIActionSheet> {
 public:
  static std::shared_ptr<UIActionSheet> create(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::vector<std::string> otherButtonTitles = {});
  UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);

  const std::string& title() const override { return title_; }
  std::shared_ptr<UIActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

  long addButtonWithTitle(std::string title) { return buttons_.add(std::move(title)); }
  const AlertButtons& buttons() const override { return buttons_; }
  long cancelButtonIndex() const { return buttons_.cancelIndex(); }
  long destructiveButtonIndex() const { return destructiveButtonIndex_; }
  void setDestructiveButtonIndex(long index) { destructiveButtonIndex_ = index; }
  long numberOfButtons() const { return buttons_.count(); }
  std::string buttonTitleAtIndex(long index) const { return buttons_.titleAt(index); }

  // Shows the sheet over the view (kept weakly, for tests to see where it rose).
  void showInView(const std::shared_ptr<UIView>& view);
  std::shared_ptr<UIView> shownInView() const { return shownIn_.lock(); }
  bool isVisible() const;

  void draw(Canvas& canvas, const CGSize& screen) const override;
  std::vector<ButtonPlace> buttonPlaces(const CGSize& screen) const override;

 protected:
  void deliverAnswer(long buttonIndex) override;

 private:
  // The group of the title and the other buttons (empty when it has neither), and every button,
  // the cancel button (in a group of its own at the bottom) among them.
  struct Layout {
    CGRect group;
    std::vector<ButtonPlace> buttons;
  };
  Layout layoutOn(const CGSize& screen) const;

  std::string title_;
  std::weak_ptr<UIActionSheetDelegate> delegate_;
  AlertButtons buttons_;
  long tag_ = 0;
  long destructiveButtonIndex_ = -1;
  std::weak_ptr<UIView> shownIn_;
};
