/*
 * Implements a centred alert panel, shown by pushing it onto the shared AlertStack and answered
 * through a weakly held delegate. layoutOn computes the panel, the wrapped message lines and each
 * button's rectangle for a screen size; buttonPlaces hands the rectangles to hit-testing and draw
 * paints from the same layout, so both agree. The panel is at most 270 points wide and its height
 * grows with the title, the number of wrapped message lines and the button rows.
 */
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

UIFont messageFont() { return UIFont::systemFontOfSize(13); }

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

// shared_from_this needs the alert to be owned by a shared_ptr already, as create makes it.
void UIAlertView::show() { AlertStack::shared().push(shared_from_this()); }

bool UIAlertView::isVisible() const { return AlertStack::shared().contains(this); }

// The delegate is weak and may be empty; then the answer is simply dropped.
void UIAlertView::deliverAnswer(long buttonIndex) {
  if (auto delegate = delegate_.lock()) delegate->alertViewClickedButtonAtIndex(*this, buttonIndex);
}

// On a 320x480 screen, with a title, a message wrapping to two lines and three buttons: width 270,
// text height 22 + 2 * 17 = 56, height 40 + 56 + 3 * 44 = 228, so the panel sits at x 25, y 126
// and its buttons start at 354 - 132 = 222.
UIAlertView::Layout UIAlertView::layoutOn(const CGSize& screen) const {
  Layout layout;
  const auto& titles = buttons_.titles();
  // Exactly two buttons share one row whatever the cancel index; one, or three or more, stack one
  // per row, and none leaves no button rows.
  const bool sideBySide = titles.size() == 2;
  const size_t rows = sideBySide ? 1 : titles.size();
  // A screen narrower than 270 points gives the panel its full width.
  const CGFloat width = std::min(kWidth, screen.width);
  if (!message_.empty()) {
    // Lines wrap within the panel less 16 points each side, the same inset draw uses for the text.
    layout.messageLines = AlertPanelDrawing::wrappedLines(message_, messageFont(), width - 2 * kTextInset);
  }
  const CGFloat textHeight =
      (title_.empty() ? 0 : kTitleHeight) + kMessageLineHeight * static_cast<CGFloat>(layout.messageLines.size());
  const CGFloat height = 2 * kPadding + textHeight + kButtonHeight * static_cast<CGFloat>(rows);
  layout.panel = CGRect::make((screen.width - width) / 2, (screen.height - height) / 2, width, height);
  const CGFloat y = layout.panel.maxY() - kButtonHeight * static_cast<CGFloat>(rows);
  // Two buttons share a row with the first on the left; more stack with the cancel button last.
  if (sideBySide) {
    // Index 0 takes the left half and index 1 the right, whichever of them is the cancel button.
    const CGFloat half = width / 2;
    for (long index = 0; index < 2; ++index) {
      layout.buttons.push_back(
          {index, CGRect::make(layout.panel.minX() + half * static_cast<CGFloat>(index), y, half, kButtonHeight)});
    }
    return layout;
  }
  // Stacked order is every non-cancel button by index, then the cancel button at the bottom; with
  // no cancel button, plain index order.
  const long cancel = buttons_.cancelIndex();
  std::vector<long> order;
  for (long index = 0; index < buttons_.count(); ++index) {
    if (index != cancel) order.push_back(index);
  }
  if (cancel >= 0) order.push_back(cancel);
  for (size_t row = 0; row < order.size(); ++row) {
    layout.buttons.push_back(
        {order[row], CGRect::make(layout.panel.minX(), y + kButtonHeight * static_cast<CGFloat>(row), width, kButtonHeight)});
  }
  return layout;
}

std::vector<AlertPresentation::ButtonPlace> UIAlertView::buttonPlaces(const CGSize& screen) const {
  return layoutOn(screen).buttons;
}

void UIAlertView::draw(Canvas& canvas, const CGSize& screen) const {
  const Layout layout = layoutOn(screen);
  const CGRect& panel = layout.panel;
  AlertPanelDrawing::panel(canvas, panel);
  CGFloat y = panel.minY() + kPadding;
  const CGFloat textX = panel.minX() + kTextInset, textWidth = panel.width() - 2 * kTextInset;
  if (!title_.empty()) {
    AlertPanelDrawing::centredLine(canvas, title_, CGRect::make(textX, y, textWidth, kTitleHeight),
                                   UIFont::boldSystemFontOfSize(17), UIColor::colorWithWhite(0, 1));
    y += kTitleHeight;
  }
  for (const auto& line : layout.messageLines) {
    AlertPanelDrawing::centredLine(canvas, line, CGRect::make(textX, y, textWidth, kMessageLineHeight), messageFont(),
                                   UIColor::colorWithWhite(0, 1));
    y += kMessageLineHeight;
  }
  // The cancel button is bold.
  const long cancel = buttons_.cancelIndex();
  for (const auto& [index, rect] : layout.buttons) {
    const UIFont font = index == cancel ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(17);
    AlertPanelDrawing::buttonRow(canvas, rect, buttons_.titleAt(index), font);
  }
  // The divider is drawn only for the side-by-side row, found by both buttons sharing a top edge;
  // the 0.25 offset centres the half-point line on the panel's middle.
  if (layout.buttons.size() == 2 && layout.buttons[0].rect.minY() == layout.buttons[1].rect.minY()) {
    const CGRect& row = layout.buttons[0].rect;
    AlertPanelDrawing::hairline(canvas, CGRect::make(panel.midX() - 0.25, row.minY(), 0.5, row.height()));
  }
}
