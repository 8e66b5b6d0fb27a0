/*
 * Keeps one process-wide home path behind a mutex, which defaults to a "home" folder under the
 * working directory. root() hands out a copy taken under the lock. The three folder getters
 * rebuild their paths from that copy on every call, so they follow any later setRoot.
 */
#include "platform/foundation/AppHome.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/foundation/NSLog.h"

namespace {

std::mutex& rootMutex() {
  static std::mutex mutex;
  return mutex;
}

std::filesystem::path& rootPath() {
  // Evaluated once, at the first call, so the default follows the working directory of that
  // moment.
  static std::filesystem::path path = std::filesystem::current_path() / "home";
  return path;
}

}  // namespace

std::filesystem::path AppHome::root() {
  std::lock_guard lock(rootMutex());
  return rootPath();
}

void AppHome::setRoot(const std::filesystem::path& root) {
  std::lock_guard lock(rootMutex());
  // Made absolute now, so a relative root stays fixed even if the working directory changes later.
  rootPath() = std::filesystem::absolute(root);
}

void AppHome::applyEnvironment() {
  const char* home = std::getenv("VIDEOAPP_HOME");
  // An empty value counts as unset and leaves the current root alone.
  if (home && *home) setRoot(home);
}

std::filesystem::path AppHome::documents() { return root() / "Documents"; }
std::filesystem::path AppHome::library() { return root() / "Library"; }
std::filesystem::path AppHome::caches() { return root() / "Caches"; }

bool AppHome::createFolders() {
  // Stops at the first folder that fails, so any folders made before it stay in place.
  for (const auto& folder : {documents(), library(), caches()}) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The directory check also fails the step when the path exists but is not a folder.
    if (error || !std::filesystem::is_directory(folder)) {
      NSLog("cannot create folder %@: %@", folder.string(), error.message());
      return false;
    }
  }
  return true;
}
