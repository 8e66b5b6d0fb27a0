#include "platform/ui/UIActionSheet.h"

#include "platform/ui/AlertStack.h"
#include "platform/ui/UIView.h"

std::shared_ptr<UIActionSheet> UIActionSheet::create(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                                                     std::optional<std::string> cancelButtonTitle,
                                                     std::vector<std::string> otherButtonTitles) {
  return std::make_shared<UIActionSheet>(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                                         std::move(otherButtonTitles));
}

UIActionSheet::UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                             std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)),
      delegate_(std::move(delegate)),
      buttons_(std::move(cancelButtonTitle), std::move(otherButtonTitles)) {}

void UIActionSheet::showInView(const std::shared_ptr<UIView>& view) {
  shownIn_ = view;
  AlertStack::shared().push(shared_from_this());
}

bool UIActionSheet::isVisible() const { return AlertStack::shared().contains(this); }

void UIActionSheet::deliverAnswer(long buttonIndex) {
  if (auto delegate = delegate_.lock()) delegate->actionSheetDidDismissWithButtonIndex(*this, buttonIndex);
}
