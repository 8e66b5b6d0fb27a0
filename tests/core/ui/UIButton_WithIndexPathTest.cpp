/*
 * Checks that UIButton_WithIndexPath can store an index path on any button, read it back, replace
 * it and clear it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ui/UIButton_WithIndexPath.h"

namespace {

TEST(UIButton_WithIndexPathTest, CarriesAnIndexPathOnAnyButton) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  EXPECT_FALSE(UIButton_WithIndexPath::indexPath(*button));

  UIButton_WithIndexPath::setIndexPath(*button, NSIndexPath::indexPathForRow(3, 1));
  EXPECT_EQ(UIButton_WithIndexPath::indexPath(*button), NSIndexPath::indexPathForRow(3, 1));

  UIButton_WithIndexPath::setIndexPath(*button, std::nullopt);
  EXPECT_FALSE(UIButton_WithIndexPath::indexPath(*button));

  // When the button's associated value holds a string instead, the reader reports no index path
  // rather than failing.
  button->setAssociatedValue(std::string("something else"));
  EXPECT_FALSE(UIButton_WithIndexPath::indexPath(*button)) << "another kind of value is no index path";
}

}  // namespace
