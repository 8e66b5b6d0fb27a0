/*
 * Moves the content offset (the bounds origin) from code, from stepped animations and from
 * simulated drags, and reports each move to the delegate. Every move goes through
 * moveContentOffset. Animations are numbered by animationToken_, so a later setContentOffset, drag
 * or new animation bumps the token and leaves the old animation's scheduled steps doing nothing.
 * endDragging may start the header refresh first, then picks a resting place and glides there by
 * the same animation.
 */
#include "platform/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/RefreshHeaderView.h"
#include "platform/ui/UIWindow.h"

namespace {

CGFloat lerp(CGFloat from, CGFloat to, double fraction) { return from + (to - from) * fraction; }

// The page to rest on along one axis: the nearest one, or the next one in the flick's direction.
CGFloat pagedOffset(CGFloat offset, CGFloat pageSize, CGFloat velocity) {
  // A zero or negative page size, as in a view not yet laid out, leaves the offset as it is
  // instead of dividing by it.
  if (pageSize <= 0) return offset;
  const CGFloat page = offset / pageSize;
  // Example: offset 350 on 320-point pages is page 1.09. Velocity 0 rounds to page 1 (320), a
  // positive velocity goes to page 2 (640), and a negative one to page 1 (320).
  const CGFloat whole = velocity > 0 ? std::ceil(page) : velocity < 0 ? std::floor(page) : std::round(page);
  return whole * pageSize;
}

}  // namespace

std::shared_ptr<UIScrollView> UIScrollView::create(const CGRect& frame) {
  return std::make_shared<UIScrollView>(frame);
}

UIScrollView::UIScrollView(const CGRect& frame) : UIView(frame) { setClipsToBounds(true); }

UIScrollView::~UIScrollView() = default;

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
  stopAnimation();
  if (!animated) {
    moveContentOffset(offset);
    return;
  }
  // Nothing moves, so nothing is reported (a one-page carousel stepping to its only page).
  if (offset == contentOffset()) return;
  animateContentOffset(offset, [](UIScrollView& view) {
    if (const auto delegate = view.delegate()) delegate->scrollViewDidEndScrollingAnimation(view);
  });
}

bool UIScrollView::moveContentOffset(CGPoint offset) {
  // An unchanged offset sends no scrollViewDidScroll and skips contentOffsetDidChange.
  if (offset == contentOffset()) return false;
  // Whoever hears of the move may drop the last outside reference to this view.
  const auto keep = shared_from_this();
  setBounds({offset, bounds().size});
  contentOffsetDidChange();
  if (const auto delegate = this->delegate()) delegate->scrollViewDidScroll(*this);
  return true;
}

void UIScrollView::animateContentOffset(CGPoint target, std::function<void(UIScrollView&)> completion) {
  const CGPoint from = contentOffset();
  // Enough frames for the duration, and more on a long way, so that no page is skipped over.
  int steps = static_cast<int>(std::ceil(kAnimationDuration / kFrameInterval));
  const CGSize page = bounds().size;
  // No step may be longer than half a page. Example: 4000 points on a 320-wide page needs
  // ceil(4000 / 160) = 25 steps, which replaces the duration's frame count when that is smaller.
  if (page.width > 0)
    steps = std::max(steps, static_cast<int>(std::ceil(std::abs(target.x - from.x) / (page.width / 2))));
  if (page.height > 0) {
    steps = std::max(steps, static_cast<int>(std::ceil(std::abs(target.y - from.y) / (page.height / 2))));
  }
  // Steps already scheduled for an earlier animation captured the old token, so they find it
  // changed and do nothing.
  const uint64_t token = ++animationToken_;
  // In instant mode the whole course runs in one posted task. The loop stops as soon as a step, a
  // delegate or its completion bumps the token.
  if (RunLoop::main().animationMode() == RunLoop::AnimationMode::Instant) {
    auto runCourse = [token, from, target, steps, completion = std::move(completion)](UIScrollView& self) {
      for (int step = 1; step <= steps && self.animationToken_ == token; ++step) {
        self.stepAnimation(token, from, target, step, steps, completion);
      }
    };
    RunLoop::main().post(weakBind(sharedFrom(this), std::move(runCourse)));
    return;
  }
  // Otherwise each step gets its own timer at step × interval, so the last fires at
  // kAnimationDuration; each checks the token when it fires.
  const double interval = kAnimationDuration / steps;
  for (int step = 1; step <= steps; ++step) {
    auto runStep = [token, from, target, step, steps, completion](UIScrollView& self) {
      if (self.animationToken_ == token) self.stepAnimation(token, from, target, step, steps, completion);
    };
    RunLoop::main().after(interval * step, weakBind(sharedFrom(this), std::move(runStep)));
  }
}

