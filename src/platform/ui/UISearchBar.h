#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSRange.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UIView.h"

class UIButton;
class UILabel;
class UISearchBar;

// What a search bar tells its delegate; every method may be left as it is.
class UISearchBarDelegate {
 public:
  virtual ~UISearchBarDelegate() = default;

  virtual void searchBarTextDidBeginEditing(UISearchBar& /*searchBar*/) {}
  virtual void searchBarTextDidEndEditing(UISearchBar& /*searchBar*/) {}
  // Before each edit by the user: the range is in UTF-16 units of the current text. False keeps
  // the text as it is.
  virtual bool shouldChangeTextInRange(UISearchBar& /*searchBar*/, NSRange /*range*/,
                                       const std::string& /*replacementText*/) {
    return true;
  }
  // After each edit by the user, with the new text.
  virtual void textDidChange(UISearchBar& /*searchBar*/, const std::string& /*searchText*/) {}
  virtual void searchBarSearchButtonClicked(UISearchBar& /*searchBar*/) {}
  virtual void searchBarCancelButtonClicked(UISearchBar& /*searchBar*/) {}
};

// A search field with an optional cancel button. Its first subview holds the field and the cancel
// button (the button is also at hand through cancelButton()). Setting the text from code is
// silent; only the user's edits (keys, or replaceTextInRange as a paste) ask the delegate and
// report the change, synchronously. A tap on the bar makes it the first responder, which begins
// editing; resigning ends it and disables the cancel button, as the phone does, which the
// button's "enabled" observers hear of. The return key is the search key. The delegate is not
// owned. Drawn as a rounded white field on the bar tint (a light grey unless set), a magnifier at
// the field's left and the text, or the placeholder in grey, after it. The field is 28 points high
// (less in a lower bar), centred, 8 points in from the bar's left edge and from its right edge or
// the cancel button's title, which has 8 points either side of it.
class UISearchBar : public UIView, public UIKeyInput {
 public:
  static constexpr CGFloat kHeight = 44;

  static std::shared_ptr<UISearchBar> create(const CGRect& frame = CGRect{{0, 0}, {320, kHeight}});
  explicit UISearchBar(const CGRect& frame = CGRect{{0, 0}, {320, kHeight}});

  std::shared_ptr<UISearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UISearchBarDelegate>& delegate) { delegate_ = delegate; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  std::optional<UIColor> barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<UIColor> color);
  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows);
  const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }

  // Simulated input: the user replaces the range (UTF-16 units, clamped to the text) with the text,
  // as typing, pasting or deleting does. False when the delegate refused it.
  bool replaceTextInRange(NSRange range, const std::string& replacement);

  bool hasText() const override { return !text_.empty(); }
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void returnKeyPressed() override;

  bool canBecomeFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  void layoutSubviews() override;
  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  // The white field's rectangle in the bounds, left of the cancel button.
  CGRect fieldRect() const;
  // The cancel button's title and the room either side of it; 0 while it is not shown.
  CGFloat cancelWidth() const;
  // Puts the parts in and wires the bar's tap and the cancel button, once the bar has an owner.
  void connect();
  void cancelTapped();
  void showText();

  std::weak_ptr<UISearchBarDelegate> delegate_;
  std::string text_;
  std::string placeholder_;
  std::optional<UIColor> barTintColor_;
  bool showsCancelButton_ = false;
  std::shared_ptr<UIView> container_;
  std::shared_ptr<UILabel> field_;
  std::shared_ptr<UIButton> cancelButton_;
};
