#pragma once

#include <optional>
#include <string>
#include <vector>

// The buttons of an alert or action sheet and their indexes: the cancel button, when there is
// one, is index 0; the other buttons follow in the order given or added. Without a cancel button
// the others start at 0 and the cancel index is -1.
class AlertButtons {
 public:
  AlertButtons(std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);

  // The new button's index.
  long add(std::string title);
  long count() const { return static_cast<long>(titles_.size()); }
  long cancelIndex() const { return hasCancel_ ? 0 : -1; }
  // Empty for an index out of range.
  std::string titleAt(long index) const;
  // The first button with the title, or nothing.
  std::optional<long> indexOf(const std::string& title) const;
  const std::vector<std::string>& titles() const { return titles_; }

 private:
  std::vector<std::string> titles_;
  bool hasCancel_;
};
