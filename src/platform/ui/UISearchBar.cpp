/*
 * Builds the bar from a container holding a label as the field and a system button for cancel.
 * User edits go through replaceTextInRange, which clamps the UTF-16 range, asks the delegate,
 * edits the UTF-8 text and reports the change. create() must be used so connect() can wire the tap
 * and the cancel target once a shared owner exists. Layout and drawing both use fieldRect(), so
 * the label, white field, magnifier and caret line up.
 */
#include "platform/ui/UISearchBar.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/Utf8.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/render/Canvas.h"

namespace {

// The field's margin from the bar's edges and from the cancel button's title, and the room
// either side of that title.
constexpr CGFloat kFieldInset = 8;
constexpr CGFloat kFieldHeight = 28;
// The magnifier's room at the field's left, before the text.
constexpr CGFloat kGlyphWidth = 24;
constexpr CGFloat kCaretWidth = 2;
constexpr CGFloat kCaretInset = 6;
// Between the caret and the text beside it: after the typed text, or before the placeholder.
constexpr CGFloat kCaretGap = 1;
const UIColor kHintColor = UIColor::colorWithWhite(0.56, 1);

}  // namespace

std::shared_ptr<UISearchBar> UISearchBar::create(const CGRect& frame) {
  auto bar = std::make_shared<UISearchBar>(frame);
  bar->connect();
  return bar;
}

UISearchBar::UISearchBar(const CGRect& frame)
    : UIView(frame),
      container_(UIView::create()),
      field_(UILabel::create()),
      cancelButton_(UIButton::buttonWithType(UIButtonType::System)) {
  field_->setFont(UIFont::systemFontOfSize(14));
  cancelButton_->setTitle("Cancel", UIControlStateNormal);
  cancelButton_->setHidden(true);
}

void UISearchBar::connect() {
  container_->addSubview(field_);
  container_->addSubview(cancelButton_);
  addSubview(container_);
  // sharedFrom needs an existing shared owner, which the constructor does not have yet; that is
  // why this wiring runs after make_shared.
  const auto self = sharedFrom(this);
  addGestureRecognizer(UITapGestureRecognizer::create(self, &UISearchBar::becomeFirstResponder));
  cancelButton_->addTarget(self, &UISearchBar::cancelTapped, UIControlEventTouchUpInside);
}

void UISearchBar::setText(std::string text) {
  text_ = std::move(text);
  showText();
}

void UISearchBar::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  showText();
}

void UISearchBar::setBarTintColor(std::optional<UIColor> color) {
  barTintColor_ = color;
  setNeedsDisplay();
}

void UISearchBar::setShowsCancelButton(bool shows) {
  showsCancelButton_ = shows;
  cancelButton_->setHidden(!shows);
  setNeedsLayout();
}

void UISearchBar::showText() {
  // Example: with empty text and placeholder "Search", the label shows "Search" in the grey hint
  // colour; any typed text shows in black.
  field_->setText(text_.empty() ? placeholder_ : text_);
  field_->setTextColor(text_.empty() ? kHintColor : UIColor::colorWithWhite(0, 1));
  // The caret follows the text.
  setNeedsDisplay();
}

bool UISearchBar::replaceTextInRange(NSRange range, const std::string& replacement) {
  // The delegate may release the bar while handling the edit; this keeps it alive until the method
  // returns.
  const auto keep = shared_from_this();
  const size_t units = Utf8::utf16Length(text_);
  // Example: on a 5-unit text, range {7, 3} becomes {5, 0}, an insert at the end, and {3, 10}
  // becomes {3, 2}.
  range.location = std::min(range.location, units);
  range.length = std::min(range.length, units - range.location);
  if (const auto delegate = this->delegate();
      delegate && !delegate->shouldChangeTextInRange(*this, range, replacement)) {
    return false;
  }
  // The delegate works in UTF-16 units but the stored text is UTF-8, so the clamped range is
  // turned into byte offsets before the replace.
  const size_t from = Utf8::byteOffsetOfUtf16(text_, range.location);
  const size_t to = Utf8::byteOffsetOfUtf16(text_, range.location + range.length);
  text_.replace(from, to - from, replacement);
  showText();
  if (const auto delegate = this->delegate()) delegate->textDidChange(*this, text_);
  return true;
}

// Typing always appends: the range starts at the text's full UTF-16 length.
void UISearchBar::insertText(const std::string& text) { replaceTextInRange({Utf8::utf16Length(text_), 0}, text); }

void UISearchBar::deleteBackward() {
  // The range covers the last element of Utf8::characters, measured in UTF-16 units, so all its
  // units go in one edit. An empty text deletes nothing and asks no delegate.
  const auto characters = Utf8::characters(text_);
  if (characters.empty()) return;
  const size_t last = Utf8::utf16Length(characters.back());
  replaceTextInRange({Utf8::utf16Length(text_) - last, last}, "");
}

