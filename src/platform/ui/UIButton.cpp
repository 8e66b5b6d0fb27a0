/*
 * Draws and lays out a button from values set per control state. Titles, title colors, shadow
 * colors, images and background images live in per-state maps; a lookup for a state falls back to
 * the normal state's value. The title label and image view are made on first need and added as
 * subviews. updateContent pushes the current state's values into them after each setter and state
 * change. Layout measures the current image and title and centres them side by side, image first.
 */
#include "platform/ui/UIButton.h"

#include <algorithm>
#include <utility>

#include "platform/ui/render/Canvas.h"

namespace {

UIColor defaultTitleColor(UIButtonType type) {
  if (type == UIButtonType::Custom) return UIColor::whiteColor();
  return UIColor::colorWithRed(0, 122.0 / 255, 1, 1);  // the system tint
}

// Empty parts are skipped, so there are no stray spaces: ("", "b") gives "b" and ("a", "b") gives
// "a b".
std::string joined(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

}  // namespace

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) { return std::make_shared<UIButton>(type); }

// Every type starts with a normal-state title color: white for Custom, the tint for the others.
UIButton::UIButton(UIButtonType type, const CGRect& frame) : UIControl(frame), type_(type) {
  titleColors_[UIControlStateNormal] = defaultTitleColor(type);
}

template <class T>
T UIButton::lookUp(const PerState<T>& values, UIControlState state) {
  // An entry for the state counts only when its value is set; otherwise the normal state's value
  // is used, and with neither the empty value. A highlighted lookup with only a normal title "OK"
  // gives "OK".
  if (const auto exact = values.find(state); exact != values.end() && exact->second) return exact->second;
  if (const auto normal = values.find(UIControlStateNormal); normal != values.end()) return normal->second;
  return T{};
}

template <class T>
void UIButton::store(PerState<T>& values, T value, UIControlState state) {
  // An empty value erases the state's entry, so later lookups for it fall back to the normal
  // state.
  if (value) {
    values[state] = std::move(value);
  } else {
    values.erase(state);
  }
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
  store(titles_, std::move(title), state);
  updateContent();
  // The label is placed by the text's size.
  setNeedsLayout();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const { return lookUp(titles_, state); }

void UIButton::setTitleColor(std::optional<UIColor> color, UIControlState state) {
  store(titleColors_, color, state);
  updateContent();
}

std::optional<UIColor> UIButton::titleColorForState(UIControlState state) const { return lookUp(titleColors_, state); }

void UIButton::setTitleShadowColor(std::optional<UIColor> color, UIControlState state) {
  store(titleShadowColors_, color, state);
  updateContent();
}

std::optional<UIColor> UIButton::titleShadowColorForState(UIControlState state) const {
  return lookUp(titleShadowColors_, state);
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
  store(images_, std::move(image), state);
  updateContent();
  // The image view is sized to the image.
  setNeedsLayout();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const { return lookUp(images_, state); }

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
  store(backgroundImages_, std::move(image), state);
  // The background is only drawn, not held by a subview, so a redraw is enough.
  setNeedsDisplay();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
  return lookUp(backgroundImages_, state);
}

const std::shared_ptr<UILabel>& UIButton::titleLabel() {
  // Made on first access with a 15-point system font, added as a subview and filled with the
  // current content.
  if (!titleLabel_) {
    titleLabel_ = UILabel::create();
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    addSubview(titleLabel_);
    updateContent();
  }
  return titleLabel_;
}

const std::shared_ptr<UIImageView>& UIButton::imageView() {
  if (!imageView_) {
    imageView_ = UIImageView::create();
    addSubview(imageView_);
    updateContent();
  }
  return imageView_;
}

void UIButton::stateDidChange() { updateContent(); }

void UIButton::updateContent() {
  // The first stored title or image creates its subview; without them neither is made.
  if (!titles_.empty() && !titleLabel_) titleLabel();
  if (!images_.empty() && !imageView_) imageView();
  if (titleLabel_) {
    titleLabel_->setText(currentTitle().value_or(""));
    // With no color for the state the label keeps its previous color.
    if (const auto color = currentTitleColor()) titleLabel_->setTextColor(*color);
    titleLabel_->setShadowColor(titleShadowColorForState(state()));
  }
  if (imageView_) imageView_->setImage(currentImage());
}

UIButton::ContentSizes UIButton::contentSizes() const {
  const auto image = currentImage();
  const CGSize imageSize = image ? image->size() : CGSize{};
  // An empty title measures as zero, so it takes no room beside the image.
  const CGSize titleSize = titleLabel_ && !titleLabel_->text().empty() ? titleLabel_->sizeThatFits({}) : CGSize{};
  return {imageSize, titleSize};
}

CGSize UIButton::contentSize() const {
  const auto [image, title] = contentSizes();
  // The system draws the detail-disclosure glyph itself.
  if (type_ == UIButtonType::DetailDisclosure && image.width == 0 && title.width == 0) return kDetailDisclosureSize;
  // Image and title sit side by side: a 20x20 image and a 40x18 title give 60x20.
  return {image.width + title.width, std::max(image.height, title.height)};
}

void UIButton::draw(Canvas& canvas) const {
  if (const auto background = currentBackgroundImage()) canvas.drawImage(*background, bounds());
}

void UIButton::layoutSubviews() {
  UIControl::layoutSubviews();
  // Refreshed first, so the sizes measured below come from the current title and image.
  updateContent();
  const CGSize size = bounds().size;
  const auto [imageSize, titleSize] = contentSizes();
  // The pair is centred horizontally: in a 100-wide button with 60 of content, the image starts at
  // 20 and the title at 40; each is centred vertically on its own height.
  const CGFloat left = (size.width - imageSize.width - titleSize.width) / 2;
  if (imageView_) {
    imageView_->setFrame(CGRect::make(left, (size.height - imageSize.height) / 2, imageSize.width, imageSize.height));
  }
  if (titleLabel_) {
    titleLabel_->setFrame(CGRect::make(left + imageSize.width, (size.height - titleSize.height) / 2, titleSize.width,
                                       titleSize.height));
  }
}

CGSize UIButton::intrinsicContentSize() const { return contentSize(); }

CGSize UIButton::sizeThatFits(CGSize) const { return contentSize(); }

std::string UIButton::dumpDescription() const {
  std::string description;
  if (const auto title = currentTitle(); title && !title->empty()) description = "\"" + *title + "\"";
  if (const auto image = currentImage()) description = joined(description, "image=" + image->description());
  // A detail-disclosure button is marked "(i)" after its title and image.
  if (type_ == UIButtonType::DetailDisclosure) description = joined(description, "(i)");
  return joined(description, UIControl::dumpDescription());
}

std::vector<std::shared_ptr<UIView>> UIButton::dumpedSubviews() const {
  auto views = UIControl::dumpedSubviews();
  // The subviews for which isOwnPart holds are left out of the dump.
  std::erase_if(views, [this](const auto& view) { return isOwnPart(view.get()); });
  return views;
}
