/*
 * Implements the view tree: geometry, the subview list, per-view constraints, deferred layout, hit
 * testing, point conversion and first-responder tracking. storeGeometry always stores the frame,
 * bounds size and centre together. With a non-identity transform the frame is the bounding box of
 * the turned bounds, so setters go through place instead. Geometry changes report damage to the
 * window at the root before and after, so both the old and the new area repaint. A view holds its
 * subviews strongly and its superview weakly, and insertAt and detachFromSuperview keep both links
 * in step.
 */
#include "platform/ui/UIView.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/TypeName.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/LayoutResolver.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

std::shared_ptr<UIView> UIView::create(const CGRect& frame) { return std::make_shared<UIView>(frame); }

UIView::UIView(const CGRect& frame) : layer_(CALayer::layer()) {
  // The layer keeps a raw back-pointer to this view, which the destructor clears.
  layer_->setOwner(this);
  setFrame(frame);
}

UIView::~UIView() {
  // Someone else may still hold the layer.
  layer_->setOwner(nullptr);
  // Cleared so that children still held elsewhere report no superview.
  for (const auto& subview : subviews_) subview->superview_.reset();
}

void UIView::setFrame(const CGRect& frame) {
  const CGPoint center{frame.midX(), frame.midY()};
  // With a transform the frame is read as the bounding box of the turned view. The inverse
  // transform's bounding box of the frame size gives the bounds size, and the view is placed at
  // the frame's centre: turned 90 degrees, a 40 by 100 frame gives 100 by 40 bounds.
  if (!transform_.isIdentity()) {
    place(center, transform_.inverted().boundingBox({{}, frame.size}).size);
    return;
  }
  // Where it was and where it is now.
  setNeedsDisplay();
  storeGeometry(frame, frame.size, center);
  setNeedsDisplay();
}

void UIView::place(CGPoint center, CGSize size) {
  setNeedsDisplay();
  storeGeometry(frameAround(center, size), size, center);
  setNeedsDisplay();
}

void UIView::storeGeometry(const CGRect& frame, CGSize size, CGPoint center) {
  frame_ = frame;
  boundsSize_ = size;
  center_ = center;
  // A turned layer gets the untransformed box around the centre; otherwise it gets the frame
  // itself.
  layer_->setFrame(transform_.isIdentity() ? frame
                                           : CGRect::make(center.x - size.width / 2, center.y - size.height / 2,
                                                          size.width, size.height));
}

CGRect UIView::frameAround(CGPoint center, CGSize size) const {
  // The bounds are turned about their centre and the box is moved to the view's centre. A 100 by
  // 40 view centred at (50, 50) and turned 90 degrees gets the frame (30, 0, 40, 100).
  const CGRect box = transform_.boundingBox(CGRect::make(-size.width / 2, -size.height / 2, size.width, size.height));
  return CGRect::make(center.x + box.minX(), center.y + box.minY(), box.width(), box.height());
}

void UIView::setTransform(const CGAffineTransform& transform) {
  // An equal transform returns before any damage is reported.
  if (transform == transform_) return;
  setNeedsDisplay();
  transform_ = transform;
  // The centre and bounds size stay as they are; only the frame is derived again.
  storeGeometry(frameAround(center_, boundsSize_), boundsSize_, center_);
  setNeedsDisplay();
}

void UIView::setBackgroundColor(std::optional<UIColor> color) { layer_->setBackgroundColor(color); }

void UIView::draw(Canvas& /*canvas*/) const {}

void UIView::setContentMode(UIViewContentMode mode) { setDrawnValue(contentMode_, mode); }

UIColor UIView::tintColor() const {
  // The nearest tint set on this view or an ancestor wins; with none set, the fixed colour below
  // is returned.
  for (const UIView* view = this; view; view = view->superview_.lock().get()) {
    if (view->tintColor_) return *view->tintColor_;
  }
  return UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
}

void UIView::setTintColor(std::optional<UIColor> color) { setDrawnValue(tintColor_, color); }

