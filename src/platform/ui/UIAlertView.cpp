#include "platform/ui/UIAlertView.h"

#include "platform/ui/AlertStack.h"

std::shared_ptr<UIAlertView> UIAlertView::create(std::string title, std::string message,
                                                 std::weak_ptr<UIAlertViewDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
  return std::make_shared<UIAlertView>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
}

UIAlertView::UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)),
      buttons_(std::move(cancelButtonTitle), std::move(otherButtonTitles)) {}

void UIAlertView::show() { AlertStack::shared().push(shared_from_this()); }

bool UIAlertView::isVisible() const { return AlertStack::shared().contains(this); }

void UIAlertView::deliverAnswer(long buttonIndex) {
  if (auto delegate = delegate_.lock()) delegate->alertViewClickedButtonAtIndex(*this, buttonIndex);
}
