/*
 * Holds alert button titles in index order, with the cancel title first when given, so an index
 * maps directly onto the title vector.
 */
#include "platform/ui/AlertButtons.h"

#include <algorithm>

AlertButtons::AlertButtons(std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : hasCancel_(cancelButtonTitle.has_value()) {
  if (cancelButtonTitle) titles_.push_back(std::move(*cancelButtonTitle));
  for (auto& title : otherButtonTitles) titles_.push_back(std::move(title));
}

long AlertButtons::add(std::string title) {
  titles_.push_back(std::move(title));
  // The new title is always appended last, so its index is count() - 1 after the push.
  return count() - 1;
}

std::string AlertButtons::titleAt(long index) const {
  if (index < 0 || index >= count()) return {};
  return titles_[static_cast<size_t>(index)];
}

std::optional<long> AlertButtons::indexOf(const std::string& title) const {
  const auto found = std::find(titles_.begin(), titles_.end(), title);
  if (found == titles_.end()) return std::nullopt;
  return static_cast<long>(found - titles_.begin());
}
