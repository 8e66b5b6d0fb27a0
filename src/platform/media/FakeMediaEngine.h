#pragma once

#include <memory>
#include <vector>

#include "platform/media/FakePlayerItem.h"
#include "platform/media/MediaEngine.h"

// The scriptable engine of unit tests: every item it made, in order, for the test to drive.
class FakeMediaEngine : public MediaEngine {
 public:
  std::shared_ptr<AVPlayerItem> makeItem(const MediaURL& url) override;

  const std::vector<std::shared_ptr<FakePlayerItem>>& items() const { return items_; }
  std::shared_ptr<FakePlayerItem> lastItem() const { return items_.empty() ? nullptr : items_.back(); }

 private:
  std::vector<std::shared_ptr<FakePlayerItem>> items_;
};
