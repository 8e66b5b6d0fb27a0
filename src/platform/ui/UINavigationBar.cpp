/*
 * Turns the top navigation item into subviews and places them. showItems stores the top item, the
 * item below and the back callback, and subscribes to changes on the top item. rebuild then clears
 * the old views, makes the back button, the side item views and the title view, and lays them out
 * at once. layoutSubviews packs the back button and left items from the left margin and the right
 * items from the right margin, then centres the title in the gap between them. When the bar joins
 * a hierarchy, the shared appearance fills any tint or title attribute not set on the bar.
 */
#include "platform/ui/UINavigationBar.h"

#include <algorithm>

#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/render/Canvas.h"
#include "platform/ui/render/SystemColors.h"

namespace {

// kMargin pads both ends of the bar, and kItemGap follows each placed entry: the back button, each
// item view and each space.
constexpr CGFloat kMargin = 8;
constexpr CGFloat kItemGap = 8;

// The size a bar gives a view it places: its own frame's, or what it would like when it has none.
CGSize placedSize(UIView& view) {
  const CGSize size = view.frame().size;
  if (size.width > 0 && size.height > 0) return size;
  // A view with zero width or zero height counts as unsized, so both of its sides come from
  // sizeThatFits.
  return view.sizeThatFits({0, 0});
}

}  // namespace

std::shared_ptr<UINavigationBar> UINavigationBar::create(const CGRect& frame) {
  return std::make_shared<UINavigationBar>(frame);
}

UINavigationBar::UINavigationBar(const CGRect& frame) : UIView(frame) {}

void UINavigationBar::showItems(std::shared_ptr<UINavigationItem> top, std::shared_ptr<UINavigationItem> below,
                                std::function<void()> onBack) {
  // The outgoing top item stops calling this bar; when the same item is shown again, its handler
  // is only replaced below.
  if (top_ && top_ != top) top_->setChangeHandler({});
  top_ = std::move(top);
  below_ = std::move(below);
  onBack_ = std::move(onBack);
  if (top_) {
    // The handler goes through weakBind on this bar, so each later change to the top item runs
    // rebuild.
    top_->setChangeHandler(weakBind(sharedFrom(this), &UINavigationBar::rebuild));
  }
  rebuild();
}

std::shared_ptr<UIBarButtonItem> UINavigationBar::backButtonItem() const {
  // There is no back button at the root (no item below), when the top item hides it, or when the
  // top item has its own left items, which take that place.
  if (!top_ || !below_ || top_->hidesBackButton() || !top_->leftBarButtonItems().empty()) return nullptr;
  if (below_->backBarButtonItem()) return below_->backBarButtonItem();
  // Without a back item of its own, the screen below offers its title.
  return UIBarButtonItem::createWithTitle(below_->title().empty() ? "Back" : below_->title());
}

// Matches by item identity, left side first; a space has a null view, so asking for a space gives
// null.
std::shared_ptr<UIView> UINavigationBar::viewForItem(const UIBarButtonItem& item) const {
  for (const auto* side : {&left_, &right_}) {
    for (const auto& placed : *side) {
      if (placed.item.get() == &item) return placed.view;
    }
  }
  return nullptr;
}

std::string UINavigationBar::displayedTitle() const {
  if (!top_) return {};
  // A title view that is a UILabel shows its own text ahead of the title string; other title views
  // fall back to the title.
  if (const auto label = std::dynamic_pointer_cast<UILabel>(top_->titleView())) return label->text();
  return top_->title();
}

void UINavigationBar::clearItemViews() {
  for (const auto* side : {&left_, &right_}) {
    for (const auto& placed : *side) {
      // Only views still inside this bar are removed, so a custom view that has since moved into
      // another view stays where it is.
      if (placed.view && placed.view->superview().get() == this) placed.view->removeFromSuperview();
    }
  }
  left_.clear();
  right_.clear();
  const auto removeOwn = [this](const std::shared_ptr<UIView>& view) {
    if (view && view->superview().get() == this) view->removeFromSuperview();
  };
  removeOwn(backButton_);
  removeOwn(titleView_);
  backButton_.reset();
  titleView_.reset();
}

UINavigationBar::Placed UINavigationBar::place(const std::shared_ptr<UIBarButtonItem>& item) {
  // A space gets no view; layoutSubviews advances past it by the item's width instead.
  if (item->isSpace()) return {item, nullptr};
  if (item->customView()) {
    addSubview(item->customView());
    return {item, item->customView()};
  }
  // A title item becomes a system button whose taps go to the item's sendAction; a foreground
  // colour in the item's normal title attributes recolours its title.
  auto button = UIButton::buttonWithType(UIButtonType::System);
  button->setTitle(item->title(), UIControlStateNormal);
  if (const auto attributes = item->titleTextAttributes(UIControlStateNormal);
      attributes && attributes->foregroundColor) {
    button->setTitleColor(attributes->foregroundColor, UIControlStateNormal);
  }
  button->addTarget(item, &UIBarButtonItem::sendAction, UIControlEventTouchUpInside);
  addSubview(button);
  return {item, button};
}