void UIView::setNeedsDisplay() const {
  const UIView* top = this;
  // Climbs to the root; damage is recorded only when that root is a window.
  for (auto parent = superview_.lock(); parent; parent = parent->superview_.lock()) top = parent.get();
  const auto* window = dynamic_cast<const UIWindow*>(top);
  if (!window) return;
  // Once the whole window is to be painted, where this view lies adds nothing: layout passes
  // that move many views after a big change stay cheap.
  if (window == this || window->damage_.isWhole()) {
    // nullopt marks the whole window.
    window->noteDamage(std::nullopt);
    return;
  }
  // The drawn extent, including shadows and unclipped children, is carried up one level at a time.
  // At each level it goes into the parent's coordinates, is shifted by the parent's bounds origin,
  // and is cut to the parent's bounds where the parent clips. A 10 by 10 view at (5, 5) in a
  // parent scrolled by (0, 20) lands at (5, -15).
  CGRect rect = drawnExtent();
  const UIView* view = this;
  for (auto parent = superview_.lock(); parent; parent = parent->superview_.lock()) {
    const CGPoint offset = parent->boundsOrigin_;
    rect = view->extentInSuperview(rect);
    rect.origin = {rect.origin.x - offset.x, rect.origin.y - offset.y};
    if (parent->clipsToBounds()) rect = rect.intersection({{}, parent->boundsSize_});
    view = parent.get();
  }
  window->noteDamage(rect);
}

CGRect UIView::drawnExtent() const {
  CGRect extent{{}, boundsSize_};
  // A clipping view draws nothing outside its bounds, so its own bounds are the whole extent.
  if (clipsToBounds()) return extent;
  extent = extent.unionWith(layer_->shadowExtent());
  // Sublayers and subviews are drawn in the bounds' coordinates, moved by the offset.
  const auto moved = [this](CGRect rect) {
    rect.origin = {rect.origin.x - boundsOrigin_.x, rect.origin.y - boundsOrigin_.y};
    return rect;
  };
  // Recurses through its self parameter. A hidden layer adds nothing, and a masking layer stops at
  // its own bounds and shadow.
  const auto layerExtent = [](const CALayer& layer, const auto& self) -> CGRect {
    if (layer.isHidden()) return {};
    CGRect inLayer = layer.bounds().unionWith(layer.shadowExtent());
    if (!layer.masksToBounds()) {
      for (const auto& sublayer : layer.sublayers()) inLayer = inLayer.unionWith(self(*sublayer, self));
    }
    inLayer.origin = {inLayer.origin.x + layer.frame().origin.x, inLayer.origin.y + layer.frame().origin.y};
    return inLayer;
  };
  for (const auto& sublayer : layer_->sublayers()) extent = extent.unionWith(moved(layerExtent(*sublayer, layerExtent)));
  for (const auto& subview : subviews_) {
    // A hidden subview is skipped together with everything under it.
    if (subview->isHidden()) continue;
    extent = extent.unionWith(moved(subview->extentInSuperview(subview->drawnExtent())));
  }
  return extent;
}

CGRect UIView::extentInSuperview(const CGRect& extent) const {
  // Without a transform this is a plain shift by the frame origin.
  if (transform_.isIdentity()) {
    return {{extent.origin.x + frame_.origin.x, extent.origin.y + frame_.origin.y}, extent.size};
  }
  // With a transform the extent is taken relative to the bounds' centre, turned, and placed around
  // the view's centre.
  const CGRect turned = transform_.boundingBox(CGRect::make(extent.minX() - boundsSize_.width / 2,
                                                            extent.minY() - boundsSize_.height / 2,
                                                            extent.width(), extent.height()));
  return {{center_.x + turned.minX(), center_.y + turned.minY()}, turned.size};
}

void UIView::setBounds(const CGRect& bounds) {
  // The centre stays fixed while the size changes: a 100 by 40 view centred at (50, 20) and given
  // 60 by 60 bounds gets the frame (20, -10, 60, 60).
  const CGPoint keptCenter = center_;
  // What the old offset showed.
  setNeedsDisplay();
  boundsOrigin_ = bounds.origin;
  if (!transform_.isIdentity()) {
    place(keptCenter, bounds.size);
    return;
  }
  setFrame(CGRect::make(keptCenter.x - bounds.width() / 2, keptCenter.y - bounds.height() / 2, bounds.width(),
                        bounds.height()));
}

void UIView::setCenter(CGPoint center) {
  if (!transform_.isIdentity()) {
    place(center, boundsSize_);
    return;
  }
  // Keeps the frame size and moves the frame so its centre is the given point.
  setFrame(CGRect::make(center.x - frame_.width() / 2, center.y - frame_.height() / 2, frame_.width(),
                        frame_.height()));
}

