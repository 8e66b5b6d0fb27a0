/*
 * Keeps the process's one engine in a function-local slot, read and replaced under a mutex.
 * current() hands out a copy, which keeps that engine alive after a later install.
 */
#include "platform/web/WebEngine.h"

#include <mutex>

namespace {

std::mutex& slotMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<WebEngine>& slot() {
  static std::shared_ptr<WebEngine> engine;
  return engine;
}

}  // namespace

std::shared_ptr<WebEngine> WebEngine::current() {
  std::lock_guard lock(slotMutex());
  return slot();
}

void WebEngine::install(std::shared_ptr<WebEngine> engine) {
  std::lock_guard lock(slotMutex());
  slot() = std::move(engine);
}
