/*
 * Keeps the index path as the button's single associated value inside a std::any. Reading checks
 * the stored type, so a value of any other type reads as nothing.
 */
#include "core/ui/UIButton_WithIndexPath.h"

#include <any>

std::optional<NSIndexPath> UIButton_WithIndexPath::indexPath(const UIButton& button) {
  const auto* indexPath = std::any_cast<NSIndexPath>(&button.associatedValue());
  if (!indexPath) return std::nullopt;
  return *indexPath;
}

void UIButton_WithIndexPath::setIndexPath(UIButton& button, std::optional<NSIndexPath> indexPath) {
  button.setAssociatedValue(indexPath ? std::any(*indexPath) : std::any());
}
