/*
 * Turns the constraints under a root view into frames by propagation. resolve() gathers the
 * constraints and the subviews that opted out of autoresizing, then applies equal constraints
 * strongest first, and each application fills one unknown edge, center or size from known values.
 * Per-view values live in solved_, and scroll-view content sizes live in contentSizes_; read() and
 * write() translate between a view's place in its superview and its own coordinates. When passes
 * stop changing anything, intrinsic sizes clamped by constant bounds fill the remaining sizes, and
 * setFrames() writes the results back.
 */
#include "platform/ui/LayoutResolver.h"

#include <algorithm>

#include "platform/ui/UILayoutSupport.h"
#include "platform/ui/UIScrollView.h"

namespace {

// axis 0 is horizontal and 1 is vertical; slots 0 to 3 are the near edge, far edge, center and
// size, and are cast directly to Slot.
struct AttributeSlot {
  int axis;
  int slot;
};

std::optional<AttributeSlot> slotOf(NSLayoutAttribute attribute) {
  switch (attribute) {
    case NSLayoutAttribute::Left:
    // Leading and trailing are treated as left and right, with no right-to-left flip.
    case NSLayoutAttribute::Leading:
      return AttributeSlot{0, 0};
    case NSLayoutAttribute::Right:
    case NSLayoutAttribute::Trailing:
      return AttributeSlot{0, 1};
    case NSLayoutAttribute::CenterX:
      return AttributeSlot{0, 2};
    case NSLayoutAttribute::Width:
      return AttributeSlot{0, 3};
    case NSLayoutAttribute::Top:
      return AttributeSlot{1, 0};
    case NSLayoutAttribute::Bottom:
      return AttributeSlot{1, 1};
    case NSLayoutAttribute::CenterY:
      return AttributeSlot{1, 2};
    case NSLayoutAttribute::Height:
      return AttributeSlot{1, 3};
    // Any other attribute has no slot, so a constraint that uses it is never applied.
    default:
      return std::nullopt;
  }
}

// For a frame of (10, 20, 100, 50) on axis 0, slots 0 to 3 give 10, 110, 60 and 100.
CGFloat frameValue(const CGRect& frame, int axis, int slot) {
  const CGFloat origin = axis == 0 ? frame.minX() : frame.minY();
  const CGFloat size = axis == 0 ? frame.width() : frame.height();
  switch (slot) {
    case 0:
      return origin;
    case 1:
      return origin + size;
    case 2:
      return origin + size / 2;
    default:
      return size;
  }
}

}  // namespace

LayoutResolver::LayoutResolver(UIView& root) : root_(root) {}

void LayoutResolver::resolve() {
  collect(root_);
  if (constraints_.empty()) return;
  std::vector<const NSLayoutConstraint*> ordered;
  for (const auto& constraint : constraints_) {
    // Inequalities never place a view; they are kept only to clamp intrinsic sizes.
    if (constraint->relation() == NSLayoutRelation::Equal) {
      ordered.push_back(constraint.get());
    } else {
      bounds_.push_back(constraint.get());
    }
  }
  // Stable, so constraints of equal priority keep their collected order, a parent's before its
  // descendants'.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto* a, const auto* b) { return a->priority() > b->priority(); });
  runPasses(ordered);
  while (applyIntrinsicSizes()) runPasses(ordered);
  setFrames();
}

void LayoutResolver::collect(UIView& view) {
  if (auto* scrollView = dynamic_cast<UIScrollView*>(&view)) scrollViews_[&view] = scrollView;
  constraints_.insert(constraints_.end(), view.constraints().begin(), view.constraints().end());
  for (const auto& subview : view.subviews()) {
    // Only these subviews get solved entries; the root and autoresizing views are read from their
    // frames and never written.
    if (!subview->translatesAutoresizingMaskIntoConstraints()) {
      solved_[subview.get()].view = subview.get();
      order_.push_back(subview.get());
    }
    collect(*subview);
  }
}