void UISearchBar::returnKeyPressed() {
  const auto keep = shared_from_this();
  if (const auto delegate = this->delegate()) delegate->searchBarSearchButtonClicked(*this);
}

void UISearchBar::cancelTapped() {
  if (const auto delegate = this->delegate()) delegate->searchBarCancelButtonClicked(*this);
}

bool UISearchBar::becomeFirstResponder() {
  // Already editing: no second begin-editing callback.
  if (isFirstResponder()) return true;
  if (!UIView::becomeFirstResponder()) return false;
  setNeedsDisplay();
  cancelButton_->setEnabled(true);
  if (const auto delegate = this->delegate()) delegate->searchBarTextDidBeginEditing(*this);
  return true;
}

bool UISearchBar::resignFirstResponder() {
  // Read before the base call clears first-responder status; a bar that was not editing resigns
  // quietly and still returns true.
  const bool wasEditing = isFirstResponder();
  UIView::resignFirstResponder();
  if (!wasEditing) return true;
  setNeedsDisplay();
  const auto keep = shared_from_this();
  cancelButton_->setEnabled(false);
  if (const auto delegate = this->delegate()) delegate->searchBarTextDidEndEditing(*this);
  return true;
}

void UISearchBar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect area = bounds();
  container_->setFrame(CGRect{{0, 0}, area.size});
  const CGFloat cancel = cancelWidth();
  const CGRect field = fieldRect();
  // The label starts after the magnifier's room; a field narrower than kGlyphWidth gives a
  // zero-width label.
  field_->setFrame(CGRect::make(field.minX() + kGlyphWidth, field.minY(), std::max<CGFloat>(0, field.width() - kGlyphWidth),
                                field.height()));
  cancelButton_->setFrame(CGRect{{area.width() - cancel, 0}, {cancel, area.height()}});
}

CGFloat UISearchBar::cancelWidth() const {
  if (!showsCancelButton_) return 0;
  // Example: a 50-point title gives 50 + 2 × 8 = 66 points at the bar's right.
  return cancelButton_->sizeThatFits({}).width + 2 * kFieldInset;
}

CGRect UISearchBar::fieldRect() const {
  const CGRect area = bounds();
  // The field ends where the cancel button's room begins, or a margin before the bar's edge.
  const CGFloat right = showsCancelButton_ ? cancelWidth() : kFieldInset;
  // Example: the 44-point bar gives 44 - 16 = 28, the full height; a 36-point bar gives 20.
  const CGFloat height = std::clamp<CGFloat>(area.height() - 2 * kFieldInset, 0, kFieldHeight);
  // Example: a 320×44 bar without cancel gives a field at x 8, y 22 - 14 = 8, sized 304 × 28.
  return CGRect::make(area.minX() + kFieldInset, area.midY() - height / 2,
                      std::max<CGFloat>(0, area.width() - kFieldInset - right), height);
}

std::string UISearchBar::dumpDescription() const { return isFirstResponder() ? "[editing]" : ""; }

void UISearchBar::draw(Canvas& canvas) const {
  canvas.fillRect(bounds(), barTintColor_.value_or(UIColor::colorWithWhite(201 / 255.0, 1)));
  const CGRect field = fieldRect();
  canvas.fillRoundedRect(field, 5, UIColor::whiteColor());
  // The magnifier: a ring with a short handle down to the right.
  const CGFloat radius = 5;
  const CGPoint centre{field.minX() + kGlyphWidth / 2 - 1, field.midY() - 1};
  canvas.strokeRoundedRect(CGRect::make(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius), radius, 1.5,
                           kHintColor);
  // 0.7071 places the handle's start on the ring at 45 degrees down and to the right of the
  // centre.
  const CGFloat reach = radius * 0.7071;
  canvas.strokeLine({centre.x + reach, centre.y + reach}, {centre.x + reach + 4, centre.y + reach + 4}, 1.5, kHintColor);
  if (!isFirstResponder()) return;
  // The caret in the tint colour: after the typed text, or ahead of the placeholder, which it would
  // otherwise cover the first glyph of.
  const CGRect text = field_->frame();
  // Example: empty text puts the caret 3 points left of the label (gap 1 plus width 2). Text 40
  // points wide puts it at the label's x + 41, with the width capped at the label's own.
  const CGFloat caretX = text_.empty() ? text.minX() - kCaretGap - kCaretWidth
                                       : text.minX() + std::min(field_->intrinsicContentSize().width, text.width()) + kCaretGap;
  canvas.fillRect(CGRect::make(caretX, field.minY() + kCaretInset, kCaretWidth,
                               std::max<CGFloat>(0, field.height() - 2 * kCaretInset)),
                  tintColor());
}
