#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutItem.h"

enum class NSLayoutAttribute {
  NotAnAttribute = 0,
  Left = 1,
  Right = 2,
  Top = 3,
  Bottom = 4,
  Leading = 5,
  Trailing = 6,
  Width = 7,
  Height = 8,
  CenterX = 9,
  CenterY = 10,
  Baseline = 11,
};

enum class NSLayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

using UILayoutPriority = float;
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;

// Bit flags; the align options are 1 << the attribute to align, as the originals are.
using NSLayoutFormatOptions = unsigned;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllLeft = 1u << 1;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllRight = 1u << 2;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllTop = 1u << 3;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllBottom = 1u << 4;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllLeading = 1u << 5;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllTrailing = 1u << 6;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllCenterX = 1u << 9;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllCenterY = 1u << 10;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllBaseline = 1u << 11;

using LayoutMetrics = std::map<std::string, CGFloat>;
using LayoutViews = std::map<std::string, std::shared_ptr<LayoutItem>>;

// One linear relation: item.attribute  relation  toItem.toAttribute * multiplier + constant.
// Without a second item it reads item.attribute relation constant. A constraint does not keep its
// items alive (a view holds constraints that name the view itself). The app keeps some
// constraints and changes their constant; the change counts at the next layout pass.
class NSLayoutConstraint {
 public:
  static std::shared_ptr<NSLayoutConstraint> constraintWithItem(const std::shared_ptr<LayoutItem>& item,
                                                                NSLayoutAttribute attribute, NSLayoutRelation relation,
                                                                const std::shared_ptr<LayoutItem>& toItem,
                                                                NSLayoutAttribute toAttribute, CGFloat multiplier,
                                                                CGFloat constant);
  // Parses a visual format string ("H:|-15-[a(==60)]-[b]-(>=20@750)-|") into its constraints.
  // A malformed format, an unknown view or metric name, or an align option along the format's own
  // axis is a programming error: std::invalid_argument saying what is wrong and where.
  static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsWithVisualFormat(
      const std::string& format, NSLayoutFormatOptions options, const LayoutMetrics& metrics,
      const LayoutViews& views);

  NSLayoutConstraint(const std::shared_ptr<LayoutItem>& item, NSLayoutAttribute attribute, NSLayoutRelation relation,
                     const std::shared_ptr<LayoutItem>& toItem, NSLayoutAttribute toAttribute, CGFloat multiplier,
                     CGFloat constant, UILayoutPriority priority = UILayoutPriorityRequired);

  std::shared_ptr<LayoutItem> firstItem() const { return firstItem_.lock(); }
  NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
  NSLayoutRelation relation() const { return relation_; }
  std::shared_ptr<LayoutItem> secondItem() const { return secondItem_.lock(); }
  NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
  CGFloat multiplier() const { return multiplier_; }
  CGFloat constant() const { return constant_; }
  void setConstant(CGFloat constant) { constant_ = constant; }
  UILayoutPriority priority() const { return priority_; }
  void setPriority(UILayoutPriority priority) { priority_ = priority; }

  bool involves(const LayoutItem* item) const;
  // The same relation between the same items with the same numbers (duplicates are harmless).
  bool isEquivalent(const NSLayoutConstraint& other) const;

 private:
  std::weak_ptr<LayoutItem> firstItem_;
  NSLayoutAttribute firstAttribute_;
  NSLayoutRelation relation_;
  std::weak_ptr<LayoutItem> secondItem_;
  NSLayoutAttribute secondAttribute_;
  CGFloat multiplier_;
  CGFloat constant_;
  UILayoutPriority priority_;
};

using NSLayoutConstraints = std::vector<std::shared_ptr<NSLayoutConstraint>>;
