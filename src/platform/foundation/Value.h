#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// The dynamic value of arrays and dictionaries that come from JSON or property lists. Keys keep
// their document order, since the order of a dictionary can decide what the app picks.
using Value = nlohmann::ordered_json;

// The deepest nesting read from outside (backend replies, files on disk): copying, comparing,
// printing and mapping a Value recurse once per level, and a few thousand levels overflow the main
// thread's stack. An array or dictionary counts one level; the app's own data nests a handful deep.
constexpr int kMaxValueDepth = 256;

// Foundation's lenient conversions, as the app's code relies on them. None of them throws.

// A number is YES when not zero. A text is YES when, after leading white space, an optional sign
// and leading zeros, it starts with Y, y, T, t or a digit 1-9. Everything else is NO.
bool boolValue(const Value& value);

// A number truncated toward zero and clamped to the 64-bit range. A text is read as a leading
// decimal integer after white space and an optional sign (clamped on overflow); 0 when none.
int64_t integerValue(const Value& value);

// A number as double. A text is read as a leading decimal floating-point number; 0 when none.
double doubleValue(const Value& value);
float floatValue(const Value& value);

// The "%@" text of a value: a text as it is, numbers in their shortest decimal form, booleans as
// "1" and "0", null as the empty text, data as "<0a1b2c3d 4e5f>", arrays and dictionaries as
// compact JSON.
std::string describe(const Value& value);

// Not null and, for texts, arrays and dictionaries, not empty.
bool isPresent(const Value& value);

// Typed reads of a dictionary entry that throw std::runtime_error when the entry is missing or of
// another type; the start-up guard depends on the throw.
const std::string& requireString(const Value& dictionary, const std::string& key);
const Value& requireObject(const Value& dictionary, const std::string& key);
const Value& requireArray(const Value& dictionary, const std::string& key);

// The entry under a key of a dictionary, or null when the value is no dictionary or lacks the key.
const Value& valueForKey(const Value& dictionary, const std::string& key);
