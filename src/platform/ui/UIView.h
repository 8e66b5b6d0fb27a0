#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/CALayer.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIColor.h"

class Canvas;
class UITapGestureRecognizer;
class UIViewController;
class UIWindow;

enum class UIViewContentMode {
  ScaleToFill,
  ScaleAspectFit,
  ScaleAspectFill,
  Redraw,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

using UIViewAutoresizing = unsigned;
inline constexpr UIViewAutoresizing UIViewAutoresizingNone = 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleLeftMargin = 1u << 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleWidth = 1u << 1;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleRightMargin = 1u << 2;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleTopMargin = 1u << 3;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleHeight = 1u << 4;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleBottomMargin = 1u << 5;

// A size component a view does not ask for.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

// A view of the headless view tree. A superview owns its subviews (ordered back to front); a
// subview knows its superview weakly. Views are made by their class's static create() (or
// std::make_shared), so that they can hand themselves out to subviews and recognisers.
// Setters called from code are silent: only simulated user input (see ViewDriver) fires actions.
class UIView : public LayoutItem, public CALayerOwner, public std::enable_shared_from_this<UIView> {
 public:
  static std::shared_ptr<UIView> create(const CGRect& frame = {});
  explicit UIView(const CGRect& frame = {});
  ~UIView() override;
  UIView(const UIView&) = delete;
  UIView& operator=(const UIView&) = delete;

  // Geometry. The bounds are the view's own coordinates: their origin is a scroll view's offset,
  // their size what the view lays out and draws in. The centre (in the superview's bounds
  // coordinates) is where the middle of the bounds lies, and the transform turns the bounds about
  // it. The frame is the box around the turned bounds in the superview: an untransformed view's
  // frame is exactly what was set, and its bounds share its size. Setting a turned view's frame
  // keeps the frame's centre and gives the bounds the size of the box around the frame turned
  // back (a quarter-turned frame of 30 x 105 gives bounds of 105 x 30, and reads back as set).
  CGRect frame() const { return frame_; }
  virtual void setFrame(const CGRect& frame);
  CGRect bounds() const { return {boundsOrigin_, boundsSize_}; }
  // A new size keeps the centre where it is.
  void setBounds(const CGRect& bounds);
  CGPoint center() const { return center_; }
  void setCenter(CGPoint center);
  CGAffineTransform transform() const { return transform_; }
  // Keeps the centre and the bounds; the frame becomes the box around the bounds turned.
  void setTransform(const CGAffineTransform& transform);

  // Both kept on the view's layer.
  bool isHidden() const { return layer_->isHidden(); }
  void setHidden(bool hidden) { layer_->setHidden(hidden); }
  CGFloat alpha() const { return layer_->opacity(); }
  void setAlpha(CGFloat alpha) { layer_->setOpacity(alpha); }
  std::optional<UIColor> backgroundColor() const { return layer_->backgroundColor(); }
  void setBackgroundColor(std::optional<UIColor> color);
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
  UIViewContentMode contentMode() const { return contentMode_; }
  void setContentMode(UIViewContentMode mode);
  // What template images and selections are drawn in: the view's own tint, else its superview's,
  // else the system's blue. Nil takes the superview's again.
  UIColor tintColor() const;
  void setTintColor(std::optional<UIColor> color);
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates) { translatesAutoresizingMask_ = translates; }
  UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
  // The view's own layer; its frame is the view's bounds about its centre, as if not turned
  // (the frame itself when the view is not).
  const std::shared_ptr<CALayer>& layer() const { return layer_; }

  // The tree.
  std::shared_ptr<UIView> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
  // Adding a view that is already a subview (of this or another view) moves it on top here.
  void addSubview(const std::shared_ptr<UIView>& view);
  // An index past the end adds on top.
  void insertSubviewAtIndex(const std::shared_ptr<UIView>& view, size_t index);
  // A sibling that is not a subview of this view adds on top.
  void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
  void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
  void bringSubviewToFront(const std::shared_ptr<UIView>& view);
  void sendSubviewToBack(const std::shared_ptr<UIView>& view);
  // Also drops every constraint that the old ancestors hold on this view or its subviews, and
  // resigns the window's first responder when it is among them.
  void removeFromSuperview();
  // Called on a view after an add or insert placed it in a superview; bringing it to the front
  // or sending it to the back does not.
  virtual void didMoveToSuperview() {}
  bool isDescendantOfView(const UIView* view) const;
  // The window at the root of this view's tree (the window itself for one); null when none.
  std::shared_ptr<UIWindow> window() const;
  // This view or the first match depth first, back to front; null when none.
  std::shared_ptr<UIView> viewWithTag(long tag);

  // Constraints held by this view. An equivalent duplicate is kept once.
  const NSLayoutConstraints& constraints() const { return constraints_; }
  void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
  void addConstraints(const NSLayoutConstraints& constraints);
  void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
  void removeConstraints(const NSLayoutConstraints& constraints);

  // Tells the window this view is in that what it shows changed: the part of the window the view
  // and its subtree cover (cut by clipping ancestors) is damage there, so that a drawn window
  // paints that part again. The base class's setters, its layer's and the tree's changes call it
  // (a move before and after); a subclass calls it from every setter of what it draws, which
  // draw() keeps inside the view's bounds.
  void setNeedsDisplay() const;
  // Draws what the view shows over its background, in its bounds' coordinates; the painter draws
  // the subviews after it. A plain view draws nothing of its own. Reads the view, changes nothing.
  virtual void draw(Canvas& canvas) const;

