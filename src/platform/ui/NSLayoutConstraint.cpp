/*
 * Builds constraints one at a time or from a visual format string, which VisualFormatParser turns
 * into a list, and compares them. Items are held only as weak references, so firstItem and
 * secondItem lock them on each call and give null once the view they name is gone. involves and
 * isEquivalent both read the items through those locked pointers, never through the stored weak
 * ones.
 */
#include "platform/ui/NSLayoutConstraint.h"

#include "platform/ui/VisualFormatParser.h"

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(
    const std::shared_ptr<LayoutItem>& item, NSLayoutAttribute attribute, NSLayoutRelation relation,
    const std::shared_ptr<LayoutItem>& toItem, NSLayoutAttribute toAttribute, CGFloat multiplier, CGFloat constant) {
  // A constraint made here takes the default priority, required.
  return std::make_shared<NSLayoutConstraint>(item, attribute, relation, toItem, toAttribute, multiplier, constant);
}

std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsWithVisualFormat(
    const std::string& format, NSLayoutFormatOptions options, const LayoutMetrics& metrics, const LayoutViews& views) {
  return VisualFormatParser(format, options, metrics, views).parse();
}

NSLayoutConstraint::NSLayoutConstraint(const std::shared_ptr<LayoutItem>& item, NSLayoutAttribute attribute,
                                       NSLayoutRelation relation, const std::shared_ptr<LayoutItem>& toItem,
                                       NSLayoutAttribute toAttribute, CGFloat multiplier, CGFloat constant,
                                       UILayoutPriority priority)
    : firstItem_(item),
      firstAttribute_(attribute),
      relation_(relation),
      secondItem_(toItem),
      secondAttribute_(toItem ? toAttribute : NSLayoutAttribute::NotAnAttribute),
      multiplier_(multiplier),
      constant_(constant),
      priority_(priority) {}

bool NSLayoutConstraint::involves(const LayoutItem* item) const {
  // A null item never matches, and an expired item locks to null, so it matches nothing either.
  return item && (firstItem().get() == item || secondItem().get() == item);
}

bool NSLayoutConstraint::isEquivalent(const NSLayoutConstraint& other) const {
  // Items compare by their locked pointers, so two constraints whose items have both expired
  // compare as equal there; the numbers must match exactly.
  return firstItem() == other.firstItem() && firstAttribute_ == other.firstAttribute_ &&
         relation_ == other.relation_ && secondItem() == other.secondItem() &&
         secondAttribute_ == other.secondAttribute_ && multiplier_ == other.multiplier_ &&
         constant_ == other.constant_ && priority_ == other.priority_;
}
