/*
 * Builds a table row whose content view, labels and image view are created lazily on first access,
 * so each part exists only once something reads it, and the layout pass places only the parts that
 * exist. Drawing reads the selection flag, the accessory type and the enclosing table's separator
 * style, which it finds by walking up the superviews. The two delete buttons are also created on
 * demand and sit above the content. Their taps go through editingButtonTapped to the handler the
 * table sets. Showing or hiding a button lays the cell out again at once, because the content
 * view's indent depends on whether the round control is visible.
 */
#include "platform/ui/UITableViewCell.h"

#include <algorithm>
#include <utility>

#include "platform/ui/CGContext.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/render/Canvas.h"
#include "platform/ui/render/SystemColors.h"

namespace {

// Walks the superviews from the nearest outward and returns the first that is a table, or null
// when the cell is not inside one, in which case draw leaves out the separator.
const UITableView* tableOf(const UIView& cell) {
  for (auto view = cell.superview(); view; view = view->superview()) {
    if (const auto* table = dynamic_cast<const UITableView*>(view.get())) return table;
  }
  return nullptr;
}

// A stroked open path through the points, as the accessory glyphs are drawn.
void strokeLine(Canvas& canvas, std::initializer_list<CGPoint> points, const UIColor& color, CGFloat width) {
  // The first point moves the pen and every later point adds a segment; with a single point only a
  // move is recorded before the stroke.
  CGContext glyph;
  glyph.setStrokeColorWithColor(color);
  glyph.setLineWidth(width);
  bool first = true;
  for (const CGPoint point : points) {
    if (first) glyph.moveToPoint(point.x, point.y);
    else glyph.addLineToPoint(point.x, point.y);
    first = false;
  }
  glyph.strokePath();
  canvas.drawPaths(glyph.drawnPaths());
}

}  // namespace

std::shared_ptr<UITableViewCell> UITableViewCell::create(UITableViewCellStyle style, std::string reuseIdentifier) {
  return std::make_shared<UITableViewCell>(style, std::move(reuseIdentifier));
}

// Starts with a 320 by 44 frame until something sets another.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRect::make(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

// Parts are made on first use, once the cell is owned and can be their superview.
const std::shared_ptr<UIView>& UITableViewCell::contentView() {
  if (!contentView_) {
    // Sized to the cell's bounds at the moment of first use; layoutSubviews resizes it later.
    // Index 0 keeps it below the delete buttons, which are added on top.
    contentView_ = UIView::create(bounds());
    insertSubviewAtIndex(contentView_, 0);
  }
  return contentView_;
}

const std::shared_ptr<UILabel>& UITableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = UILabel::create();
    contentView()->addSubview(textLabel_);
  }
  return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
  // The default style gets null on every call and no label is created. The subtitle style gets a
  // 12-point detail and the value styles get 17 points.
  if (style_ == UITableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = UILabel::create();
    detailTextLabel_->setFont(UIFont::systemFontOfSize(style_ == UITableViewCellStyle::Subtitle ? 12 : 17));
    contentView()->addSubview(detailTextLabel_);
  }
  return detailTextLabel_;
}

const std::shared_ptr<UIImageView>& UITableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = UIImageView::create();
    contentView()->addSubview(imageView_);
  }
  return imageView_;
}

// The animated flag is ignored; the change goes through setDrawnValue, as the accessory type's
// setter does.
void UITableViewCell::setSelected(bool selected, bool /*animated*/) { setDrawnValue(selected_, selected); }

std::shared_ptr<UIButton> UITableViewCell::editingButton(EditingControl control) {
  // A reference to whichever member matches the control, so the assignment below fills that member
  // and later calls return it at once.
  auto& button = control == EditingControl::DeleteControl ? deleteControl_ : deleteConfirmation_;
  if (button) return button;
  button = UIButton::buttonWithType(UIButtonType::Custom);
  const bool confirmation = control == EditingControl::DeleteConfirmation;
  button->setTitle(confirmation ? kDeleteConfirmationTitle : kDeleteControlTitle, UIControlStateNormal);
  button->setTitleColor(confirmation ? UIColor::whiteColor() : UIColor::colorWithRed(1, 0.23, 0.19, 1),
                        UIControlStateNormal);
  if (confirmation) button->setBackgroundColor(UIColor::colorWithRed(1, 0.23, 0.19, 1));
  button->setHidden(true);
  // shared_from_this needs the cell to have a shared owner, as create gives it; a cell built on
  // the stack cannot make these buttons.
  const auto self = std::static_pointer_cast<UITableViewCell>(shared_from_this());
  button->addTarget<UITableViewCell>(self, UIControlEventTouchUpInside,
                                     [control](UITableViewCell& cell, UIControl&) { cell.editingButtonTapped(control); });
  addSubview(button);
  // The new button has no frame until the next layout pass places it.
  setNeedsLayout();
  return button;
}

void UITableViewCell::editingButtonTapped(EditingControl control) {
  // Holds the cell for as long as the handler runs, since the handler may remove the row and drop
  // the last other owner.
  const auto keep = shared_from_this();
  if (editingHandler_) editingHandler_(*this, control);
}

void UITableViewCell::setShowsDeleteControl(bool shows) {
  // Hiding a control that was never made returns here, so hiding never creates a button.
  if (!shows && !deleteControl_) return;
  // Showing creates the button on first use. The immediate layout re-indents the content view,
  // because the indent reads the control's visibility.
  editingButton(EditingControl::DeleteControl)->setHidden(!shows);
  layoutIfNeeded();
}

