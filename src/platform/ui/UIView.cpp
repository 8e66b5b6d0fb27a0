#include "platform/ui/UIView.h"

#include <algorithm>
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
  layer_->setView(this);
  setFrame(frame);
}

UIView::~UIView() {
  // Someone else may still hold the layer.
  layer_->setView(nullptr);
  for (const auto& subview : subviews_) subview->superview_.reset();
}

void UIView::setFrame(const CGRect& frame) {
  frame_ = frame;
  layer_->setFrame(frame);
  setNeedsDisplay();
}

void UIView::setHidden(bool hidden) {
  hidden_ = hidden;
  setNeedsDisplay();
}

void UIView::setAlpha(CGFloat alpha) {
  alpha_ = alpha;
  setNeedsDisplay();
}

void UIView::setBackgroundColor(std::optional<UIColor> color) {
  layer_->setBackgroundColor(color);
  setNeedsDisplay();
}

void UIView::draw(Canvas& /*canvas*/) const {}

void UIView::setContentMode(UIViewContentMode mode) { setDrawnValue(contentMode_, mode); }

UIColor UIView::tintColor() const {
  for (const UIView* view = this; view; view = view->superview_.lock().get()) {
    if (view->tintColor_) return *view->tintColor_;
  }
  return UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
}

void UIView::setTintColor(std::optional<UIColor> color) { setDrawnValue(tintColor_, color); }

void UIView::setNeedsDisplay() const {
  const UIView* top = this;
  for (auto parent = superview_.lock(); parent; parent = parent->superview_.lock()) top = parent.get();
  if (const auto* window = dynamic_cast<const UIWindow*>(top)) window->noteDisplayChange();
}

void UIView::setBounds(const CGRect& bounds) {
  const CGPoint keptCenter = center();
  boundsOrigin_ = bounds.origin;
  setFrame(CGRect::make(keptCenter.x - bounds.width() / 2, keptCenter.y - bounds.height() / 2, bounds.width(),
                        bounds.height()));
}

void UIView::setCenter(CGPoint center) {
  setFrame(CGRect::make(center.x - frame_.width() / 2, center.y - frame_.height() / 2, frame_.width(),
                        frame_.height()));
}

// Tree --------------------------------------------------------------------------------------------

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
  MainThread::assertCurrent();
  insertAt(view, subviews_.size());
}

void UIView::insertSubviewAtIndex(const std::shared_ptr<UIView>& view, size_t index) { insertAt(view, index); }

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
  if (!view || view == sibling) return;
  // Leave first, so that the sibling's index is the one after the move.
  const std::shared_ptr<UIView> keep = view;
  keep->detachFromSuperview();
  const auto index = indexOfSubview(sibling.get());
  insertAt(keep, index ? *index + 1 : subviews_.size());
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
  if (!view || view == sibling) return;
  const std::shared_ptr<UIView> keep = view;
  keep->detachFromSuperview();
  const auto index = indexOfSubview(sibling.get());
  insertAt(keep, index ? *index : subviews_.size());
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
  if (!view || !indexOfSubview(view.get())) return;
  insertAt(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
  if (!view || !indexOfSubview(view.get())) return;
  insertAt(view, 0);
}

void UIView::insertAt(const std::shared_ptr<UIView>& view, size_t index) {
  if (!view || view.get() == this || isDescendantOfView(view.get())) return;
  // Keeps the view alive while it leaves its old place, which may be in this very list.
  const std::shared_ptr<UIView> keep = view;
  const bool joins = keep->superview().get() != this;
  if (!joins) {
    std::erase(subviews_, keep);
  } else {
    keep->removeFromSuperview();
  }
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
  keep->superview_ = weak_from_this();
  setNeedsDisplay();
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
  detachFromSuperview();
}

void UIView::detachFromSuperview() {
  const auto parent = superview();
  superview_.reset();
  if (!parent) return;
  std::erase_if(parent->subviews_, [this](const auto& view) { return view.get() == this; });
  parent->setNeedsDisplay();
}

std::optional<size_t> UIView::indexOfSubview(const UIView* view) const {
  const auto found = std::find_if(subviews_.begin(), subviews_.end(),
                                  [view](const auto& subview) { return subview.get() == view; });
  if (found == subviews_.end()) return std::nullopt;
  return static_cast<size_t>(found - subviews_.begin());
}

bool UIView::isDescendantOfView(const UIView* view) const {
  if (!view) return false;
  if (view == this) return true;
  const auto parent = superview();
  return parent && parent->isDescendantOfView(view);
}