bool LayoutResolver::isSolved(const UIView* view) const { return solved_.contains(view); }

// Priorities in order: a value settled by a stronger constraint is never overwritten, so one
// pass per priority level until nothing changes is enough.
void LayoutResolver::runPasses(const std::vector<const NSLayoutConstraint*>& constraints) {
  // At most one pass more than there are constraints, and a pass that changes nothing ends the
  // loop early.
  for (size_t pass = 0; pass <= constraints.size(); ++pass) {
    bool changed = false;
    for (const auto* constraint : constraints) changed = apply(*constraint) || changed;
    if (!changed) return;
  }
}

std::optional<LayoutResolver::Term> LayoutResolver::termFor(const UIView* item, NSLayoutAttribute attribute,
                                                            const UIView* other) const {
  const auto slot = slotOf(attribute);
  if (!item || !slot) return std::nullopt;
  Term term{item, slot->axis, static_cast<Slot>(slot->slot), false};
  if (term.slot == Size || !other) return term;
  // For child.leading == parent.leading + 8, the parent's term is in its own coordinates, where
  // its left edge reads 0, so the child's near edge becomes 8.
  if (other->superview().get() == item) {
    term.ownCoordinates = true;
    return term;
  }
  if (item->superview() && item->superview() == other->superview()) return term;
  if (item->superview().get() == other) return term;
  // Views that are neither siblings nor parent and child give no term, and the constraint is
  // skipped.
  return std::nullopt;
}

std::optional<CGFloat> LayoutResolver::read(const Term& term) const {
  // In a scroll view's own coordinates, the far edge and center refer to its content size rather
  // than its frame.
  if (term.ownCoordinates && isScrollView(term.view)) return readContent(term);
  const auto solved = solved_.find(term.view);
  const auto sizeOf = [&]() -> std::optional<CGFloat> {
    if (solved != solved_.end()) return solved->second.axes[term.axis].values[Size];
    return frameValue(term.view->frame(), term.axis, Size);
  };
  if (term.ownCoordinates) {
    // In own coordinates a width of 300 reads 0 at the near edge, 150 at the center and 300 at the
    // far edge.
    if (term.slot == Min) return 0.0;
    const auto size = sizeOf();
    if (!size) return std::nullopt;
    return term.slot == Center ? *size / 2 : *size;
  }
  if (term.slot == Size) return sizeOf();
  if (solved != solved_.end()) return solved->second.axes[term.axis].values[term.slot];
  return frameValue(term.view->frame(), term.axis, term.slot);
}

bool LayoutResolver::isScrollView(const UIView* view) const { return scrollViews_.contains(view); }

std::optional<CGFloat> LayoutResolver::readContent(const Term& term) const {
  if (term.slot == Min) return 0.0;
  const auto found = contentSizes_.find(term.view);
  if (found == contentSizes_.end() || !found->second[term.axis]) return std::nullopt;
  const CGFloat size = *found->second[term.axis];
  return term.slot == Center ? size / 2 : size;
}

bool LayoutResolver::writeContent(const Term& term, CGFloat value) {
  // The content's near edge is fixed at 0 and settles nothing; a center of 150 sets a content size
  // of 300.
  if (term.slot == Min) return false;
  auto& size = contentSizes_[term.view][term.axis];
  if (size) return false;
  size = term.slot == Center ? value * 2 : value;
  return true;
}

bool LayoutResolver::write(const Term& term, CGFloat value) {
  if (term.ownCoordinates && isScrollView(term.view)) return writeContent(term, value);
  const auto solved = solved_.find(term.view);
  // Views without a solved entry keep their frames, so writes to them are refused.
  if (solved == solved_.end()) return false;
  Slot slot = term.slot;
  // In own coordinates a far edge at 200 and a center at 100 both become a size of 200.
  if (term.ownCoordinates) {
    if (slot == Min) return false;
    if (slot == Center) value *= 2;
    slot = Size;
  }
  Axis& axis = solved->second.axes[term.axis];
  // A settled value is never overwritten, which is what lets a stronger constraint's value stand.
  if (axis.values[slot]) return false;
  axis.values[slot] = value;
  axis.derive();
  return true;
}