void UITableViewCell::setShowsDeleteConfirmation(bool shows) {
  if (!shows && !deleteConfirmation_) return;
  editingButton(EditingControl::DeleteConfirmation)->setHidden(!shows);
  // Moves it to the end of the cell's subviews, so it covers both the content and the round
  // control.
  if (shows) bringSubviewToFront(deleteConfirmation_);
  layoutIfNeeded();
}

void UITableViewCell::draw(Canvas& canvas) const {
  const CGRect box = bounds();
  if (selected_ && selectionStyle_ != UITableViewCellSelectionStyle::None) {
    canvas.fillRect(box, SystemColors::cellSelection());
  }
  const UITableView* table = tableOf(*this);
  // A half-point line along the bottom edge, from kMargin in to the right edge: in a 320 by 44
  // cell it covers x 15 to 320 at y 43.5.
  if (table && table->separatorStyle() != UITableViewCellSeparatorStyle::None) {
    canvas.fillRect(CGRect::make(box.origin.x + kMargin, box.maxY() - 0.5, box.width() - kMargin, 0.5),
                    SystemColors::separator());
  }
  // The glyphs are anchored kMargin in from the right edge at mid-height. In a 320 by 44 cell x is
  // 305 and y is 22, so the chevron's tip sits at (303.5, 22).
  const CGFloat x = box.maxX() - kMargin, y = box.midY();
  if (accessoryType_ == UITableViewCellAccessoryType::DisclosureIndicator) {
    strokeLine(canvas, {{x - 8, y - 6.5}, {x - 1.5, y}, {x - 8, y + 6.5}}, SystemColors::chevron(), 2);
  } else if (accessoryType_ == UITableViewCellAccessoryType::Checkmark) {
    // The checkmark takes the inherited tint colour; DetailDisclosureButton draws no glyph here.
    strokeLine(canvas, {{x - 14, y}, {x - 9, y + 5}, {x, y - 6}}, tintColor(), 2);
  }
}

void UITableViewCell::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect cell = bounds();
  if (deleteControl_) {
    // Inset by half its size from the left and centred vertically: in a 44-high cell it takes (11,
    // 11, 22, 22).
    deleteControl_->setFrame(CGRect::make(kDeleteControlSize / 2, (cell.height() - kDeleteControlSize) / 2,
                                          kDeleteControlSize, kDeleteControlSize));
  }
  if (deleteConfirmation_) {
    // Fills the right 74 points at full height; in a 320-wide cell it starts at x 246.
    deleteConfirmation_->setFrame(
        CGRect::make(cell.width() - kDeleteConfirmationWidth, 0, kDeleteConfirmationWidth, cell.height()));
  }
  // Every accessory other than None reserves 33 points at the right, DetailDisclosureButton
  // included.
  const CGFloat accessory = accessoryType_ == UITableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
  // In editing mode the content moves over to make room for the delete control.
  const CGFloat indent = showsDeleteControl() ? kEditingIndent : 0;
  // Calling contentView() here creates the content view if nothing has asked for it yet. Example:
  // a 320-wide cell with a checkmark and the delete control showing gets x 38 and width 320 - 33 -
  // 38 = 249. The max keeps the width at zero instead of negative.
  contentView()->setFrame(
      CGRect::make(indent, 0, std::max<CGFloat>(0, cell.width() - accessory - indent), cell.height()));
  const CGRect content = contentView()->bounds();

  CGFloat left = kMargin;
  // The image view gets a frame only when it holds an image, and then at the image's own size; an
  // image 29 wide moves the labels to x 15 + 29 + 15 = 59.
  if (imageView_ && imageView_->image()) {
    const CGSize size = imageView_->image()->size();
    imageView_->setFrame(CGRect::make(kMargin, (content.height() - size.height) / 2, size.width, size.height));
    left += size.width + kMargin;
  }
  const CGFloat width = std::max<CGFloat>(0, content.width() - left - kMargin);
  // Reads the member instead of calling detailTextLabel(), so layout never creates a label. A
  // subtitle cell whose detail was never read lays out its text label at full height.
  const bool subtitle = style_ == UITableViewCellStyle::Subtitle && detailTextLabel_;
  const CGFloat textHeight = subtitle ? content.height() / 2 : content.height();
  if (textLabel_) textLabel_->setFrame(CGRect::make(left, 0, width, textHeight));
  if (!detailTextLabel_) return;
  if (subtitle) {
    detailTextLabel_->setFrame(CGRect::make(left, textHeight, width, content.height() - textHeight));
    return;
  }
  // The value styles show the detail on the right half of the row.
  detailTextLabel_->setFrame(CGRect::make(left + width / 2, 0, width / 2, content.height()));
}

// Space-separated tags for the accessory and the selection; empty when neither applies.
std::string UITableViewCell::dumpDescription() const {
  std::string description;
  const auto add = [&description](const std::string& part) {
    if (!description.empty()) description += " ";
    description += part;
  };
  if (accessoryType_ == UITableViewCellAccessoryType::DisclosureIndicator) add("accessory=disclosure");
  if (accessoryType_ == UITableViewCellAccessoryType::DetailDisclosureButton) add("accessory=detail");
  if (accessoryType_ == UITableViewCellAccessoryType::Checkmark) add("accessory=checkmark");
  if (selected_) add("[selected]");
  return description;
}