// Tree --------------------------------------------------------------------------------------------

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
  MainThread::assertCurrent();
  insertAt(view, subviews_.size());
}

void UIView::insertSubviewAtIndex(const std::shared_ptr<UIView>& view, size_t index) {
  MainThread::assertCurrent();
  insertAt(view, index);
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
  MainThread::assertCurrent();
  // A null view, or a view placed relative to itself, is ignored.
  if (!view || view == sibling) return;
  // Leave first, so that the sibling's index is the one after the move.
  const std::shared_ptr<UIView> keep = view;
  keep->detachFromSuperview();
  // When the sibling is not a subview here, the view goes to the end, in front of all others.
  const auto index = indexOfSubview(sibling.get());
  insertAt(keep, index ? *index + 1 : subviews_.size());
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
  MainThread::assertCurrent();
  if (!view || view == sibling) return;
  const std::shared_ptr<UIView> keep = view;
  keep->detachFromSuperview();
  const auto index = indexOfSubview(sibling.get());
  // A missing sibling puts the view at the end, as in the variant above.
  insertAt(keep, index ? *index : subviews_.size());
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
  MainThread::assertCurrent();
  // Only a current subview moves; insertAt takes it out of the list and appends it.
  if (!view || !indexOfSubview(view.get())) return;
  insertAt(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
  MainThread::assertCurrent();
  if (!view || !indexOfSubview(view.get())) return;
  insertAt(view, 0);
}

void UIView::insertAt(const std::shared_ptr<UIView>& view, size_t index) {
  // Refuses null, this view itself and any ancestor of it, since each would make a cycle.
  if (!view || view.get() == this || isDescendantOfView(view.get())) return;
  // Keeps the view alive while it leaves its old place, which may be in this very list.
  const std::shared_ptr<UIView> keep = view;
  // A reorder among current siblings only erases and reinserts, so it skips the responder and
  // constraint clean-up in removeFromSuperview and the didMoveToSuperview call.
  const bool joins = keep->superview().get() != this;
  if (!joins) {
    std::erase(subviews_, keep);
  } else {
    keep->removeFromSuperview();
  }
  // The index is clamped after the erase: inserting at 5 into three subviews appends.
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
  keep->superview_ = weak_from_this();
  // Damage is reported after the superview link is set, so the new place is covered.
  keep->setNeedsDisplay();
  if (joins) keep->didMoveToSuperview();
}

void UIView::removeFromSuperview() {
  MainThread::assertCurrent();
  const auto parent = superview();
  if (!parent) return;
  // Key input cannot go to a view that leaves its window.
  if (const auto window = parent->window()) {
    if (const auto responder = window->firstResponder(); responder && responder->isDescendantOfView(this)) {
      responder->resignFirstResponder();
    }
  }
  // Every view of the leaving subtree is collected so that each ancestor, up to the root, drops
  // any constraint naming one of them.
  std::unordered_set<const LayoutItem*> subtree;
  const auto collect = [&subtree](const UIView& root, const auto& self) -> void {
    subtree.insert(&root);
    for (const auto& child : root.subviews_) self(*child, self);
  };
  collect(*this, collect);
  for (auto ancestor = parent; ancestor; ancestor = ancestor->superview()) {
    std::erase_if(ancestor->constraints_, [&subtree](const auto& constraint) {
      return subtree.contains(constraint->firstItem().get()) || subtree.contains(constraint->secondItem().get());
    });
  }
  // Constraints are pruned first; then the view reports its old area and leaves the list.
  detachFromSuperview();
}

void UIView::detachFromSuperview() {
  const auto parent = superview();
  if (!parent) return;
  // What it covered, while it is still there.
  setNeedsDisplay();
  superview_.reset();
  // Erased by address. The parent may have held the last owning pointer, so callers that still
  // need the view hold their own.
  std::erase_if(parent->subviews_, [this](const auto& view) { return view.get() == this; });
}

std::optional<size_t> UIView::indexOfSubview(const UIView* view) const {
  const auto found = std::find_if(subviews_.begin(), subviews_.end(),
                                  [view](const auto& subview) { return subview.get() == view; });
  if (found == subviews_.end()) return std::nullopt;
  return static_cast<size_t>(found - subviews_.begin());
}

bool UIView::isDescendantOfView(const UIView* view) const {
  // A view counts as its own descendant.
  if (!view) return false;
  if (view == this) return true;
  const auto parent = superview();
  return parent && parent->isDescendantOfView(view);
}

std::shared_ptr<UIWindow> UIView::window() const {
  // const_pointer_cast because the method is const; a view without a shared owner gets null here.
  auto top = std::const_pointer_cast<UIView>(weak_from_this().lock());
  while (top) {
    auto parent = top->superview();
    if (!parent) break;
    top = std::move(parent);
  }
  return std::dynamic_pointer_cast<UIWindow>(top);
}

std::shared_ptr<UIView> UIView::viewWithTag(long tag) {
  // Depth first, this view before its subviews in order; the first match is returned.
  if (tag_ == tag) return shared_from_this();
  for (const auto& subview : subviews_) {
    if (auto found = subview->viewWithTag(tag)) return found;
  }
  return nullptr;
}

// Constraints -------------------------------------------------------------------------------------

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
  if (!constraint) return;
  // A constraint already held by pointer or by equivalence is not added again, so adding the same
  // relation twice keeps one.
  const bool present = std::any_of(constraints_.begin(), constraints_.end(), [&constraint](const auto& held) {
    return held == constraint || held->isEquivalent(*constraint);
  });
  if (!present) constraints_.push_back(constraint);
}

