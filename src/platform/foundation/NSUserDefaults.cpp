/*
 * Keeps the app's settings as one dictionary loaded from a property-list file, with registered
 * fallback values beside it that are never written out. Reads and writes go to memory under
 * mutex_, and only synchronize writes the file. Before writing, synchronize renames a file that
 * could not be read, so it is not overwritten. The standard store is built once per process from
 * the main bundle's identifier, until resetStandardUserDefaults drops it.
 */
#include "platform/foundation/NSUserDefaults.h"

#include <system_error>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PropertyList.h"

namespace {

std::mutex& standardMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<NSUserDefaults>& standardStore() {
  static std::shared_ptr<NSUserDefaults> store;
  return store;
}

}  // namespace

NSUserDefaults::NSUserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code error;
  // A missing file means the store starts empty and nothing is set aside.
  if (!std::filesystem::exists(file_, error)) return;
  const auto stored = PropertyList::read(file_);
  if (stored && stored->is_object()) {
    values_ = *stored;
    return;
  }
  // The values stay empty and the file stays in place until synchronize renames it.
  fileUnreadable_ = true;
  NSLog("user defaults file %@ cannot be read; it is set aside before the next write", file_.string());
}

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
  std::lock_guard lock(standardMutex());
  auto& store = standardStore();
  if (!store) {
    const auto name = NSBundle::mainBundle()->bundleIdentifier() + ".plist";
    // For the identifier "app.id" the file is Library/Preferences/app.id.plist; reading the
    // identifier throws when the bundle lacks it.
    store = std::make_shared<NSUserDefaults>(AppHome::library() / "Preferences" / name);
  }
  return store;
}

void NSUserDefaults::resetStandardUserDefaults() {
  std::lock_guard lock(standardMutex());
  // Stores already handed out stay usable. The next call builds a new store and reads the file
  // again, without any values that were never synchronized.
  standardStore().reset();
}

Value NSUserDefaults::lookUp(const std::string& key) const {
  if (const auto found = values_.find(key); found != values_.end()) return *found;
  // Stored values win over registered ones; every caller holds mutex_.
  return valueForKey(registered_, key);
}

Value NSUserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return lookUp(key);
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
  const Value value = objectForKey(key);
  // Numbers and booleans are turned into text through describe; arrays and dictionaries give
  // nothing.
  if (value.is_string() || value.is_number() || value.is_boolean()) return describe(value);
  return std::nullopt;
}

Value NSUserDefaults::dictionaryForKey(const std::string& key) const {
  Value value = objectForKey(key);
  return value.is_object() ? value : Value();
}

int64_t NSUserDefaults::integerForKey(const std::string& key) const { return integerValue(objectForKey(key)); }
float NSUserDefaults::floatForKey(const std::string& key) const { return floatValue(objectForKey(key)); }
double NSUserDefaults::doubleForKey(const std::string& key) const { return doubleValue(objectForKey(key)); }
bool NSUserDefaults::boolForKey(const std::string& key) const { return boolValue(objectForKey(key)); }

void NSUserDefaults::setObject(const Value& value, const std::string& key) {
  // Setting null is the same as removing the key, so a registered default shows through again.
  if (value.is_null()) {
    removeObjectForKey(key);
    return;
  }
  if (!PropertyList::canStore(value)) {
    NSLog("user defaults refuse a value with a null inside for key %@", key);
    return;
  }
  std::lock_guard lock(mutex_);
  values_[key] = value;
}

void NSUserDefaults::setInteger(int64_t value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setFloat(float value, const std::string& key) {
  // Widened to double before being stored.
  setObject(Value(static_cast<double>(value)), key);
}
void NSUserDefaults::setDouble(double value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setBool(bool value, const std::string& key) { setObject(Value(value), key); }

void NSUserDefaults::removeObjectForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  values_.erase(key);
}

void NSUserDefaults::registerDefaults(const Value& dictionary) {
  if (!dictionary.is_object()) return;
  std::lock_guard lock(mutex_);
  // A later registration replaces an earlier one key by key; keys it does not name stay
  // registered.
  for (const auto& [key, value] : dictionary.items()) registered_[key] = value;
}

void NSUserDefaults::unregisterDefault(const std::string& key) {
  std::lock_guard lock(mutex_);
  registered_.erase(key);
}

bool NSUserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  // A failed rename stops the write, so the unreadable file is never written over.
  if (fileUnreadable_ && !setAsideUnreadableFile()) return false;
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  if (!PropertyList::write(file_, values_)) {
    NSLog("cannot write the user defaults file %@", file_.string());
    return false;
  }
  return true;
}

bool NSUserDefaults::setAsideUnreadableFile() {
  auto aside = file_;
  // "Prefs.plist" is set aside as "Prefs.plist.unreadable".
  aside += ".unreadable";
  std::error_code error;
  std::filesystem::rename(file_, aside, error);
  // A failed rename still counts as done when the file no longer exists, since there is then
  // nothing to write over.
  if (error && std::filesystem::exists(file_)) {
    NSLog("cannot set the unreadable user defaults file %@ aside: %@", file_.string(), error.message());
    return false;
  }
  fileUnreadable_ = false;
  return true;
}
