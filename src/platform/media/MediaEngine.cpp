/*
 * Keeps one engine per process and falls back to a fake one lazily.
 */
#include "platform/media/MediaEngine.h"

#include "platform/media/FakeMediaEngine.h"

namespace {
std::shared_ptr<MediaEngine>& installed() {
  static std::shared_ptr<MediaEngine> engine;
  return engine;
}
}  // namespace

std::shared_ptr<MediaEngine> MediaEngine::current() {
  auto& engine = installed();
  // A fake engine is made on first use, and again after setCurrent(nullptr).
  if (!engine) engine = std::make_shared<FakeMediaEngine>();
  return engine;
}

void MediaEngine::setCurrent(std::shared_ptr<MediaEngine> engine) { installed() = std::move(engine); }