void UIView::addConstraints(const NSLayoutConstraints& constraints) {
  for (const auto& constraint : constraints) addConstraint(constraint);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
  // Removal is by pointer only, so a distinct but equivalent constraint stays.
  std::erase(constraints_, constraint);
}

void UIView::removeConstraints(const NSLayoutConstraints& constraints) {
  for (const auto& constraint : constraints) removeConstraint(constraint);
}

// Layout ------------------------------------------------------------------------------------------

void UIView::setNeedsLayout() {
  // At most one pass is posted while the flag is set.
  if (needsLayout_) return;
  needsLayout_ = true;
  // The posted call holds the view weakly and does nothing once the view is gone. If a
  // layoutIfNeeded ran first, the flag is already clear and the pass is skipped.
  RunLoop::main().post(weakBind(shared_from_this(), [](UIView& view) {
    if (view.needsLayout_) view.layoutIfNeeded();
  }));
}

void UIView::layoutIfNeeded() {
  // Constraints are resolved from this view before subviews are laid out top-down.
  LayoutResolver(*this).resolve();
  layoutTree();
}

void UIView::layoutTree() {
  // Cleared before layoutSubviews, so a setNeedsLayout from inside that call posts a fresh pass.
  needsLayout_ = false;
  layoutSubviews();
  // A copy: a layoutSubviews may add or remove subviews.
  for (const auto& subview : std::vector(subviews_)) subview->layoutTree();
}

void UIView::layoutSubviews() {}

CGSize UIView::sizeThatFits(CGSize) const { return boundsSize_; }

void UIView::sizeToFit() {
  const CGSize size = sizeThatFits(boundsSize_);
  // With a transform the frame is a bounding box, so the new size goes through the bounds.
  if (!transform_.isIdentity()) {
    setBounds({boundsOrigin_, size});
    return;
  }
  setFrame({frame_.origin, size});
}

CGSize UIView::intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }

// Touches -----------------------------------------------------------------------------------------

void UIView::addGestureRecognizer(const std::shared_ptr<UITapGestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recogniser belongs to one view at a time; adding it here takes it away from its old view.
  if (const auto previous = recognizer->view()) previous->removeGestureRecognizer(recognizer);
  recognizers_.push_back(recognizer);
  recognizer->view_ = weak_from_this();
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UITapGestureRecognizer>& recognizer) {
  // Ignored unless the recogniser is attached to this view.
  if (!recognizer || recognizer->view().get() != this) return;
  std::erase(recognizers_, recognizer);
  recognizer->view_.reset();
}

bool UIView::pointInside(CGPoint point) const { return bounds().contains(point); }

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
  // A hidden, nearly transparent (alpha below 0.01), non-interactive or missed view returns null,
  // and so does everything under it.
  if (isHidden() || alpha() < 0.01 || !userInteractionEnabled_ || !pointInside(point)) return nullptr;
  // Front-most subviews are tried first, so the last one added wins where views overlap; the point
  // is converted into each subview's coordinates.
  for (auto subview = subviews_.rbegin(); subview != subviews_.rend(); ++subview) {
    if (auto hit = (*subview)->hitTest((*subview)->pointFromSuperview(point))) return hit;
  }
  // No subview took the point, so this view is the hit.
  return shared_from_this();
}