std::optional<CGFloat> LayoutResolver::guideEdge(const LayoutItem* item, NSLayoutAttribute attribute,
                                                 const UIView* other) {
  const auto* guide = dynamic_cast<const UILayoutSupport*>(item);
  if (!guide || !other) return std::nullopt;
  const auto view = guide->layoutSuperview();
  if (!view || other->superview() != view) return std::nullopt;
  const CGFloat length = guide->length();
  // A top guide runs from 0 to its length; a bottom guide of length 49 in a view 568 high runs
  // from 519 to 568, with its center at 543.5.
  const CGFloat top = guide->edge() == UILayoutSupport::Edge::Top ? 0 : view->bounds().height() - length;
  switch (attribute) {
    case NSLayoutAttribute::Top:
      return top;
    case NSLayoutAttribute::Bottom:
      return top + length;
    case NSLayoutAttribute::CenterY:
      return top + length / 2;
    case NSLayoutAttribute::Height:
      return length;
    default:
      return std::nullopt;
  }
}

// A view's edge against a layout guide, whose edges are fixed by the bars around its controller.
bool LayoutResolver::applyToGuide(const NSLayoutConstraint& constraint) {
  const auto firstItem = constraint.firstItem();
  const auto secondItem = constraint.secondItem();
  const auto* first = dynamic_cast<const UIView*>(firstItem.get());
  const auto* second = dynamic_cast<const UIView*>(secondItem.get());
  if (const auto edge = guideEdge(secondItem.get(), constraint.secondAttribute(), first)) {
    const auto term = termFor(first, constraint.firstAttribute(), nullptr);
    return term && !read(*term) && write(*term, *edge * constraint.multiplier() + constraint.constant());
  }
  if (const auto edge = guideEdge(firstItem.get(), constraint.firstAttribute(), second)) {
    const auto term = termFor(second, constraint.secondAttribute(), nullptr);
    if (!term || constraint.multiplier() == 0 || read(*term)) return false;
    // With the guide first, the view's value is solved as (edge − constant) / multiplier; a zero
    // multiplier leaves it undetermined.
    return write(*term, (*edge - constraint.constant()) / constraint.multiplier());
  }
  return false;
}

bool LayoutResolver::apply(const NSLayoutConstraint& constraint) {
  const auto* first = dynamic_cast<const UIView*>(constraint.firstItem().get());
  const auto* second = dynamic_cast<const UIView*>(constraint.secondItem().get());
  if (constraint.secondItem() && (!first || !second)) return applyToGuide(constraint);
  const auto firstTerm = termFor(first, constraint.firstAttribute(), second);
  if (!firstTerm) return false;
  // Without a second item only a constant size, as in width == 100, is applied.
  if (!constraint.secondItem()) {
    if (constraint.secondAttribute() != NSLayoutAttribute::NotAnAttribute || firstTerm->slot != Size) return false;
    return !read(*firstTerm) && write(*firstTerm, constraint.constant());
  }
  const auto secondTerm = termFor(second, constraint.secondAttribute(), first);
  // A size can only equal a size, and an edge or center only an edge or center.
  if (!secondTerm || (firstTerm->slot == Size) != (secondTerm->slot == Size)) return false;
  const auto firstValue = read(*firstTerm);
  const auto secondValue = read(*secondTerm);
  // Whichever side is unknown is solved from the other: with first = second × 2 + 10 and second at
  // 50, first becomes 110; with first known at 110, second becomes (110 − 10) / 2 = 50.
  if (!firstValue && secondValue) {
    return write(*firstTerm, *secondValue * constraint.multiplier() + constraint.constant());
  }
  if (firstValue && !secondValue && constraint.multiplier() != 0) {
    return write(*secondTerm, (*firstValue - constraint.constant()) / constraint.multiplier());
  }
  return false;
}

