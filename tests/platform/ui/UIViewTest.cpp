/*
 * Tests UIView's tree, geometry, hit testing, point conversion and deferred layout. The tree tests
 * check subview order after each insert or move, reparenting, refusal of cycles, tag search, and
 * which constraints leave with a removed subtree. The geometry tests check how frame, bounds,
 * centre and transform follow one another, including exact read-back after quarter turns. HitTree
 * and TurnedTree build fixed view trees. The hit-test table builds a fresh HitTree for each case,
 * so one case's changes do not reach the next.
 */
#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "support/VirtualTime.h"

namespace {

std::shared_ptr<UIView> viewAt(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return UIView::create(CGRect::make(x, y, width, height));
}

// Returns raw pointers in back-to-front order, which the tree tests compare against the expected
// orderings.
std::vector<UIView*> order(const UIView& parent) {
  std::vector<UIView*> views;
  for (const auto& view : parent.subviews()) views.push_back(view.get());
  return views;
}

TEST(UIViewTree, ReAddingASubviewMovesItToTheFrontWithoutADuplicate) {
  auto parent = UIView::create();
  auto a = UIView::create();
  auto b = UIView::create();
  auto c = UIView::create();
  parent->addSubview(a);
  parent->addSubview(b);
  parent->addSubview(c);

  // a is already a subview, so adding it again moves it to the end, the front, instead of adding a
  // second entry.
  parent->addSubview(a);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{b.get(), c.get(), a.get()}));

  parent->insertSubviewAtIndex(a, 0);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{a.get(), b.get(), c.get()}));
  // From a,b,c, placing a just above b gives b,a,c.
  parent->insertSubviewAboveSubview(a, b);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{b.get(), a.get(), c.get()}));
  // From b,a,c, placing c just below b gives c,b,a.
  parent->insertSubviewBelowSubview(c, b);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{c.get(), b.get(), a.get()}));
  // From c,b,a, moving c to the end gives b,a,c.
  parent->bringSubviewToFront(c);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{b.get(), a.get(), c.get()}));
}

TEST(UIViewTree, AddingToAnotherParentMovesTheViewAndTheSuperviewIsWeak) {
  auto first = UIView::create();
  auto second = UIView::create();
  auto child = UIView::create();
  first->addSubview(child);

  second->addSubview(child);

  EXPECT_TRUE(first->subviews().empty());
  EXPECT_EQ(child->superview(), second);
  std::weak_ptr<UIView> weakSecond = second;
  // Dropping the only strong reference frees second, so child's superview link does not keep its
  // parent alive.
  second.reset();
  EXPECT_TRUE(weakSecond.expired());
  EXPECT_EQ(child->superview(), nullptr);
}

TEST(UIViewTree, AViewCannotBecomeItsOwnAncestor) {
  auto parent = UIView::create();
  auto child = UIView::create();
  parent->addSubview(child);

  // Each of these calls would make a cycle, and both are expected to leave the tree unchanged.
  child->addSubview(parent);
  child->addSubview(child);

  EXPECT_TRUE(child->subviews().empty());
  EXPECT_EQ(parent->superview(), nullptr);
}

