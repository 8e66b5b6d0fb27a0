#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/WeakCallback.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIView.h"

class UIScrollView;
class RefreshHeaderView;

// What a scroll view tells its delegate, in the order the phone sends it. Every method may be left
// as it is: no behaviour of the scroll view depends on which ones a delegate overrides.
class UIScrollViewDelegate {
 public:
  virtual ~UIScrollViewDelegate() = default;

  virtual void scrollViewDidScroll(UIScrollView& /*scrollView*/) {}
  virtual void scrollViewWillBeginDragging(UIScrollView& /*scrollView*/) {}
  // The delegate may move the offset the view comes to rest at.
  virtual void scrollViewWillEndDragging(UIScrollView& /*scrollView*/, CGPoint /*velocity*/,
                                         CGPoint& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(UIScrollView& /*scrollView*/, bool /*decelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(UIScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndDecelerating(UIScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndScrollingAnimation(UIScrollView& /*scrollView*/) {}
};

enum class UIScrollViewKeyboardDismissMode { None, OnDrag, Interactive };

// How a simulated finger leaves the scroll view (see endDragging).
struct UIScrollViewRelease {
  // Points per second in content-offset terms; on a paged view a non-zero component moves on to
  // the next page in its direction instead of the nearest one.
  CGPoint velocity{};
  // Where the view is to come to rest, instead of the page or place it would choose itself.
  std::optional<CGPoint> targetContentOffset{};
  // A released drag glides to its resting place unless told not to.
  bool decelerate = true;
};

// A view whose bounds origin is the content offset. Offsets set from code are taken as they are
// (not clamped to the content size) and report one scrollViewDidScroll when they change;
// animated offsets and decelerations move in steps of one frame on the main loop, each with a
// scrollViewDidScroll, and run their whole course on the next pass when animations are instant.
// Simulated drags stay within the content, except that the end can be pulled past at half the
// finger's pace (a bounce) and a view with a refresh header can be pulled down past its top; both
// spring back on release.
// The delegate is not owned.
class UIScrollView : public UIView {
 public:
  static constexpr double kAnimationDuration = 0.3;
  static constexpr double kFrameInterval = 1.0 / 60;
  static constexpr CGFloat kBottomPullRatio = 0.5;

  static std::shared_ptr<UIScrollView> create(const CGRect& frame = {});
  explicit UIScrollView(const CGRect& frame = {});
  ~UIScrollView() override;

  std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }

  CGPoint contentOffset() const { return bounds().origin; }
  // A running animation or deceleration stops where it is; a non-animated change reports at once.
  void setContentOffset(CGPoint offset, bool animated = false);
  CGSize contentSize() const { return contentSize_; }
  void setContentSize(CGSize size) { contentSize_ = size; }
  UIEdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(UIEdgeInsets insets) { contentInset_ = insets; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
  // OnDrag: the window's first responder resigns when a drag begins.
  UIScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
  void setKeyboardDismissMode(UIScrollViewKeyboardDismissMode mode) { keyboardDismissMode_ = mode; }

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  // The pull-to-refresh header. The action runs on the next pass after a refresh begins (by a pull
  // released past the header or from code), never a second time while the refresh runs; the end
  // of a refresh stores the date under the key in the user defaults. Adding again replaces it.
  void addHeader(std::function<void()> action, std::string dateKey);
  // The member runs while the receiver lives, and nothing once it is gone.
  template <class T, MemberFunction Member>
  void addHeader(const std::shared_ptr<T>& receiver, Member member, std::string dateKey) {
    addHeader(weakBind(receiver, member), std::move(dateKey));
  }
  const std::shared_ptr<RefreshHeaderView>& refreshHeader() const { return header_; }
  // While a refresh runs the top inset grows by the header's height; a begin from code scrolls the
  // header into view, and the end gives the inset back and lets the content spring up.
  void headerBeginRefreshing();
  // Harmless when no refresh runs.
  void headerEndRefreshing();
  bool isHeaderRefreshing() const;

  // Simulated input. A finger moves by the translation in the given number of steps (the content
  // follows it, so the offset moves the other way), each step reporting scrollViewDidScroll; the
  // first step of a drag sends scrollViewWillBeginDragging. Nothing when scrolling is off.
  void dragBy(CGPoint translation, int steps = 4);
  // The finger leaves: scrollViewWillEndDragging, scrollViewDidEndDragging, then, when the view
  // glides to a resting place other than where it is, scrollViewWillBeginDecelerating, the steps,
  // and one scrollViewDidEndDecelerating once it rests. A paged view rests on a whole page. Nothing
  // when no drag runs.
  void endDragging(const UIScrollViewRelease& release = {});

  // Keeps the refresh header as wide as the view.
  void layoutSubviews() override;
  std::string dumpDescription() const override;

 protected:
  // After the offset moved and before the delegate hears of it (a table brings rows into view).
  virtual void contentOffsetDidChange() {}

 private:
  // Moves the offset and reports it; false when it was already there.
  bool moveContentOffset(CGPoint offset);
  // Steps the offset to the target, then runs the completion; a later move or drag supersedes it.
  void animateContentOffset(CGPoint target, std::function<void(UIScrollView&)> completion);
  void stepAnimation(uint64_t token, CGPoint from, CGPoint to, int step, int steps,
                     const std::function<void(UIScrollView&)>& completion);
  void stopAnimation();
  // Starts the header's refresh with its inset; false when there is none or one runs.
  bool startHeaderRefresh();
  CGFloat maxContentOffsetY() const;
  CGPoint clampedForDrag(CGPoint offset) const;
  CGPoint clampedToContent(CGPoint offset) const;
  void dismissKeyboard();
  CGPoint restingOffset(const UIScrollViewRelease& release) const;

  std::weak_ptr<UIScrollViewDelegate> delegate_;
  CGSize contentSize_{};
  UIEdgeInsets contentInset_{};
  bool pagingEnabled_ = false;
  bool scrollEnabled_ = true;
  bool showsHorizontalIndicator_ = true;
  bool showsVerticalIndicator_ = true;
  UIScrollViewKeyboardDismissMode keyboardDismissMode_ = UIScrollViewKeyboardDismissMode::None;
  bool dragging_ = false;
  bool decelerating_ = false;
  uint64_t animationToken_ = 0;
  std::shared_ptr<RefreshHeaderView> header_;
};
