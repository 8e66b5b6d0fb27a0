/*
 * Finds or creates the title label inside a reused episode cell and colours it by watched state.
 * The frame, border and shadow are set only when the label is first created, so a cell keeps the
 * look of the column count it was first used with.
 */
#include "browse/EpisodeCellLabel.h"

#include "core/ui/ColorBytes.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UIFont.h"

namespace EpisodeCellLabel {

namespace {

using ColorBytes::grey;
using ColorBytes::rgb;

}  // namespace

std::shared_ptr<UILabel> labelOf(UICollectionViewCell& cell, long columns) {
  cell.setBackgroundColor(UIColor::whiteColor());
  // A reused cell already holds its label under kTag, so nothing is added twice.
  if (auto label = std::dynamic_pointer_cast<UILabel>(cell.viewWithTag(kTag))) return label;
  auto label = UILabel::create();
  label->setTag(kTag);
  label->setFont(UIFont::systemFontOfSize(13));
  label->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  const CGRect bounds = cell.bounds();
  // In one column the label is inset 10 points on each side, and the cell gets a thin border and a
  // faint shadow below.
  if (columns == 1) {
    label->setFrame(CGRect::make(10, 0, bounds.size.width - 20, bounds.size.height));
    cell.layer()->setBorderWidth(0.6);
    cell.layer()->setBorderColor(rgb(220, 220, 230));
    cell.layer()->setShadowOpacity(0.1);
    cell.layer()->setShadowOffset({0, 1});
  } else {
    label->setFrame(bounds);
    label->setTextAlignment(NSTextAlignment::Center);
  }
  cell.contentView()->addSubview(label);
  return label;
}

void show(UILabel& label, const std::string& title, bool watched) {
  label.setText(format("%@", title));
  label.setTextColor(watched ? rgb(204, 130, 78) : grey(68));
}

}  // namespace EpisodeCellLabel