TEST(UIViewTree, ViewWithTagSearchesTheSubtreeDepthFirst) {
  auto root = UIView::create();
  auto branch = UIView::create();
  auto deep = UIView::create();
  auto later = UIView::create();
  deep->setTag(1);
  later->setTag(1);
  branch->setTag(7);
  root->addSubview(branch);
  branch->addSubview(deep);
  root->addSubview(later);

  // deep and later both carry tag 1. deep wins because branch's subtree is searched before root's
  // later subview. root matches 0 without any setTag, so the search checks the view itself before
  // its subviews.
  EXPECT_EQ(root->viewWithTag(1), deep);
  EXPECT_EQ(root->viewWithTag(7), branch);
  EXPECT_EQ(root->viewWithTag(0), root);
  EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST(UIViewTree, RemoveFromSuperviewDropsTheConstraintsOnItsSubtree) {
  auto root = UIView::create();
  auto container = UIView::create();
  auto moving = UIView::create();
  auto inner = UIView::create();
  auto staying = UIView::create();
  root->addSubview(container);
  container->addSubview(moving);
  container->addSubview(staying);
  moving->addSubview(inner);
  auto onMoving = NSLayoutConstraint::constraintWithItem(moving, NSLayoutAttribute::Leading, NSLayoutRelation::Equal,
                                                         container, NSLayoutAttribute::Leading, 1, 10);
  auto onInner = NSLayoutConstraint::constraintWithItem(inner, NSLayoutAttribute::Top, NSLayoutRelation::Equal,
                                                        staying, NSLayoutAttribute::Bottom, 1, 0);
  auto unrelated = NSLayoutConstraint::constraintWithItem(staying, NSLayoutAttribute::Width, NSLayoutRelation::Equal,
                                                          nullptr, NSLayoutAttribute::NotAnAttribute, 1, 40);
  auto internal = NSLayoutConstraint::constraintWithItem(inner, NSLayoutAttribute::Width, NSLayoutRelation::Equal,
                                                         nullptr, NSLayoutAttribute::NotAnAttribute, 1, 5);
  container->addConstraints({onMoving, unrelated});
  root->addConstraint(onInner);
  moving->addConstraint(internal);

  // onMoving ties moving to container, and onInner ties inner, which is in moving's subtree, to
  // staying, so both are dropped. unrelated names only staying and stays on container. internal
  // stays because it lives on moving and names only inner.
  moving->removeFromSuperview();

  EXPECT_EQ(container->constraints(), NSLayoutConstraints{unrelated});
  EXPECT_TRUE(root->constraints().empty());
  EXPECT_EQ(moving->constraints(), NSLayoutConstraints{internal});
}

TEST(UIViewTree, AnEquivalentConstraintIsKeptOnce) {
  auto parent = UIView::create();
  auto child = UIView::create();
  parent->addSubview(child);
  const auto format = "H:|-10-[child]";

  // The same format used twice makes equivalent constraints. The second add is expected not to add
  // a duplicate.
  parent->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(format, 0, {}, {{"child", child}}));
  parent->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(format, 0, {}, {{"child", child}}));

  EXPECT_EQ(parent->constraints().size(), 1u);
}

TEST(UIViewClassTest, KindOfAndExactClass) {
  std::shared_ptr<UIView> button = UIButton::buttonWithType(UIButtonType::Custom);

  EXPECT_TRUE(isKindOfClass<UIView>(button));
  EXPECT_TRUE(isKindOfClass<UIControl>(button));
  EXPECT_FALSE(isKindOfClass<UILabel>(button));
  EXPECT_TRUE(isMemberOfClass<UIButton>(button));
  EXPECT_FALSE(isMemberOfClass<UIControl>(button));
  // An empty pointer is a member of no class.
  EXPECT_FALSE(isMemberOfClass<UIView>(std::shared_ptr<UIView>()));
  EXPECT_EQ(button->className(), "UIButton");
}

TEST(UIViewGeometry, BoundsAndCentreFollowTheFrame) {
  auto view = viewAt(10, 20, 100, 50);
  // The centre is the origin plus half the size: 10+50 and 20+25.
  EXPECT_EQ(view->center(), (CGPoint{60, 45}));

  // Setting the bounds keeps the centre at (60,45), so a 40x10 box around it starts at (40,40).
  view->setBounds(CGRect::make(0, 0, 40, 10));
  EXPECT_EQ(view->frame(), CGRect::make(40, 40, 40, 10));
  view->setCenter({0, 0});
  // A centre of (0,0) with a 40x10 size gives an origin of (-20,-5).
  EXPECT_EQ(view->frame(), CGRect::make(-20, -5, 40, 10));
  EXPECT_EQ(view->layer()->frame(), view->frame());
}

