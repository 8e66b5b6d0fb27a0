#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/NSLayoutConstraint.h"

// Reads one visual format string into constraint records. Grammar (white space is ignored):
//   format     := ("H:" | "V:")? ("|" connection)? view (connection view)* (connection "|")?
//   view       := "[" name ("(" predicate ("," predicate)* ")")? "]"
//   connection := ""                       views touch (gap 0)
//               | "-"                      standard gap: 8 between views, 20 to the edge
//               | "-" simple "-"           one gap: number or metric, optional "@priority"
//               | "-(" predicate ("," predicate)* ")-"
//   predicate  := ("==" | "<=" | ">=")? (number | metric | view name) ("@" (number | metric))?
// A view name as a predicate's object is allowed in a view's size only.
class VisualFormatParser {
 public:
  VisualFormatParser(std::string format, NSLayoutFormatOptions options, const LayoutMetrics& metrics,
                     const LayoutViews& views);

  NSLayoutConstraints parse();

 private:
  struct Predicate {
    NSLayoutRelation relation = NSLayoutRelation::Equal;
    CGFloat constant = 0;
    std::shared_ptr<LayoutItem> view;
    UILayoutPriority priority = UILayoutPriorityRequired;
  };
  // Either the standard gap (no predicates) or the given ones; "touching" is one predicate of 0.
  struct Connection {
    bool standard = false;
    std::vector<Predicate> predicates;
  };
  struct Item {
    std::shared_ptr<LayoutItem> view;  // null for the superview's edge
    std::string name;
  };

  void parseOrientation();
  Item parseView();
  Connection parseConnection();
  std::vector<Predicate> parsePredicateList(bool allowViews);
  Predicate parsePredicate(bool allowViews);
  CGFloat parseConstantOrMetric();
  UILayoutPriority parsePriority();
  std::string parseName();
  std::optional<CGFloat> parseNumber();

  void addSizeConstraints(const Item& item, const std::vector<Predicate>& predicates);
  void addConnection(const Item& before, const Item& after, const Connection& connection);
  void addAlignment(const std::vector<Item>& items);
  std::shared_ptr<LayoutItem> superviewOf(const Item& item);

  void skipSpaces();
  bool atEnd();
  bool consume(char expected);
  bool consume(const char* expected);
  void expect(char expected);
  [[noreturn]] void fail(const std::string& what) const;

  std::string format_;
  NSLayoutFormatOptions options_;
  const LayoutMetrics& metrics_;
  const LayoutViews& views_;
  size_t position_ = 0;
  bool vertical_ = false;
  std::shared_ptr<LayoutItem> superview_;
  NSLayoutConstraints constraints_;
};
