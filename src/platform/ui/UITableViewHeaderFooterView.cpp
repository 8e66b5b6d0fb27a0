/*
 * Makes the band a table shows for a section title. The constructor fixes the background and the
 * label's font and colour from the style, and create sets the text and adds the label. Each layout
 * pass stretches the label across the band, leaving a 15-point inset on both sides.
 */
#include "platform/ui/UITableViewHeaderFooterView.h"

#include <algorithm>

#include "platform/ui/UIFont.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/render/SystemColors.h"

namespace {

constexpr CGFloat kInset = 15;

}  // namespace

std::shared_ptr<UITableViewHeaderFooterView> UITableViewHeaderFooterView::create(UITableViewStyle style,
                                                                                 const std::string& title) {
  auto view = std::make_shared<UITableViewHeaderFooterView>(style);
  view->textLabel_->setText(title);
  // The label becomes a subview only here; a view built with the constructor alone has a styled
  // label that is not in its tree.
  view->addSubview(view->textLabel_);
  return view;
}

UITableViewHeaderFooterView::UITableViewHeaderFooterView(UITableViewStyle style) : textLabel_(UILabel::create()) {
  const bool grouped = style == UITableViewStyle::Grouped;
  setBackgroundColor(grouped ? SystemColors::groupedBackground() : SystemColors::barBackground());
  textLabel_->setFont(grouped ? UIFont::systemFontOfSize(14) : UIFont::boldSystemFontOfSize(14));
  textLabel_->setTextColor(grouped ? SystemColors::byteColor(109, 109, 114) : SystemColors::byteColor(34, 34, 34));
}

void UITableViewHeaderFooterView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGSize size = bounds().size;
  // A 320-wide band gives the label x 15 and width 290; a band narrower than 30 points gives it
  // zero width.
  textLabel_->setFrame(CGRect::make(kInset, 0, std::max<CGFloat>(0, size.width - 2 * kInset), size.height));
}