void UIScrollView::stepAnimation(uint64_t token, CGPoint from, CGPoint to, int step, int steps,
                                 const std::function<void(UIScrollView&)>& completion) {
  const double fraction = static_cast<double>(step) / steps;
  // The last step lands exactly on the target rather than on a lerp, so rounding cannot leave the
  // view a fraction off.
  moveContentOffset(step == steps ? to : CGPoint{lerp(from.x, to.x, fraction), lerp(from.y, to.y, fraction)});
  // The delegate may have started something else meanwhile.
  if (step != steps || animationToken_ != token) return;
  // Bumped before the completion so the finished animation counts as over; a completion that
  // starts a new animation gets a fresh token.
  ++animationToken_;
  completion(*this);
}

void UIScrollView::stopAnimation() {
  ++animationToken_;
  // A deceleration is an animation, and without this its cancelled completion would never clear
  // the flag.
  decelerating_ = false;
}

void UIScrollView::layoutSubviews() {
  UIView::layoutSubviews();
  if (header_)
    header_->setFrame(CGRect::make(0, -RefreshHeaderView::kHeight, bounds().width(), RefreshHeaderView::kHeight));
}

// Refresh header ----------------------------------------------------------------------------------

void UIScrollView::addHeader(std::function<void()> action, std::string dateKey) {
  if (header_) header_->removeFromSuperview();
  header_ = std::make_shared<RefreshHeaderView>(std::move(action), std::move(dateKey));
  // Placed above offset 0 at y = -kHeight, so it is seen only when the content is pulled down or
  // inset by it.
  header_->setFrame(CGRect::make(0, -RefreshHeaderView::kHeight, bounds().width(), RefreshHeaderView::kHeight));
  addSubview(header_);
}

void UIScrollView::headerBeginRefreshing() {
  if (!startHeaderRefresh()) return;
  moveContentOffset({contentOffset().x, -contentInset_.top});
}

bool UIScrollView::startHeaderRefresh() {
  if (!header_ || header_->isRefreshing()) return false;
  // The content moves down by the header while it refreshes, so that its spinner is seen.
  contentInset_.top += RefreshHeaderView::kHeight;
  header_->beginRefreshing();
  return true;
}

void UIScrollView::headerEndRefreshing() {
  if (!header_ || !header_->isRefreshing()) return;
  header_->endRefreshing();
  contentInset_.top -= RefreshHeaderView::kHeight;
  // Springs back only when no finger holds the content and the offset lies above the reduced
  // inset; the move is not animated.
  if (!dragging_ && contentOffset().y < -contentInset_.top) setContentOffset({contentOffset().x, -contentInset_.top});
}

bool UIScrollView::isHeaderRefreshing() const { return header_ && header_->isRefreshing(); }

// Simulated drags ---------------------------------------------------------------------------------