// A frame is given in the superview's bounds coordinates, so a step down takes the frame's origin
// away and adds the own offset; a turned view turns the point back about its centre first.
CGPoint UIView::pointFromSuperview(CGPoint point) const {
  if (transform_.isIdentity()) {
    return {point.x - frame_.origin.x + boundsOrigin_.x, point.y - frame_.origin.y + boundsOrigin_.y};
  }
  // The point, taken relative to the centre, is turned back and then measured from the bounds'
  // top-left corner plus the bounds origin.
  const CGPoint turned = transform_.inverted().apply({point.x - center_.x, point.y - center_.y});
  return {turned.x + boundsSize_.width / 2 + boundsOrigin_.x, turned.y + boundsSize_.height / 2 + boundsOrigin_.y};
}

CGPoint UIView::pointToSuperview(CGPoint point) const {
  if (transform_.isIdentity()) {
    return {point.x + frame_.origin.x - boundsOrigin_.x, point.y + frame_.origin.y - boundsOrigin_.y};
  }
  const CGPoint turned = transform_.apply({point.x - boundsOrigin_.x - boundsSize_.width / 2,
                                           point.y - boundsOrigin_.y - boundsSize_.height / 2});
  return {center_.x + turned.x, center_.y + turned.y};
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
  // Up to the root, then down to the view.
  std::shared_ptr<const UIView> parent = superview();
  for (const UIView* step = this; parent; step = parent.get(), parent = parent->superview()) {
    point = step->pointToSuperview(point);
  }
  if (!view) return point;
  // Each view of the way down is held by its superview, which the tree keeps.
  std::vector<const UIView*> down;
  parent = view->superview();
  // Collects the chain from the target up to the root, leaving the root out, then converts down it
  // in reverse order.
  for (const UIView* step = view; parent; step = parent.get(), parent = parent->superview()) down.push_back(step);
  for (auto step = down.rbegin(); step != down.rend(); ++step) point = (*step)->pointFromSuperview(point);
  return point;
}

CGRect UIView::convertRectToView(const CGRect& rect, const UIView* view) const {
  // All four corners are converted and their bounding box is returned, so a turned path yields a
  // box larger than the rect.
  const CGPoint corners[] = {convertPointToView({rect.minX(), rect.minY()}, view),
                             convertPointToView({rect.maxX(), rect.minY()}, view),
                             convertPointToView({rect.minX(), rect.maxY()}, view),
                             convertPointToView({rect.maxX(), rect.maxY()}, view)};
  CGFloat left = corners[0].x, top = corners[0].y, right = left, bottom = top;
  for (const CGPoint corner : corners) {
    left = std::min(left, corner.x);
    top = std::min(top, corner.y);
    right = std::max(right, corner.x);
    bottom = std::max(bottom, corner.y);
  }
  return CGRect::make(left, top, right - left, bottom - top);
}

// First responder ---------------------------------------------------------------------------------

bool UIView::becomeFirstResponder() {
  // A view that is already first responder returns true without asking anything.
  if (isFirstResponder()) return true;
  const auto window = this->window();
  if (!window || !canBecomeFirstResponder()) return false;
  // A current responder that refuses to resign keeps focus, and this call fails.
  if (const auto current = window->firstResponder(); current && !current->resignFirstResponder()) return false;
  window->firstResponder_ = weak_from_this();
  return true;
}

bool UIView::resignFirstResponder() {
  // Clears the window's pointer only when it points at this view; the call always reports success.
  if (const auto window = this->window(); window && window->firstResponder().get() == this) {
    window->firstResponder_.reset();
  }
  return true;
}

bool UIView::isFirstResponder() const {
  const auto window = this->window();
  return window && window->firstResponder().get() == this;
}

// Description -------------------------------------------------------------------------------------

std::string UIView::className() const { return TypeName::of(typeid(*this)); }

// The base view adds nothing to a description; subclasses return their own tags.
std::string UIView::dumpDescription() const { return {}; }
