/*
 * UITabBarButton draws one tab item: its state's image, tinted unless it keeps its original
 * colours, a one-line title and an optional badge pill. UITabBar lays such buttons out in equal
 * widths across its bounds. setItems rebuilds every button, wires each item's changes to a redraw
 * of its button and each tap to the onSelect_ callback with the tab's index, and reapplies the
 * stored selection. The bar only marks buttons selected; a tap does not change the selection by
 * itself.
 */
#include "platform/ui/UITabBar.h"

#include <algorithm>

#include "platform/ui/NSStringDrawing.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/render/Canvas.h"
#include "platform/ui/render/SystemColors.h"

namespace {

// The item's image sits in a square of this side at the top, its title in a line under it.
constexpr CGFloat kImageBox = 30;
constexpr CGFloat kImageTop = 3;
// The title line starts 35 points down, below the 3-point top margin and the 30-point image
// square.
constexpr CGFloat kTitleTop = 35;
constexpr CGFloat kTitleHeight = 12;
const UIFont kTitleFont = UIFont::systemFontOfSize(10);
const UIFont kBadgeFont = UIFont::systemFontOfSize(13);
constexpr CGFloat kBadgeHeight = 18;

}  // namespace

UITabBarButton::UITabBarButton(std::shared_ptr<UITabBarItem> item, const CGRect& frame)
    : UIControl(frame), item_(std::move(item)) {}

void UITabBarButton::draw(Canvas& canvas) const {
  const CGRect box = bounds();
  const bool selected = isSelected();
  const auto attributes = item_->titleTextAttributes(selected ? UIControlStateSelected : UIControlStateNormal);
  const UIColor tint = selected ? tintColor() : SystemColors::unselectedItem();
  // Title attributes for the state override the tint as the title colour and, below, the font.
  const UIColor titleColor = attributes && attributes->foregroundColor ? *attributes->foregroundColor : tint;
  const auto& image = selected ? item_->selectedImage() : item_->image();
  CGRect imageRect = CGRect::make(box.midX() - kImageBox / 2, kImageTop, kImageBox, kImageBox);
  if (image) {
    // The image is placed in the square with the Center content mode.
    imageRect = UIImageView::rectForImage(image->size(), imageRect, UIViewContentMode::Center);
    // A tab image is a template unless it keeps its own colours.
    const bool original = image->renderingMode() == UIImageRenderingMode::AlwaysOriginal;
    canvas.drawImage(*image, imageRect, original ? std::nullopt : std::optional<UIColor>(tint));
  }
  canvas.drawText(item_->title(), CGRect::make(box.origin.x, kTitleTop, box.width(), kTitleHeight),
                  attributes && attributes->font ? *attributes->font : kTitleFont, titleColor,
                  {1, NSLineBreakMode::ByTruncatingTail, NSTextAlignment::Center});
  const auto& badge = item_->badgeValue();
  // An empty badge string draws no pill, though the description still lists it.
  if (!badge || badge->empty()) return;
  const CGFloat width = std::max(kBadgeHeight, NSStringDrawing::sizeWithFont(*badge, kBadgeFont).width + 10);
  // Example: text 8 wide gives max(18, 18) = 18, a circle centred on the image's right edge and 4
  // points above its top; longer text widens the pill to both sides of that edge.
  const CGRect pill = CGRect::make(imageRect.maxX() - width / 2, imageRect.origin.y - 4, width, kBadgeHeight);
  canvas.fillRoundedRect(pill, kBadgeHeight / 2, SystemColors::badge());
  canvas.drawText(*badge, pill, kBadgeFont, UIColor::whiteColor(),
                  {1, NSLineBreakMode::ByClipping, NSTextAlignment::Center});
}

std::string UITabBarButton::dumpDescription() const {
  std::string description = "\"" + item_->title() + "\"";
  const auto& image = isSelected() ? item_->selectedImage() : item_->image();
  if (image) description += " image=" + image->description();
  if (item_->badgeValue()) description += " badge=" + *item_->badgeValue();
  const std::string state = UIControl::dumpDescription();
  return state.empty() ? description : description + " " + state;
}

std::shared_ptr<UITabBar> UITabBar::create(const CGRect& frame) { return std::make_shared<UITabBar>(frame); }

UITabBar::UITabBar(const CGRect& frame) : UIView(frame) {}

void UITabBar::setItems(Items items) {
  // Old buttons leave the view tree before the new ones are made, so each rebuild leaves one
  // button per item.
  for (const auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  items_ = std::move(items);
  for (size_t index = 0; index < items_.size(); ++index) {
    auto button = std::make_shared<UITabBarButton>(items_[index], CGRect{});
    // The handler holds the button weakly, so an item kept elsewhere neither keeps a removed
    // button alive nor redraws it.
    items_[index]->setChangeHandler([shown = std::weak_ptr<UITabBarButton>(button)] {
      if (const auto view = shown.lock()) view->setNeedsDisplay();
    });
    button->addTarget(UIControlEventTouchUpInside, [this, index](UIControl&) {
      // The bar owns its buttons, so it outlives their actions.
      if (onSelect_) onSelect_(index);
    });
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  // The index kept from before is reapplied to the new buttons; an index past the end selects
  // none.
  setSelectedIndex(selected_);
  layoutSubviews();
}

std::shared_ptr<UITabBarItem> UITabBar::selectedItem() const {
  // An index past the items gives null.
  return selected_ < items_.size() ? items_[selected_] : nullptr;
}

void UITabBar::setSelectedIndex(size_t index) {
  selected_ = index;
  // There is no range check: an index past the buttons leaves every button unselected.
  for (size_t at = 0; at < buttons_.size(); ++at) buttons_[at]->setSelected(at == index);
}

void UITabBar::draw(Canvas& canvas) const {
  const CGRect bar = bounds();
  canvas.fillRect(bar, SystemColors::barBackground());
  // A half-point hairline along the top edge.
  canvas.fillRect(CGRect::make(bar.origin.x, bar.origin.y, bar.width(), 0.5), SystemColors::barHairline());
}

void UITabBar::layoutSubviews() {
  UIView::layoutSubviews();
  if (buttons_.empty()) return;
  const CGSize size = bounds().size;
  // Example: 320 wide with four buttons gives 80 each, at x 0, 80, 160 and 240, each the bar's
  // full height.
  const CGFloat width = size.width / static_cast<CGFloat>(buttons_.size());
  for (size_t index = 0; index < buttons_.size(); ++index) {
    buttons_[index]->setFrame({{width * static_cast<CGFloat>(index), 0}, {width, size.height}});
  }
}
