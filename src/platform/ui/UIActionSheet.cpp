#include "platform/ui/UIActionSheet.h"

#include "platform/ui/AlertStack.h"
#include "platform/ui/UIView.h"
#include "platform/ui/render/AlertPanelDrawing.h"

namespace {

constexpr CGFloat kMargin = 8;
constexpr CGFloat kTitleHeight = 44;
constexpr CGFloat kButtonHeight = 57;

}  // namespace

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

void UIActionSheet::draw(Canvas& canvas, const CGSize& screen) const {
  const long cancel = buttons_.cancelIndex();
  const CGFloat width = screen.width - 2 * kMargin;
  CGFloat bottom = screen.height - kMargin;
  const UIFont font = UIFont::systemFontOfSize(20);
  if (cancel >= 0) {
    const CGRect group = CGRect::make(kMargin, bottom - kButtonHeight, width, kButtonHeight);
    AlertPanelDrawing::panel(canvas, group);
    AlertPanelDrawing::centredLine(canvas, buttons_.titleAt(cancel), group, UIFont::boldSystemFontOfSize(20),
                                   AlertPanelDrawing::buttonColor());
    bottom = group.minY() - kMargin;
  }
  const long others = buttons_.count() - (cancel >= 0 ? 1 : 0);
  const CGFloat titleHeight = title_.empty() ? 0 : kTitleHeight;
  const CGFloat height = titleHeight + kButtonHeight * static_cast<CGFloat>(others);
  if (height <= 0) return;
  const CGRect group = CGRect::make(kMargin, bottom - height, width, height);
  AlertPanelDrawing::panel(canvas, group);
  AlertPanelDrawing::centredLine(canvas, title_, CGRect::make(group.minX(), group.minY(), width, titleHeight),
                                 UIFont::systemFontOfSize(13), UIColor::colorWithWhite(0.56, 1));
  CGFloat y = group.minY() + titleHeight;
  for (long index = 0; index < buttons_.count(); ++index) {
    if (index == cancel) continue;
    const UIColor color =
        index == destructiveButtonIndex_ ? AlertPanelDrawing::destructiveColor() : AlertPanelDrawing::buttonColor();
    // The first row of a sheet without a title has no line above it.
    const CGRect row = CGRect::make(group.minX(), y, width, kButtonHeight);
    if (y == group.minY()) {
      AlertPanelDrawing::centredLine(canvas, buttons_.titleAt(index), row, font, color);
    } else {
      AlertPanelDrawing::buttonRow(canvas, row, buttons_.titleAt(index), font, color);
    }
    y += kButtonHeight;
  }
}