void UINavigationBar::rebuild() {
  // Each rebuild first removes the views the last one made, so the previous top item leaves
  // nothing behind.
  clearItemViews();
  if (!top_) return;
  if (const auto back = backButtonItem()) {
    backButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    if (!back->title().empty()) backButton_->setTitle(back->title(), UIControlStateNormal);
    // The back image is what a person sees of the button, so it shows as its image.
    if (const auto image = back->backButtonBackgroundImage(UIControlStateNormal)) {
      backButton_->setImage(image, UIControlStateNormal);
    }
    // The lambda copies onBack_ as it is now; a later showItems rebuilds, so the button is made
    // again along with its callback.
    backButton_->addTarget(UIControlEventTouchUpInside, [onBack = onBack_](UIControl&) {
      if (onBack) onBack();
    });
    addSubview(backButton_);
  }
  for (const auto& item : top_->leftBarButtonItems()) left_.push_back(place(item));
  for (const auto& item : top_->rightBarButtonItems()) right_.push_back(place(item));
  // A title view from the item wins over its title; a label is made only for a non-empty title,
  // styled by the bar's title attributes.
  if (top_->titleView()) {
    titleView_ = top_->titleView();
  } else if (!top_->title().empty()) {
    auto label = UILabel::create();
    label->setText(top_->title());
    if (titleTextAttributes_ && titleTextAttributes_->foregroundColor)
      label->setTextColor(*titleTextAttributes_->foregroundColor);
    if (titleTextAttributes_ && titleTextAttributes_->font) label->setFont(*titleTextAttributes_->font);
    titleView_ = label;
  }
  if (titleView_) addSubview(titleView_);
  // Placed at once, items and what is inside them (a button's title and image), so that they take
  // taps and draw before the next layout pass.
  layoutIfNeeded();
}

void UINavigationBar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGSize barSize = bounds().size;
  const auto centredAt = [&barSize](UIView& view, CGFloat x) {
    const CGSize size = placedSize(view);
    view.setFrame({{x, (barSize.height - size.height) / 2}, size});
    return size.width;
  };
  // Left side: each view is placed at the running x and centred vertically; a space only advances
  // x by its width.
  CGFloat left = kMargin;
  if (backButton_) left += centredAt(*backButton_, left) + kItemGap;
  for (const auto& placed : left_) {
    left += (placed.view ? centredAt(*placed.view, left) : placed.item->width()) + kItemGap;
  }
  // The right side runs inward from the right margin, so the first right item, the outermost,
  // lands against the edge.
  CGFloat right = barSize.width - kMargin;
  for (const auto& placed : right_) {
    const CGFloat width = placed.view ? placedSize(*placed.view).width : placed.item->width();
    right -= width;
    if (placed.view) centredAt(*placed.view, right);
    right -= kItemGap;
  }
  if (titleView_) {
    // A title view wider than the room between the items is narrowed to it.
    CGSize size = placedSize(*titleView_);
    size.width = std::min(size.width, std::max<CGFloat>(0, right - left));
    // Example: a bar 320 wide with a 60-wide back button (left becomes 76) and one 40-wide right
    // item (right becomes 264) narrows a 200-wide title to 188, and the clamp moves its centred x
    // of 66 to 76.
    const CGFloat x = std::clamp((barSize.width - size.width) / 2, left, std::max(left, right - size.width));
    titleView_->setFrame({{x, (barSize.height - size.height) / 2}, size});
  }
}

void UINavigationBar::draw(Canvas& canvas) const {
  const CGRect bar = bounds();
  // A bar just below the status bar reaches up behind it.
  const CGFloat under = frame().origin.y > 0 && frame().origin.y <= kStatusBarHeight ? frame().origin.y : 0;
  canvas.fillRect(CGRect::make(bar.origin.x, bar.origin.y - under, bar.width(), bar.height() + under),
                  barTintColor_.value_or(SystemColors::barBackground()));
  // A half-point hairline sits inside the bounds along the bottom edge.
  canvas.fillRect(CGRect::make(bar.origin.x, bar.maxY() - 0.5, bar.width(), 0.5), SystemColors::barHairline());
}

void UINavigationBar::didMoveToSuperview() {
  const auto& shared = appearance();
  // Only parts still unset on the bar are taken, so a tint set before the bar joins a hierarchy is
  // kept.
  if (!barTintColor_) barTintColor_ = shared.barTintColor;
  // With no shared title attributes the bar keeps its own and skips the rebuild.
  if (!shared.titleTextAttributes) return;
  // Title attributes merge field by field: the bar's own colour and font win, and the appearance
  // fills the gaps.
  TextAttributes title = titleTextAttributes_.value_or(TextAttributes{});
  if (!title.foregroundColor) title.foregroundColor = shared.titleTextAttributes->foregroundColor;
  if (!title.font) title.font = shared.titleTextAttributes->font;
  titleTextAttributes_ = title;
  // The title shown already takes the new attributes.
  rebuild();
}

UINavigationBarAppearance& UINavigationBar::appearance() {
  // One appearance serves all bars; a change reaches a bar only at its next didMoveToSuperview.
  static UINavigationBarAppearance shared;
  return shared;
}

// Restores both fields to unset; bars that already took values keep them.
void UINavigationBar::resetAppearance() { appearance() = {}; }