CGPoint UIScrollView::clampedForDrag(CGPoint offset) const {
  const CGSize size = bounds().size;
  const CGFloat maxX = std::max<CGFloat>(0, contentSize_.width - size.width);
  const CGFloat maxY = maxContentOffsetY();
  // With a header the top is unbounded, so a pull can go far enough to start a refresh; without
  // one a drag stops at the top inset.
  const CGFloat minY = header_ ? -std::numeric_limits<CGFloat>::infinity() : -contentInset_.top;
  // Past the end the content follows the finger at half its pace, as a bounce does.
  const CGFloat y = offset.y > maxY ? maxY + (offset.y - maxY) * kBottomPullRatio : offset.y;
  // Example: content 1000 high in a 500-high view with no insets gives maxY 500, so a drag to 600
  // yields 550.
  return {std::clamp<CGFloat>(offset.x, 0, maxX), std::max<CGFloat>(y, minY)};
}

CGFloat UIScrollView::maxContentOffsetY() const {
  return std::max<CGFloat>(-contentInset_.top, contentSize_.height + contentInset_.bottom - bounds().height());
}

CGPoint UIScrollView::clampedToContent(CGPoint offset) const {
  return {offset.x, std::clamp<CGFloat>(offset.y, -contentInset_.top, maxContentOffsetY())};
}

CGPoint UIScrollView::restingOffset(const UIScrollViewRelease& release) const {
  if (release.targetContentOffset) return *release.targetContentOffset;
  CGPoint offset = contentOffset();
  if (pagingEnabled_) {
    offset = {pagedOffset(offset.x, bounds().width(), release.velocity.x),
              pagedOffset(offset.y, bounds().height(), release.velocity.y)};
  }
  // A pulled header or end springs back: the resting place lies within the content.
  return clampedToContent(clampedForDrag(offset));
}

void UIScrollView::dismissKeyboard() {
  const auto window = this->window();
  if (const auto responder = window ? window->firstResponder() : nullptr) responder->resignFirstResponder();
}

void UIScrollView::dragBy(CGPoint translation, int steps) {
  if (!scrollEnabled_ || steps < 1) return;
  const auto keep = shared_from_this();
  stopAnimation();
  if (!dragging_) {
    dragging_ = true;
    if (keyboardDismissMode_ == UIScrollViewKeyboardDismissMode::OnDrag) dismissKeyboard();
    if (const auto delegate = this->delegate()) delegate->scrollViewWillBeginDragging(*this);
  }
  const CGPoint start = contentOffset();
  for (int step = 1; step <= steps && dragging_; ++step) {
    const double fraction = static_cast<double>(step) / steps;
    moveContentOffset(clampedForDrag({start.x - translation.x * fraction, start.y - translation.y * fraction}));
  }
}

void UIScrollView::endDragging(const UIScrollViewRelease& release) {
  if (!dragging_) return;
  const auto keep = shared_from_this();
  dragging_ = false;
  // A pull past the header rests with the header shown.
  if (header_ && contentOffset().y <= -RefreshHeaderView::kHeight - contentInset_.top) startHeaderRefresh();
  CGPoint target = restingOffset(release);
  if (const auto delegate = this->delegate()) delegate->scrollViewWillEndDragging(*this, release.velocity, target);
  // A release already at its resting place, or one with decelerate false, ends here with no
  // deceleration callbacks.
  const bool decelerate = release.decelerate && target != contentOffset();
  if (const auto delegate = this->delegate()) delegate->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) return;
  if (const auto delegate = this->delegate()) delegate->scrollViewWillBeginDecelerating(*this);
  animateContentOffset(target, [](UIScrollView& view) {
    view.decelerating_ = false;
    if (const auto delegate = view.delegate()) delegate->scrollViewDidEndDecelerating(view);
  });
  // Cleared by the completion or by stopAnimation. In instant mode the course runs on a later
  // pass, so the flag holds until then.
  decelerating_ = true;
}

std::string UIScrollView::dumpDescription() const {
  const CGPoint offset = contentOffset();
  // A zero offset gives an empty description; non-zero coordinates are cut to whole numbers by the
  // long cast.
  if (offset == CGPoint{}) return {};
  return "offset=(" + std::to_string(static_cast<long>(offset.x)) + "," + std::to_string(static_cast<long>(offset.y)) +
         ")";
}
