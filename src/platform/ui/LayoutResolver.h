#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/NSLayoutConstraint.h"

class UIScrollView;
class UIView;

// Frames from the constraints that a view and its subtree hold, as far as equalities settle them
// directly: an edge, centre or size equal to a known edge, centre or size of the superview, of a
// sibling or of any view's size (times a multiplier, plus a constant), a layout guide's edge (for
// a subview of the guide's view), and a fixed size. Required equalities come first, then optional
// ones by priority, then the intrinsic size of a view whose size is still open (one view at a
// time, in the tree's order), kept within the view's fixed size inequalities. Other inequalities
// are not solved, and a relation between views that are neither siblings nor superview and
// subview is left out. Inside a scroll view the edges of the superview are those of its content:
// constraints to them give the scroll view its content size instead of its frame. Views that
// translate their autoresizing mask (frames set by the app) and the root keep their frames; a
// value set twice keeps the first. This is the seam for a full solver if a screen's numbers ever
// need one.
class LayoutResolver {
 public:
  explicit LayoutResolver(UIView& root);

  void resolve();

 private:
  enum Slot { Min, Max, Center, Size };
  struct Term {
    const UIView* view = nullptr;
    int axis = 0;
    Slot slot = Min;
    bool ownCoordinates = false;  // the superview's own edges, as its subview sees them
  };
  struct Axis {
    std::array<std::optional<CGFloat>, 4> values;
    void derive();
  };
  struct Solved {
    UIView* view = nullptr;
    std::array<Axis, 2> axes;
  };

  void collect(UIView& view);
  bool isSolved(const UIView* view) const;
  bool isScrollView(const UIView* view) const;
  std::optional<CGFloat> readContent(const Term& term) const;
  bool writeContent(const Term& term, CGFloat value);
  std::optional<CGFloat> read(const Term& term) const;
  bool write(const Term& term, CGFloat value);
  std::optional<Term> termFor(const UIView* item, NSLayoutAttribute attribute, const UIView* other) const;
  static std::optional<CGFloat> guideEdge(const LayoutItem* item, NSLayoutAttribute attribute, const UIView* other);
  bool applyToGuide(const NSLayoutConstraint& constraint);
  bool apply(const NSLayoutConstraint& constraint);
  bool applyIntrinsicSizes();
  CGFloat boundedSize(const UIView* view, int axis, CGFloat size) const;
  void runPasses(const std::vector<const NSLayoutConstraint*>& constraints);
  void setFrames();

  UIView& root_;
  std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
  std::vector<const NSLayoutConstraint*> bounds_;
  std::map<const UIView*, Solved> solved_;
  // The views of solved_ in the tree's order, depth first.
  std::vector<const UIView*> order_;
  // Content width and height of scroll views, as far as constraints to their edges settle them.
  std::map<const UIView*, std::array<std::optional<CGFloat>, 2>> contentSizes_;
  std::map<const UIView*, UIScrollView*> scrollViews_;
};
