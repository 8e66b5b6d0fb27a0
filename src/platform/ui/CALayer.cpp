/*
 * Keeps a tree of layers that hold their sublayers strongly and their superlayer weakly. A change
 * to anything drawn walks up to the topmost layer and tells its owner twice, before and after the
 * change, so both the old and the new area are repainted.
 */
#include "platform/ui/CALayer.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/UIView.h"

std::shared_ptr<CALayer> CALayer::layer() { return std::make_shared<CALayer>(); }

const CALayer& CALayer::root() const {
  const CALayer* root = this;
  for (auto parent = superlayer_.lock(); parent; parent = parent->superlayer_.lock()) root = parent.get();
  return *root;
}

void CALayer::changed() const {
  // Only the root's owner hears. In a tree whose root has no owner, changes go unreported.
  if (const CALayerOwner* owner = root().owner_) owner->layerDidChange();
}

void CALayer::setFrame(const CGRect& frame) {
  if (frame == frame_) return;
  // Where it was and where it is now.
  changed();
  frame_ = frame;
  changed();
}

void CALayer::setNeedsDisplay() {
  needsDisplay_ = true;
  changed();
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& sublayer) {
  MainThread::assertCurrent();
  if (!sublayer || sublayer.get() == this) return;
  // Keeps the layer alive while it leaves its old superlayer, which may be this one.
  const std::shared_ptr<CALayer> keep = sublayer;
  keep->removeFromSuperlayer();
  sublayers_.push_back(keep);
  keep->superlayer_ = weak_from_this();
  changed();
}

void CALayer::removeFromSuperlayer() {
  MainThread::assertCurrent();
  const auto parent = superlayer_.lock();
  superlayer_.reset();
  if (!parent) return;
  // What it covered, while it is still there.
  parent->changed();
  std::erase_if(parent->sublayers_, [this](const auto& layer) { return layer.get() == this; });
}

bool CALayer::castsShadow() const {
  return shadowOpacity_ > 0 && !masksToBounds_ && (backgroundColor_ || borderWidth_ > 0) && !bounds().isEmpty();
}

// A radius of 3 gives ceil(3) + 1 = 4; a negative radius counts as 0 and gives 1.
CGFloat CALayer::shadowSpread() const { return std::ceil(std::max<CGFloat>(0, shadowRadius_)) + 1; }

CGRect CALayer::shadowExtent() const {
  if (!castsShadow()) return {};
  const CGFloat spread = shadowSpread();
  // For a frame of 100 × 50, an offset of (0, −3) and a spread of 4, this gives (−4, −7, 108, 58).
  return CGRect::make(shadowOffset_.width - spread, shadowOffset_.height - spread, frame_.size.width + 2 * spread,
                      frame_.size.height + 2 * spread);
}

const UIView* CALayer::hostView() const { return dynamic_cast<const UIView*>(root().owner_); }

void CALayer::displayIfNeeded(CGContext& context) {
  if (!needsDisplay_) return;
  // Cleared before drawing, so a setNeedsDisplay made while drawing keeps the mark for the next
  // pass.
  needsDisplay_ = false;
  drawInContext(context);
}

void CALayer::drawInContext(CGContext&) {}
