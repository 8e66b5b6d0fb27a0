/*
 * Checks how constraintsWithVisualFormat turns format strings into constraints, using metrics,
 * named views and align options. Each constraint is flattened into a Record of names, attributes,
 * relation, constant and priority so whole lists compare with ==. The cases show the defaults: 20
 * to a superview edge, 8 between views, and a multiplier of 1. Malformed formats throw
 * std::invalid_argument quoting the format. Constraints do not keep their views alive.
 */
#include "platform/ui/NSLayoutConstraint.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

namespace {

using A = NSLayoutAttribute;
using R = NSLayoutRelation;

// A constraint written with names: "|" is the superview, "" no item.
struct Record {
  std::string first;
  A firstAttribute;
  R relation;
  std::string second;
  A secondAttribute;
  CGFloat constant;
  // Defaults to required, so cases without "@" in the format can leave the priority out.
  UILayoutPriority priority = UILayoutPriorityRequired;
  bool operator==(const Record&) const = default;
};

// Lets gtest print a Record in failure messages; the enums are printed as their integer values.
std::ostream& operator<<(std::ostream& out, const Record& r) {
  return out << r.first << "." << static_cast<int>(r.firstAttribute) << " " << static_cast<int>(r.relation) << " "
             << r.second << "." << static_cast<int>(r.secondAttribute) << " + " << r.constant << " @" << r.priority;
}

class VisualFormat : public ::testing::Test {
 protected:
  std::shared_ptr<UIView> superview = UIView::create();
  std::shared_ptr<UIView> a = UIView::create();
  std::shared_ptr<UIView> b = UIView::create();
  std::shared_ptr<UIView> c = UIView::create();
  LayoutViews views{{"a", a}, {"b", b}, {"c", c}};
  // "half" shows that a metric may be fractional; "prio" is used as a priority rather than a
  // spacing.
  LayoutMetrics metrics{{"space", 15}, {"title_w", 222}, {"prio", 800}, {"half", 0.5}};

  void SetUp() override {
    for (const auto& view : {a, b, c}) superview->addSubview(view);
  }

  // Maps an item to its test name: "" for no item, "|" for the superview, "?" for a view not in
  // the table.
  std::string nameOf(const std::shared_ptr<LayoutItem>& item) const {
    if (!item) return "";
    if (item == superview) return "|";
    for (const auto& [name, view] : views) {
      if (view == item) return name;
    }
    return "?";
  }

