#include "platform/ui/UIAlertView.h"

#include "platform/ui/AlertStack.h"

#include <algorithm>

#include "platform/ui/render/AlertPanelDrawing.h"

namespace {

constexpr CGFloat kWidth = 270;
constexpr CGFloat kPadding = 20;
constexpr CGFloat kTitleHeight = 22;
constexpr CGFloat kMessageLineHeight = 17;
constexpr CGFloat kTextInset = 16;
constexpr CGFloat kButtonHeight = 44;

}  // namespace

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

void UIAlertView::draw(Canvas& canvas, const CGSize& screen) const {
  const auto& titles = buttons_.titles();
  const bool sideBySide = titles.size() == 2;
  const size_t rows = sideBySide ? 1 : titles.size();
  const CGFloat width = std::min(kWidth, screen.width);
  const UIFont messageFont = UIFont::systemFontOfSize(13);
  const auto messageLines =
      message_.empty() ? std::vector<std::string>{} : AlertPanelDrawing::wrappedLines(message_, messageFont, width - 2 * kTextInset);
  const CGFloat textHeight =
      (title_.empty() ? 0 : kTitleHeight) + kMessageLineHeight * static_cast<CGFloat>(messageLines.size());
  const CGFloat height = 2 * kPadding + textHeight + kButtonHeight * static_cast<CGFloat>(rows);
  const CGRect panel = CGRect::make((screen.width - width) / 2, (screen.height - height) / 2, width, height);
  AlertPanelDrawing::panel(canvas, panel);
  CGFloat y = panel.minY() + kPadding;
  const CGFloat textX = panel.minX() + kTextInset, textWidth = width - 2 * kTextInset;
  if (!title_.empty()) {
    AlertPanelDrawing::centredLine(canvas, title_, CGRect::make(textX, y, textWidth, kTitleHeight),
                                   UIFont::boldSystemFontOfSize(17), UIColor::colorWithWhite(0, 1));
    y += kTitleHeight;
  }
  for (const auto& line : messageLines) {
    AlertPanelDrawing::centredLine(canvas, line, CGRect::make(textX, y, textWidth, kMessageLineHeight), messageFont,
                                   UIColor::colorWithWhite(0, 1));
    y += kMessageLineHeight;
  }
  y = panel.maxY() - kButtonHeight * static_cast<CGFloat>(rows);
  // The cancel button is bold; two buttons share a row with it on the left, more stack with it last.
  const long cancel = buttons_.cancelIndex();
  const auto fontOf = [cancel](long index) {
    return index == cancel ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(17);
  };
  if (sideBySide) {
    const CGFloat half = width / 2;
    for (long index = 0; index < 2; ++index) {
      const CGRect cell = CGRect::make(panel.minX() + half * static_cast<CGFloat>(index), y, half, kButtonHeight);
      AlertPanelDrawing::buttonRow(canvas, cell, titles[static_cast<size_t>(index)], fontOf(index));
    }
    AlertPanelDrawing::hairline(canvas, CGRect::make(panel.midX() - 0.25, y, 0.5, kButtonHeight));
    return;
  }
  std::vector<long> order;
  for (long index = 0; index < buttons_.count(); ++index) {
    if (index != cancel) order.push_back(index);
  }
  if (cancel >= 0) order.push_back(cancel);
  for (const long index : order) {
    AlertPanelDrawing::buttonRow(canvas, CGRect::make(panel.minX(), y, width, kButtonHeight),
                                 titles[static_cast<size_t>(index)], fontOf(index));
    y += kButtonHeight;
  }
}
