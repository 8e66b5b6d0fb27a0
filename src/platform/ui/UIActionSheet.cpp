/*
 * Builds, shows and lays out a sheet of buttons anchored to the bottom of the screen. showInView
 * records the view weakly and pushes the sheet onto the shared AlertStack, which isVisible then
 * queries, and deliverAnswer passes the chosen index to the delegate. layoutOn is the one source
 * of geometry: buttonPlaces returns its button rectangles for hit-testing and draw paints from the
 * same layout, so where a tap lands and what is drawn agree.
 */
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
  // shared_from_this needs the sheet to be owned by a shared_ptr already, as create makes it; a
  // sheet not owned that way makes this throw std::bad_weak_ptr.
  AlertStack::shared().push(shared_from_this());
}

// Visibility is the stack's membership of this object, not a flag kept on the sheet.
bool UIActionSheet::isVisible() const { return AlertStack::shared().contains(this); }

// The delegate is held weakly; when it is gone the answer is dropped with no call.
void UIActionSheet::deliverAnswer(long buttonIndex) {
  if (auto delegate = delegate_.lock()) delegate->actionSheetDidDismissWithButtonIndex(*this, buttonIndex);
}

// Works upward from the bottom edge: the cancel button takes the lowest row, then the group of
// title and other buttons sits one margin above it. On a 320x480 screen with a title, a cancel
// button and two others: width 304, cancel at y 415, bottom becomes 407, group height 44 + 2 * 57
// = 158 so the group starts at y 249, and the others sit at y 293 and 350.
UIActionSheet::Layout UIActionSheet::layoutOn(const CGSize& screen) const {
  Layout layout;
  const long cancel = buttons_.cancelIndex();
  const CGFloat width = screen.width - 2 * kMargin;
  CGFloat bottom = screen.height - kMargin;
  if (cancel >= 0) {
    layout.buttons.push_back({cancel, CGRect::make(kMargin, bottom - kButtonHeight, width, kButtonHeight)});
    bottom -= kButtonHeight + kMargin;
  }
  // Counts every button but the cancel one; with no title and no others the group's height is
  // zero, which draw uses to skip its panel.
  const long others = buttons_.count() - (cancel >= 0 ? 1 : 0);
  const CGFloat titleHeight = title_.empty() ? 0 : kTitleHeight;
  const CGFloat height = titleHeight + kButtonHeight * static_cast<CGFloat>(others);
  layout.group = CGRect::make(kMargin, bottom - height, width, height);
  CGFloat y = layout.group.minY() + titleHeight;
  // Other buttons follow in index order, so the cancel button's entry, pushed first, leads the
  // returned list.
  for (long index = 0; index < buttons_.count(); ++index) {
    if (index == cancel) continue;
    layout.buttons.push_back({index, CGRect::make(kMargin, y, width, kButtonHeight)});
    y += kButtonHeight;
  }
  return layout;
}

std::vector<AlertPresentation::ButtonPlace> UIActionSheet::buttonPlaces(const CGSize& screen) const {
  return layoutOn(screen).buttons;
}

void UIActionSheet::draw(Canvas& canvas, const CGSize& screen) const {
  const Layout layout = layoutOn(screen);
  const long cancel = buttons_.cancelIndex();
  const UIFont font = UIFont::systemFontOfSize(20);
  const CGRect& group = layout.group;
  // A zero-height group means neither title nor other buttons, so only the cancel panel is drawn.
  if (group.height() > 0) {
    AlertPanelDrawing::panel(canvas, group);
    AlertPanelDrawing::centredLine(canvas, title_,
                                   CGRect::make(group.minX(), group.minY(), group.width(), title_.empty() ? 0 : kTitleHeight),
                                   UIFont::systemFontOfSize(13), UIColor::colorWithWhite(0.56, 1));
  }
  for (const auto& [index, rect] : layout.buttons) {
    // The cancel button gets its own panel and bold text and never takes the destructive colour.
    if (index == cancel) {
      AlertPanelDrawing::panel(canvas, rect);
      AlertPanelDrawing::centredLine(canvas, buttons_.titleAt(cancel), rect, UIFont::boldSystemFontOfSize(20),
                                     AlertPanelDrawing::buttonColor());
      continue;
    }
    const UIColor color =
        index == destructiveButtonIndex_ ? AlertPanelDrawing::destructiveColor() : AlertPanelDrawing::buttonColor();
    // The first row of a sheet without a title has no line above it.
    if (rect.minY() == group.minY()) {
      // This comparison holds only without a title, because layoutOn places the first other button
      // at the group's top plus the title height.
      AlertPanelDrawing::centredLine(canvas, buttons_.titleAt(index), rect, font, color);
    } else {
      AlertPanelDrawing::buttonRow(canvas, rect, buttons_.titleAt(index), font, color);
    }
  }
}
