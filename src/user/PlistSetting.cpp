/*
 * Reads and replaces the first element of a plist array through PListHandle. first returns nothing
 * unless the file holds a non-empty array.
 */
#include "user/PlistSetting.h"

#include "core/store/PListHandle.h"

std::optional<Value> PlistSetting::first(const std::string& file) {
  const auto values = PListHandle::getAllValues(file, -1);
  if (!values || !values->is_array() || values->empty()) return std::nullopt;
  return values->front();
}

bool PlistSetting::replaceFirst(const std::string& file, const Value& value) {
  return PListHandle::addObjectToArray(file, value, [](const Value&, size_t) { return true; });
}