TEST(UIViewGeometry, AnUntransformedFrameIsKeptBitForBit) {
  // Values whose halves and sums do not come back exactly in binary.
  const CGRect frame = CGRect::make(0.1, 0.7, 0.3, 1.1);
  auto view = UIView::create(frame);
  // With no transform, the frame is expected to come back exactly as given, not rebuilt from the
  // centre and bounds.
  EXPECT_EQ(view->frame(), frame);
  EXPECT_EQ(view->bounds().size, frame.size);
  EXPECT_EQ(view->layer()->frame(), frame);
}

TEST(UIViewGeometry, ATurnedViewsFrameIsTheBoxAroundItsBoundsTurnedAboutItsCentre) {
  const struct {
    const char* name;
    CGFloat angle;
    CGSize bounds;
  } cases[] = {
      {"three quarters", M_PI * 1.5, {105, 30}},
      {"one quarter", M_PI / 2, {105, 30}},
      {"back a quarter", -M_PI / 2, {105, 30}},
      {"half", M_PI, {30, 105}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = UIView::create();
    // The transform is set before the frame, so setFrame has to work out the bounds. A quarter or
    // three-quarter turn swaps 30x105 to 105x30, and a half turn keeps it.
    view->setTransform(CGAffineTransform::makeRotation(c.angle));
    view->setFrame(CGRect::make(7, 8, 30, 105));
    EXPECT_EQ(view->bounds(), (CGRect{{0, 0}, c.bounds}));
    EXPECT_EQ(view->frame(), CGRect::make(7, 8, 30, 105)) << "a quarter turn reads back exactly";
    // The centre is 7+15 and 8+52.5.
    EXPECT_EQ(view->center(), (CGPoint{22, 60.5}));
    EXPECT_EQ(view->layer()->bounds().size, c.bounds) << "the layer draws the bounds";
  }

  // Turning keeps the centre and the bounds; turning back gives the frame back.
  auto view = viewAt(10, 20, 100, 40);
  view->setTransform(CGAffineTransform::makeRotation(M_PI / 2));
  // The 100x40 view is centred at (60,40). A quarter turn keeps the centre and the bounds, so the
  // frame becomes 40 wide and 100 tall around that centre: 60-20 and 40-50.
  EXPECT_EQ(view->frame(), CGRect::make(40, -10, 40, 100));
  EXPECT_EQ(view->bounds().size, (CGSize{100, 40}));
  view->setCenter({100, 100});
  // A centre of (100,100) with the 40x100 frame gives an origin of (80,50).
  EXPECT_EQ(view->frame(), CGRect::make(80, 50, 40, 100));
  view->setBounds(CGRect::make(0, 0, 60, 20));
  // Bounds of 60x20, turned, give a 20x60 frame around (100,100): an origin of (90,70).
  EXPECT_EQ(view->frame(), CGRect::make(90, 70, 20, 60));
  view->setTransform(CGAffineTransform::identity());
  // Back to the identity transform, the 60x20 bounds sit unturned around (100,100): an origin of
  // (70,90).
  EXPECT_EQ(view->frame(), CGRect::make(70, 90, 60, 20));

  // Any angle: moving a turned view keeps its size, however often.
  auto tilted = viewAt(0, 0, 100, 20);
  tilted->setTransform(CGAffineTransform::makeRotation(0.6));
  // Fifty moves at an angle that is not a quarter turn. The bounds are still expected to equal
  // 100x20 exactly afterwards.
  for (int step = 0; step < 50; ++step) tilted->setCenter({50.0 + step * 0.3, 10.0 + step * 0.7});
  EXPECT_EQ(tilted->bounds().size, (CGSize{100, 20}));
}

// root 0,0 320x480 > panel 20,20 200x100 > (back to front) under, over
struct HitTree {
  std::shared_ptr<UIView> root = viewAt(0, 0, 320, 480);
  std::shared_ptr<UIView> panel = viewAt(20, 20, 200, 100);
  std::shared_ptr<UIView> under = viewAt(0, 0, 100, 100);
  std::shared_ptr<UIView> over = viewAt(50, 0, 100, 100);
  // In root coordinates the badge spans x 210 to 230 and y 10 to 30, while the panel covers y 20
  // to 120.
  std::shared_ptr<UIView> badge = viewAt(190, -10, 20, 20);  // sticks out of the panel

  HitTree() {
    root->addSubview(panel);
    panel->addSubview(under);
    panel->addSubview(over);
    panel->addSubview(badge);
  }
};

TEST(UIViewHitTest, FindsTheFrontMostDeepestViewAndSkipsWhatTakesNoTouches) {
  struct Case {
    std::string name;
    std::function<void(HitTree&)> change;
    CGPoint point;
    std::shared_ptr<UIView> HitTree::*expected;
  };
  // The points are in root coordinates and the panel sits at (20,20). So (100,50) is (80,30) in
  // the panel, inside both under (x 0 to 100) and over (x 50 to 150). An alpha of 0.005 counts as
  // transparent and 0.02 does not. (215,15) lies in the badge but above the panel's bounds, so the
  // panel's subviews are never searched there. (220,50) is x 200 in the panel, its far edge, which
  // counts as outside.
  const std::vector<Case> cases = {
      {"overlap goes to the front view", nullptr, {100, 50}, &HitTree::over},
      {"only the back view there", nullptr, {30, 50}, &HitTree::under},
      {"hidden front view", [](HitTree& t) { t.over->setHidden(true); }, {100, 50}, &HitTree::under},
      {"transparent front view", [](HitTree& t) { t.over->setAlpha(0.005); }, {100, 50}, &HitTree::under},
      {"nearly transparent still hit", [](HitTree& t) { t.over->setAlpha(0.02); }, {100, 50}, &HitTree::over},
      {"interaction off", [](HitTree& t) { t.over->setUserInteractionEnabled(false); }, {100, 50}, &HitTree::under},
      {"panel off takes its subtree", [](HitTree& t) { t.panel->setUserInteractionEnabled(false); }, {100, 50},
       &HitTree::root},
      {"hidden panel takes its subtree", [](HitTree& t) { t.panel->setHidden(true); }, {100, 50}, &HitTree::root},
      {"badge inside the panel", nullptr, {215, 25}, &HitTree::badge},
      {"badge outside the panel's bounds", nullptr, {215, 15}, &HitTree::root},
      {"far edge is outside", nullptr, {220, 50}, &HitTree::root},
  };
  for (const auto& c : cases) {
    HitTree fixture;
    if (c.change) c.change(fixture);
    EXPECT_EQ(fixture.root->hitTest(c.point), fixture.*(c.expected)) << c.name;
  }
}

TEST(UIViewHitTest, ScrolledBoundsShiftTheSubviews) {
  HitTree tree;
  // A bounds origin of x 50 shifts the panel's content left by 50. Root (30,50) is panel (10,30)
  // on screen but (60,30) in content, which lies within over.
  tree.panel->setBounds(CGRect::make(50, 0, 200, 100));

  EXPECT_EQ(tree.root->hitTest({30, 50}), tree.over);
  // over's origin (50,0) in the panel's content is the panel's left edge, which is (20,20) in
  // root.
  EXPECT_EQ(tree.over->convertPointToView({0, 0}, tree.root.get()), (CGPoint{20, 20}));
}

// root 0,0 320x480 > panel -4,94 44x150 > a bar turned three quarters at 7,8 30x105 (bounds
// 105x30, its far end up), and a bar turned by 45 degrees about (100,100), 100x20.
struct TurnedTree {
  std::shared_ptr<UIView> root = viewAt(0, 0, 320, 480);
  std::shared_ptr<UIView> panel = viewAt(-4, 94, 44, 150);
  std::shared_ptr<UIView> upright = UIView::create();
  std::shared_ptr<UIView> tilted = viewAt(50, 90, 100, 20);

  TurnedTree() {
    upright->setTransform(CGAffineTransform::makeRotation(M_PI * 1.5));
    upright->setFrame(CGRect::make(7, 8, 30, 105));
    tilted->setTransform(CGAffineTransform::makeRotation(M_PI / 4));
    root->addSubview(panel);
    panel->addSubview(upright);
    root->addSubview(tilted);
  }
};

TEST(UIViewHitTest, APointReachesATurnedViewTurnedBack) {
  TurnedTree tree;
  const struct {
    const char* name;
    CGPoint point;
    std::shared_ptr<UIView> TurnedTree::*expected;
  } cases[] = {
      {"near the top of the upright bar", {18, 107}, &TurnedTree::upright},
      {"near its bottom", {18, 205}, &TurnedTree::upright},
      {"beside it in the panel", {0, 150}, &TurnedTree::panel},
      {"along the tilted bar", {130, 130}, &TurnedTree::tilted},
      {"in the tilted bar's box, off the bar", {60, 60}, &TurnedTree::root},
  };
  // In root, upright spans x 3 to 33 and y 102 to 207. (0,150) is (4,56) in the panel, left of
  // upright's x 7. (130,130) lies along tilted's axis about 42 points from its centre (100,100).
  // (60,60) lies on that axis too, but about 57 points out, past the half-length of 50, though
  // still inside the bar's upright box.
  for (const auto& c : cases) EXPECT_EQ(tree.root->hitTest(c.point), tree.*(c.expected)) << c.name;
}

TEST(UIViewHitTest, PointsConvertThroughTurnsBothWays) {
  TurnedTree tree;
  const struct {
    const char* name;
    CGPoint inUpright;
    CGPoint inRoot;
  } cases[] = {
      {"the low end", {0, 15}, {18, 207}},
      {"the high end", {105, 15}, {18, 102}},
      {"the middle", {52.5, 15}, {18, 154.5}},
      {"a corner", {0, 0}, {3, 207}},
  };
  // upright's 105x30 bounds are turned with the far end up. Bounds x 0 maps to root y 207 and x
  // 105 maps to y 102. Bounds y 15 is the bar's middle column, root x 18.
  for (const auto& c : cases) {
    EXPECT_EQ(tree.upright->convertPointToView(c.inUpright, tree.root.get()), c.inRoot) << c.name;
    EXPECT_EQ(tree.root->convertPointToView(c.inRoot, tree.upright.get()), c.inUpright) << c.name;
    // With no target view, the point is expected to land in the outermost ancestor's coordinates,
    // here root's.
    EXPECT_EQ(tree.upright->convertPointToView(c.inUpright, nullptr), c.inRoot) << c.name;
  }
  // The whole bounds map to upright's upright frame moved by the panel's origin: 7-4 and 8+94.
  EXPECT_EQ(tree.upright->convertRectToView(tree.upright->bounds(), tree.root.get()), CGRect::make(3, 102, 30, 105));
  // Between two views under different turns.
  const CGPoint onTilted = tree.upright->convertPointToView({52.5, 15}, tree.tilted.get());
  EXPECT_NEAR(tree.tilted->convertPointToView(onTilted, tree.panel.get()).x, 22, 1e-9);
  EXPECT_NEAR(tree.tilted->convertPointToView(onTilted, tree.panel.get()).y, 60.5, 1e-9);
}

TEST(UIViewLayout, SetNeedsLayoutLaysOutOnALaterPassOnce) {
  struct Counting : UIView {
    int passes = 0;
    void layoutSubviews() override { ++passes; }
  };
  VirtualTime time;
  auto view = std::make_shared<Counting>();

  // Two requests before the loop runs are expected to give a single pass.
  view->setNeedsLayout();
  view->setNeedsLayout();
  EXPECT_EQ(view->passes, 0);
  time.loop().runUntilIdle();
  EXPECT_EQ(view->passes, 1);

  view->setNeedsLayout();
  // layoutIfNeeded runs the pending pass at once and clears the request, so the loop run after it
  // adds no third pass.
  view->layoutIfNeeded();
  time.loop().runUntilIdle();
  EXPECT_EQ(view->passes, 2);
}

}  // namespace