  // Layout. setNeedsLayout asks for a layout pass on a later pass of the main loop;
  // layoutIfNeeded lays this view and its subtree out at once (see layoutSubviews).
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();
  // Called on every layout pass, superviews before subviews. Subclasses that place their subviews
  // by hand override it and call the base first.
  virtual void layoutSubviews();
  // The size the view would like within the given one: by default its current size.
  virtual CGSize sizeThatFits(CGSize size) const;
  // Resizes to sizeThatFits(current size), keeping the origin.
  void sizeToFit();
  // UIViewNoIntrinsicMetric in a component the view has no size of its own for.
  virtual CGSize intrinsicContentSize() const;

  // Touches.
  const std::vector<std::shared_ptr<UITapGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
  void addGestureRecognizer(const std::shared_ptr<UITapGestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<UITapGestureRecognizer>& recognizer);
  // The controller whose view this is, which a finger's touches go on to when nothing in the view
  // takes them (the phone's next responder); null for any other view. Set by the controller.
  std::shared_ptr<UIViewController> viewController() const { return viewController_.lock(); }
  void setViewController(std::weak_ptr<UIViewController> controller) { viewController_ = std::move(controller); }
  // The point (in this view's bounds coordinates) is inside the view.
  virtual bool pointInside(CGPoint point) const;
  // The front-most deepest view under the point that takes touches: hidden views, views at alpha
  // below 0.01 and views with interaction off are skipped with their subtrees, and a point outside
  // a view's bounds never reaches its subviews, clipping or not. A point reaches a turned subview
  // turned back about its centre. Null when none.
  std::shared_ptr<UIView> hitTest(CGPoint point);
  // Converts a point in this view's coordinates to the coordinates of another view in the same
  // tree (null: the root of this tree), through every turn on the way.
  CGPoint convertPointToView(CGPoint point, const UIView* view) const;
  // The box around the rectangle's corners converted so: a turned view's bounds stand upright.
  CGRect convertRectToView(const CGRect& rect, const UIView* view) const;

  // The first responder: the one view of a window that key input goes to (see UIKeyInput). A view
  // becomes it only when it can and sits in a window, and only once the window's current one has
  // resigned. Subclasses that start and end editing override become/resign and call the base.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  // True also when the view was not the first responder.
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;

  // The class's name as written in the code, for the text dump and messages.
  std::string className() const;
  // What the text dump shows after the class name (text, title, state); empty for a plain view.
  virtual std::string dumpDescription() const;
  // The subviews the text dump shows: all of them, but for parts a view's own line describes.
  virtual std::vector<std::shared_ptr<UIView>> dumpedSubviews() const { return subviews_; }

  std::shared_ptr<UIView> layoutSuperview() const override { return superview(); }

 protected:
  // For a subclass's setter of something it draws: stores the value and tells the window.
  template <class T, class V>
  void setDrawnValue(T& member, V&& value) {
    member = std::forward<V>(value);
    setNeedsDisplay();
  }

 private:
  void layerDidChange() const override { setNeedsDisplay(); }
  // What the view and its subtree may draw on, in the view's frame with its origin at the
  // top-left corner: its bounds, and unless it clips, its sublayers' and its shown subviews'.
  CGRect drawnExtent() const;
  // The extent in the superview's bounds coordinates, a turned view's turned.
  CGRect extentInSuperview(const CGRect& extent) const;
  // A point of the superview's bounds coordinates in this view's, and back.
  CGPoint pointFromSuperview(CGPoint point) const;
  CGPoint pointToSuperview(CGPoint point) const;
  // The box around bounds of the size turned about the centre.
  CGRect frameAround(CGPoint center, CGSize size) const;
  // Stores a turned view's geometry, telling the window where it was and where it is.
  void place(CGPoint center, CGSize size);
  void storeGeometry(const CGRect& frame, CGSize size, CGPoint center);
  void layoutTree();
  void detachFromSuperview();
  void insertAt(const std::shared_ptr<UIView>& view, size_t index);
  std::optional<size_t> indexOfSubview(const UIView* view) const;

  CGRect frame_;
  CGPoint center_;
  CGPoint boundsOrigin_;
  CGSize boundsSize_;
  CGAffineTransform transform_;
  UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
  std::optional<UIColor> tintColor_;
  long tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool translatesAutoresizingMask_ = true;
  UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
  bool needsLayout_ = false;
  std::shared_ptr<CALayer> layer_;
  std::weak_ptr<UIView> superview_;
  std::vector<std::shared_ptr<UIView>> subviews_;
  NSLayoutConstraints constraints_;
  std::vector<std::shared_ptr<UITapGestureRecognizer>> recognizers_;
  std::weak_ptr<UIViewController> viewController_;
};

// Class tests of the app (isKindOfClass:, isMemberOfClass:) on views and other objects.
template <class T, class U>
bool isKindOfClass(const U* object) {
  return dynamic_cast<const T*>(object) != nullptr;
}
template <class T, class U>
bool isKindOfClass(const std::shared_ptr<U>& object) {
  return isKindOfClass<T>(object.get());
}
template <class T, class U>
bool isMemberOfClass(const U* object) {
  return object && typeid(*object) == typeid(T);
}
template <class T, class U>
bool isMemberOfClass(const std::shared_ptr<U>& object) {
  return isMemberOfClass<T>(object.get());
}