  std::vector<Record> parse(const std::string& format, NSLayoutFormatOptions options = 0) const {
    std::vector<Record> records;
    for (const auto& constraint : NSLayoutConstraint::constraintsWithVisualFormat(format, options, metrics, views)) {
      // Every constraint the parser makes is checked to have a multiplier of 1.
      EXPECT_EQ(constraint->multiplier(), 1.0) << format;
      records.push_back({nameOf(constraint->firstItem()), constraint->firstAttribute(), constraint->relation(),
                         nameOf(constraint->secondItem()), constraint->secondAttribute(), constraint->constant(),
                         constraint->priority()});
    }
    return records;
  }
};

TEST_F(VisualFormat, EachConstructBecomesItsConstraintRecords) {
  constexpr auto none = A::NotAnAttribute;
  struct Case {
    std::string format;
    std::vector<Record> expected;
  };
  // Each case lists records in the order the parser emits them. In "[a(==60)][b(==space)]", for
  // example, both size constraints come before the spacing between a and b. "|-(-20)-" shows
  // negative spacing written in parentheses, and the last case shows that spaces anywhere are
  // ignored.
  const std::vector<Case> cases = {
      {"H:|[a]|", {{"a", A::Leading, R::Equal, "|", A::Leading, 0}, {"|", A::Trailing, R::Equal, "a", A::Trailing, 0}}},
      {"|-[a]-[b]-|",
       {{"a", A::Leading, R::Equal, "|", A::Leading, 20},
        {"b", A::Leading, R::Equal, "a", A::Trailing, 8},
        {"|", A::Trailing, R::Equal, "b", A::Trailing, 20}}},
      {"V:|-10-[a]-space-[b]", {{"a", A::Top, R::Equal, "|", A::Top, 10}, {"b", A::Top, R::Equal, "a", A::Bottom, 15}}},
      {"|-(-20)-[a]-(-4)-|",
       {{"a", A::Leading, R::Equal, "|", A::Leading, -20}, {"|", A::Trailing, R::Equal, "a", A::Trailing, -4}}},
      {"[a(==60)][b(==space)]",
       {{"a", A::Width, R::Equal, "", none, 60},
        {"b", A::Width, R::Equal, "", none, 15},
        {"b", A::Leading, R::Equal, "a", A::Trailing, 0}}},
      {"[a(<=title_w)]", {{"a", A::Width, R::LessThanOrEqual, "", none, 222}}},
      {"V:[a(==b)]", {{"a", A::Height, R::Equal, "b", A::Height, 0}}},
      {"[a(>=50,<=100)]",
       {{"a", A::Width, R::GreaterThanOrEqual, "", none, 50}, {"a", A::Width, R::LessThanOrEqual, "", none, 100}}},
      {"V:[a(==28@500)]", {{"a", A::Height, R::Equal, "", none, 28, 500}}},
      {"[a]-5@800-[b]", {{"b", A::Leading, R::Equal, "a", A::Trailing, 5, 800}}},
      {"[a]-(>=space@prio)-[b]", {{"b", A::Leading, R::GreaterThanOrEqual, "a", A::Trailing, 15, 800}}},
      {"V:[a]-half-[b]", {{"b", A::Top, R::Equal, "a", A::Bottom, 0.5}}},
      {" H: | - 10 - [ a ] ", {{"a", A::Leading, R::Equal, "|", A::Leading, 10}}},
  };
  for (const auto& test : cases) EXPECT_EQ(parse(test.format), test.expected) << test.format;
}

TEST_F(VisualFormat, AlignOptionsRelateEachViewToThePreviousOne) {
  const auto records = parse("V:|-10-[a]-5-[b]-5-[c]", NSLayoutFormatAlignAllLeading | NSLayoutFormatAlignAllTrailing);
  // The three spacing constraints come first and the four alignments last. The alignments are
  // grouped by attribute: all leadings, then all trailings, each view tied to the one before it.
  const std::vector<Record> alignments(records.end() - 4, records.end());

  EXPECT_EQ(alignments, (std::vector<Record>{{"b", A::Leading, R::Equal, "a", A::Leading, 0},
                                             {"c", A::Leading, R::Equal, "b", A::Leading, 0},
                                             {"b", A::Trailing, R::Equal, "a", A::Trailing, 0},
                                             {"c", A::Trailing, R::Equal, "b", A::Trailing, 0}}));
  // One spacing constraint plus one Top and one Bottom alignment for the single b-to-a pair gives
  // 3.
  EXPECT_EQ(parse("[a][b]", NSLayoutFormatAlignAllTop | NSLayoutFormatAlignAllBottom).size(), 3u);
  EXPECT_EQ(parse("[a][b]", NSLayoutFormatAlignAllCenterY).back(),
            (Record{"b", A::CenterY, R::Equal, "a", A::CenterY, 0}));
}

TEST_F(VisualFormat, MalformedFormatsThrowWithTheirText) {
  // The last two cases pair an align option with the layout axis itself, and the parser rejects
  // that. "@0" and "@1001" fall outside the allowed priority range.
  const std::vector<std::pair<std::string, NSLayoutFormatOptions>> cases = {
      {"", 0},
      {"H:", 0},
      {"|-", 0},
      {"[a", 0},
      {"[a]-", 0},
      {"[a]-10-", 0},
      {"[a]-10[b]", 0},
      {"[nobody]", 0},
      {"[a(==nometric)]", 0},
      {"[a]-nometric-[b]", 0},
      {"[a]-(==b)-[c]", 0},
      {"[a(==10@0)]", 0},
      {"[a(==10@1001)]", 0},
      {"[a(==1.2.3)]", 0},
      {"[a]|[b]", 0},
      {"X:[a]", 0},
      {"[a][b]", NSLayoutFormatAlignAllLeading},
      {"V:[a][b]", NSLayoutFormatAlignAllTop},
  };
  for (const auto& [format, options] : cases) {
    try {
      NSLayoutConstraint::constraintsWithVisualFormat(format, options, metrics, views);
      ADD_FAILURE() << "accepted: " << format;
    } catch (const std::invalid_argument& error) {
      // The message must contain the whole format in double quotes.
      EXPECT_NE(std::string(error.what()).find("\"" + format + "\""), std::string::npos) << error.what();
    }
  }
}

TEST_F(VisualFormat, AnEdgeNeedsASuperview) {
  auto loose = UIView::create();
  EXPECT_THROW(NSLayoutConstraint::constraintsWithVisualFormat("|[loose]", 0, {}, {{"loose", loose}}),
               std::invalid_argument);
  // A view without a superview can still take size constraints, since those need no edge.
  EXPECT_NO_THROW(NSLayoutConstraint::constraintsWithVisualFormat("[loose(==4)]", 0, {}, {{"loose", loose}}));
}

TEST(NSLayoutConstraintItems, ConstraintsDoNotKeepTheirViewsAlive) {
  auto view = UIView::create();
  std::weak_ptr<UIView> weak = view;
  // The second item is null, so the parser stores NotAnAttribute as its attribute even though
  // Width is passed, as the last check shows.
  auto constraint = NSLayoutConstraint::constraintWithItem(view, A::Width, R::Equal, nullptr, A::Width, 1, 10);
  // The view holds the constraint; the weak_ptr proves the reverse does not hold.
  view->addConstraint(constraint);

  view.reset();

  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(constraint->secondAttribute(), A::NotAnAttribute);
}

}  // namespace
