#pragma once

#include <memory>

#include "platform/media/MediaURL.h"

class AVPlayerItem;

// What makes player items: the real engine in the app, a scriptable fake in tests. One is
// installed per process; until the app installs its own, a FakeMediaEngine stands in (items that
// stay unknown until driven). Main thread only.
class MediaEngine {
 public:
  virtual ~MediaEngine() = default;
  virtual std::shared_ptr<AVPlayerItem> makeItem(const MediaURL& url) = 0;

  static std::shared_ptr<MediaEngine> current();
  // Null puts the default fake back (tests, through the process reset).
  static void setCurrent(std::shared_ptr<MediaEngine> engine);
};
