#pragma once

#include <string>

// Hears the detail button of a local library row.
class LocalCellDelegate {
 public:
  virtual ~LocalCellDelegate() = default;
  // The title id of the row's video.
  virtual void didInfoButtonClick(const std::string& videoid) = 0;
};
