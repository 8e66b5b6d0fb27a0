#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// A setting kept as the first element of a plist array in the documents folder. Only the first
// element is read or replaced; the ones after it stay as they are.
namespace PlistSetting {

// The first element; nothing for an empty array or a file that is missing or no list.
std::optional<Value> first(const std::string& file);
// Replaces the first element and writes the whole array back: an empty array gets the value as
// its only element, a missing file is created. False when the file cannot take it.
[[nodiscard]] bool replaceFirst(const std::string& file, const Value& value);

}  // namespace PlistSetting
