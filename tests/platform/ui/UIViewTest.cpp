#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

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

  parent->addSubview(a);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{b.get(), c.get(), a.get()}));

  parent->insertSubviewAtIndex(a, 0);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{a.get(), b.get(), c.get()}));
  parent->insertSubviewAboveSubview(a, b);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{b.get(), a.get(), c.get()}));
  parent->insertSubviewBelowSubview(c, b);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{c.get(), b.get(), a.get()}));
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
  second.reset();
  EXPECT_TRUE(weakSecond.expired());
  EXPECT_EQ(child->superview(), nullptr);
}

TEST(UIViewTree, AViewCannotBecomeItsOwnAncestor) {
  auto parent = UIView::create();
  auto child = UIView::create();
  parent->addSubview(child);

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
  EXPECT_FALSE(isMemberOfClass<UIView>(std::shared_ptr<UIView>()));
  EXPECT_EQ(button->className(), "UIButton");
}

TEST(UIViewGeometry, BoundsAndCentreFollowTheFrame) {
  auto view = viewAt(10, 20, 100, 50);
  EXPECT_EQ(view->center(), (CGPoint{60, 45}));

  view->setBounds(CGRect::make(0, 0, 40, 10));
  EXPECT_EQ(view->frame(), CGRect::make(40, 40, 40, 10));
  view->setCenter({0, 0});
  EXPECT_EQ(view->frame(), CGRect::make(-20, -5, 40, 10));
  EXPECT_EQ(view->layer()->frame(), view->frame());
}

// root 0,0 320x480 > panel 20,20 200x100 > (back to front) under, over
struct HitTree {
  std::shared_ptr<UIView> root = viewAt(0, 0, 320, 480);
  std::shared_ptr<UIView> panel = viewAt(20, 20, 200, 100);
  std::shared_ptr<UIView> under = viewAt(0, 0, 100, 100);
  std::shared_ptr<UIView> over = viewAt(50, 0, 100, 100);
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
  tree.panel->setBounds(CGRect::make(50, 0, 200, 100));

  EXPECT_EQ(tree.root->hitTest({30, 50}), tree.over);
  EXPECT_EQ(tree.over->convertPointToView({0, 0}, tree.root.get()), (CGPoint{20, 20}));
}

TEST(UIViewLayout, SetNeedsLayoutLaysOutOnALaterPassOnce) {
  struct Counting : UIView {
    int passes = 0;
    void layoutSubviews() override { ++passes; }
  };
  VirtualTime time;
  auto view = std::make_shared<Counting>();

  view->setNeedsLayout();
  view->setNeedsLayout();
  EXPECT_EQ(view->passes, 0);
  time.loop().runUntilIdle();
  EXPECT_EQ(view->passes, 1);

  view->setNeedsLayout();
  view->layoutIfNeeded();
  time.loop().runUntilIdle();
  EXPECT_EQ(view->passes, 2);
}

}  // namespace
