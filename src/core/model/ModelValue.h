#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

// A property of no fixed type: it takes any JSON value as it is.
struct UntypedValue {
  Value value;
};

// The conversions between JSON values and record properties that the record mapper applies.
// assign() leaves the property as it is when the value cannot be converted to its type (JSON null,
// an array for a text, a text for a dictionary), so a missing or odd entry keeps the default.
// The forms that take an rvalue move what they keep out of it, so a reply's document is never
// copied on its way into the records. toValue() gives null for a property that is nil, which the
// mapper then leaves out.
class ModelValue {
 public:
  // The JSON text parsed; null when it does not parse or nests too deep (JsonText).
  static Value parseJson(const std::string& text);

  // Texts take texts as they are and numbers as their "%@" text.
  static void assign(std::optional<std::string>& property, const Value& value);
  // Number properties take numbers, booleans and numeric texts, by Foundation's conversions.
  static void assign(std::optional<int64_t>& property, const Value& value);
  static void assign(int64_t& property, const Value& value);
  static void assign(uint64_t& property, const Value& value);
  static void assign(float& property, const Value& value);
  static void assign(bool& property, const Value& value);
  // Dictionary properties take dictionaries only.
  static void assign(Value& property, const Value& value);
  static void assign(Value& property, Value&& value);
  static void assign(UntypedValue& property, const Value& value) { property.value = value; }
  static void assign(UntypedValue& property, Value&& value) { property.value = std::move(value); }
  // Record-list properties take an array: one record per dictionary in it, in order.
  template <class Record>
  static void assign(std::vector<std::shared_ptr<Record>>& property, const Value& value) {
    if (value.is_array()) property = Record::listWithArray(value);
  }
  template <class Record>
  static void assign(std::vector<std::shared_ptr<Record>>& property, Value&& value) {
    if (value.is_array()) property = Record::listWithArray(std::move(value));
  }

  static Value toValue(const std::optional<std::string>& property);
  static Value toValue(const std::optional<int64_t>& property);
  static Value toValue(int64_t property);
  static Value toValue(uint64_t property);
  static Value toValue(float property);
  static Value toValue(bool property);
  static Value toValue(const Value& property);
  static Value toValue(const UntypedValue& property) { return property.value; }
  template <class Record>
  static Value toValue(const std::vector<std::shared_ptr<Record>>& property) {
    Value list = Value::array();
    for (const auto& record : property) {
      if (record) list.push_back(record->toDictionary());
    }
    return list;
  }
};
