#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// Apple property lists as files. Texts, integers, reals, booleans, arrays, dictionaries (key order
// kept) and data (a binary Value) round-trip with their types; a date reads as its time text
// ("2016-05-01 08:30:00 +0000"), since the app stores none of its own.
class PropertyList {
 public:
  // The value of an XML or binary property-list file; nothing when it is missing or malformed, and
  // when it holds what could not be written back as it was: a node of another kind (a UID), a text or
  // key with a NUL inside; and when it nests deeper than kMaxValueDepth, which libplist could not
  // even parse without overflowing the stack.
  static std::optional<Value> read(const std::filesystem::path& path);
  static std::optional<Value> parse(const std::string& bytes);

  // Writes the value as an XML property list in one atomic step (AtomicFile), so a reader sees the
  // old file or the new one, never a part. Null cannot be stored in a property list, nor a text or
  // key with a NUL inside (it would come back cut short): false when the value holds one, or when
  // the write fails.
  [[nodiscard]] static bool write(const std::filesystem::path& path, const Value& value);
  // Whether write() can store the value: true when it holds no null and no text or key with a NUL
  // at any depth.
  static bool canStore(const Value& value);
  static std::optional<std::string> serialize(const Value& value);
};
