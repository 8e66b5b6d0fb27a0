#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

// The app bundle: the values of its Info.plist and the folder of its resources. Values are read
// one key at a time; the bundle hands out no whole dictionary, because an app may keep secrets
// among its own keys and a printed dictionary would show them. A bundle never changes once made,
// so any thread may read it. The typed lookups throw std::runtime_error when the entry is missing
// or of another type: a bundle without them is a broken install.
class NSBundle {
 public:
  // A bundle of the given Info.plist dictionary with its resources in the folder.
  NSBundle(Value infoDictionary, std::filesystem::path resourcePath);
  // The bundle whose Info.plist lies in the folder; throws when the file is missing or holds no dictionary.
  static std::shared_ptr<NSBundle> bundleAtPath(const std::filesystem::path& folder);

  // The process-wide bundle, read from the app's resources on first use (throws when they are unreadable).
  static std::shared_ptr<const NSBundle> mainBundle();
  // Installs another main bundle (tests, start-up overrides); null returns to the app's resources.
  static void setMainBundle(std::shared_ptr<const NSBundle> bundle);

  // A copy of this bundle with one Info.plist value replaced.
  std::shared_ptr<NSBundle> withInfoValue(const std::string& key, Value value) const;

  // The value under the key; null when the Info.plist has none.
  const Value& objectForInfoDictionaryKey(const std::string& key) const;
  const std::string& stringForInfoDictionaryKey(const std::string& key) const;
  const Value& dictionaryForInfoDictionaryKey(const std::string& key) const;

  std::string shortVersion() const;
  std::string displayName() const;
  std::string bundleIdentifier() const;
  const std::filesystem::path& resourcePath() const { return resourcePath_; }

 private:
  Value info_;
  std::filesystem::path resourcePath_;
};