// One view at a time, in the tree's order, so that a size it settles can decide a later view's.
bool LayoutResolver::applyIntrinsicSizes() {
  for (const UIView* view : order_) {
    auto& solved = solved_.at(view);
    bool changed = false;
    auto& axes = solved.axes;
    const CGSize intrinsic = solved.view->intrinsicContentSize();
    for (int axis = 0; axis < 2; ++axis) {
      const CGFloat size = axis == 0 ? intrinsic.width : intrinsic.height;
      // A negative intrinsic size asks for nothing on that axis, and a size already settled by
      // constraints wins.
      if (axes[axis].values[Size] || size < 0) continue;
      axes[axis].values[Size] = boundedSize(solved.view, axis, size);
      axes[axis].derive();
      changed = true;
    }
    // Returns after the first view that gains a size, so the passes rerun before the next view's
    // intrinsic size is tried.
    if (changed) return true;
  }
  return false;
}

// A size the view asks for, kept within the fixed bounds it is given ("(<=200)", "(>=40)").
CGFloat LayoutResolver::boundedSize(const UIView* view, int axis, CGFloat size) const {
  for (const auto* bound : bounds_) {
    const auto slot = slotOf(bound->firstAttribute());
    if (bound->firstItem().get() != view || bound->secondItem() || !slot || slot->axis != axis || slot->slot != Size) {
      continue;
    }
    // An intrinsic width of 250 under (<=200) becomes 200, and 20 under (>=40) becomes 40; several
    // bounds apply in turn.
    size = bound->relation() == NSLayoutRelation::LessThanOrEqual ? std::min(size, bound->constant())
                                                                  : std::max(size, bound->constant());
  }
  return size;
}

void LayoutResolver::Axis::derive() {
  auto& [min, max, center, size] = values;
  for (int round = 0; round < 2; ++round) {
    // Any two of the values give the rest: a near edge of 10 and a center of 60 give a size of
    // 100, then a far edge of 110.
    if (!size && min && max) size = *max - *min;
    if (!size && min && center) size = (*center - *min) * 2;
    if (!size && max && center) size = (*max - *center) * 2;
    if (size && !min && max) min = *max - *size;
    if (size && !min && center) min = *center - *size / 2;
    if (size && min && !max) max = *min + *size;
    if (size && min && !center) center = *min + *size / 2;
  }
}

void LayoutResolver::setFrames() {
  for (auto& [key, solved] : solved_) {
    const auto& axes = solved.axes;
    // Starting from the current frame keeps any value that no constraint settled.
    CGRect frame = solved.view->frame();
    for (int axis = 0; axis < 2; ++axis) {
      const auto& [min, max, center, size] = axes[axis].values;
      CGFloat& origin = axis == 0 ? frame.origin.x : frame.origin.y;
      CGFloat& length = axis == 0 ? frame.size.width : frame.size.height;
      // The size is set first, so an origin taken from the far edge or center uses the settled
      // length: a far edge of 300 with a length of 100 puts the origin at 200.
      if (size) length = *size;
      if (min) {
        origin = *min;
      } else if (max) {
        origin = *max - length;
      } else if (center) {
        origin = *center - length / 2;
      }
    }
    solved.view->setFrame(frame);
  }
  // Only the content axes that a constraint settled replace the scroll view's current content
  // size.
  for (const auto& [view, sizes] : contentSizes_) {
    UIScrollView* scrollView = scrollViews_.at(view);
    CGSize size = scrollView->contentSize();
    if (sizes[0]) size.width = *sizes[0];
    if (sizes[1]) size.height = *sizes[1];
    scrollView->setContentSize(size);
  }
}