std::shared_ptr<UIWindow> UIView::window() const {
  auto top = std::const_pointer_cast<UIView>(weak_from_this().lock());
  while (top) {
    auto parent = top->superview();
    if (!parent) break;
    top = std::move(parent);
  }
  return std::dynamic_pointer_cast<UIWindow>(top);
}

std::shared_ptr<UIView> UIView::viewWithTag(long tag) {
  if (tag_ == tag) return shared_from_this();
  for (const auto& subview : subviews_) {
    if (auto found = subview->viewWithTag(tag)) return found;
  }
  return nullptr;
}

// Constraints -------------------------------------------------------------------------------------

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
  if (!constraint) return;
  const bool present = std::any_of(constraints_.begin(), constraints_.end(), [&constraint](const auto& held) {
    return held == constraint || held->isEquivalent(*constraint);
  });
  if (!present) constraints_.push_back(constraint);
}

void UIView::addConstraints(const NSLayoutConstraints& constraints) {
  for (const auto& constraint : constraints) addConstraint(constraint);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
  std::erase(constraints_, constraint);
}

void UIView::removeConstraints(const NSLayoutConstraints& constraints) {
  for (const auto& constraint : constraints) removeConstraint(constraint);
}

// Layout ------------------------------------------------------------------------------------------

void UIView::setNeedsLayout() {
  if (needsLayout_) return;
  needsLayout_ = true;
  RunLoop::main().post(weakBind(shared_from_this(), [](UIView& view) {
    if (view.needsLayout_) view.layoutIfNeeded();
  }));
}

void UIView::layoutIfNeeded() {
  LayoutResolver(*this).resolve();
  layoutTree();
}

void UIView::layoutTree() {
  needsLayout_ = false;
  layoutSubviews();
  // A copy: a layoutSubviews may add or remove subviews.
  for (const auto& subview : std::vector(subviews_)) subview->layoutTree();
}

void UIView::layoutSubviews() {}

CGSize UIView::sizeThatFits(CGSize) const { return frame_.size; }

void UIView::sizeToFit() {
  const CGSize size = sizeThatFits(frame_.size);
  setFrame({frame_.origin, size});
}

CGSize UIView::intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }

// Touches -----------------------------------------------------------------------------------------

void UIView::addGestureRecognizer(const std::shared_ptr<UITapGestureRecognizer>& recognizer) {
  if (!recognizer) return;
  if (const auto previous = recognizer->view()) previous->removeGestureRecognizer(recognizer);
  recognizers_.push_back(recognizer);
  recognizer->view_ = weak_from_this();
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UITapGestureRecognizer>& recognizer) {
  if (!recognizer || recognizer->view().get() != this) return;
  std::erase(recognizers_, recognizer);
  recognizer->view_.reset();
}

bool UIView::pointInside(CGPoint point) const { return bounds().contains(point); }

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point)) return nullptr;
  for (auto subview = subviews_.rbegin(); subview != subviews_.rend(); ++subview) {
    const UIView& child = **subview;
    const CGPoint local{point.x - child.frame_.origin.x + child.boundsOrigin_.x,
                        point.y - child.frame_.origin.y + child.boundsOrigin_.y};
    if (auto hit = (*subview)->hitTest(local)) return hit;
  }
  return shared_from_this();
}

// Where this view's bounds origin lies in the root's coordinates: a frame is given in the
// superview's bounds coordinates, so each step up adds the frame's origin less the own offset.
CGPoint UIView::originInRoot() const {
  CGPoint origin;
  std::shared_ptr<const UIView> parent = superview();
  for (const UIView* view = this; parent; view = parent.get(), parent = parent->superview()) {
    origin.x += view->frame_.origin.x - view->boundsOrigin_.x;
    origin.y += view->frame_.origin.y - view->boundsOrigin_.y;
  }
  return origin;
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
  const CGPoint from = originInRoot();
  const CGPoint to = view ? view->originInRoot() : CGPoint{};
  return {point.x + from.x - to.x, point.y + from.y - to.y};
}

// First responder ---------------------------------------------------------------------------------

bool UIView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  const auto window = this->window();
  if (!window || !canBecomeFirstResponder()) return false;
  if (const auto current = window->firstResponder(); current && !current->resignFirstResponder()) return false;
  window->firstResponder_ = weak_from_this();
  return true;
}

bool UIView::resignFirstResponder() {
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

std::string UIView::dumpDescription() const { return {}; }
