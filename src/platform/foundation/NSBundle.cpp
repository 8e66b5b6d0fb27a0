/*
 * Holds one process-wide bundle behind a mutex. mainBundle builds it from the resources folder on
 * first call, setMainBundle swaps it, and withInfoValue makes changed copies instead of altering a
 * bundle in place. The named lookups read single keys from the Info.plist dictionary.
 */
#include "platform/foundation/NSBundle.h"

#include <mutex>
#include <stdexcept>

#include "platform/foundation/PropertyList.h"

namespace {

std::mutex& mainBundleMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const NSBundle>& installedMainBundle() {
  static std::shared_ptr<const NSBundle> bundle;
  return bundle;
}

}  // namespace

NSBundle::NSBundle(Value infoDictionary, std::filesystem::path resourcePath)
    : info_(std::move(infoDictionary)), resourcePath_(std::move(resourcePath)) {}

std::shared_ptr<NSBundle> NSBundle::bundleAtPath(const std::filesystem::path& folder) {
  const auto file = folder / "Info.plist";
  auto info = PropertyList::read(file);
  // A file that parses to an array or a string is refused just like one that cannot be read.
  if (!info || !info->is_object()) throw std::runtime_error("cannot read the bundle file " + file.string());
  return std::make_shared<NSBundle>(std::move(*info), folder);
}

std::shared_ptr<const NSBundle> NSBundle::mainBundle() {
  std::lock_guard lock(mainBundleMutex());
  auto& bundle = installedMainBundle();
  // This also runs after setMainBundle(nullptr), so clearing the bundle makes the next call read
  // the resources folder again; when bundleAtPath throws, the slot stays empty.
  if (!bundle) bundle = bundleAtPath(VIDEOAPP_RESOURCES_DIR);
  return bundle;
}

void NSBundle::setMainBundle(std::shared_ptr<const NSBundle> bundle) {
  std::lock_guard lock(mainBundleMutex());
  installedMainBundle() = std::move(bundle);
}

std::shared_ptr<NSBundle> NSBundle::withInfoValue(const std::string& key, Value value) const {
  // A non-dictionary info is replaced by an empty dictionary, so the copy holds only the new key.
  Value info = info_.is_object() ? info_ : Value::object();
  info[key] = std::move(value);
  return std::make_shared<NSBundle>(std::move(info), resourcePath_);
}

const Value& NSBundle::objectForInfoDictionaryKey(const std::string& key) const { return valueForKey(info_, key); }

const std::string& NSBundle::stringForInfoDictionaryKey(const std::string& key) const {
  return requireString(info_, key);
}

const Value& NSBundle::dictionaryForInfoDictionaryKey(const std::string& key) const {
  return requireObject(info_, key);
}

std::string NSBundle::shortVersion() const { return stringForInfoDictionaryKey("CFBundleShortVersionString"); }
std::string NSBundle::displayName() const { return stringForInfoDictionaryKey("CFBundleDisplayName"); }
std::string NSBundle::bundleIdentifier() const { return stringForInfoDictionaryKey("CFBundleIdentifier"); }
