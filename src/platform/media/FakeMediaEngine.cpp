/*
 * Records every item the fake engine makes, in order, for tests to drive.
 */
#include "platform/media/FakeMediaEngine.h"

// The returned item is the same object kept in items_, so a test can later drive it through
// lastItem() or items().
std::shared_ptr<AVPlayerItem> FakeMediaEngine::makeItem(const MediaURL& url) {
  items_.push_back(std::make_shared<FakePlayerItem>(url));
  return items_.back();
}
