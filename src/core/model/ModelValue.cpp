/*
 * Converts single JSON entries into typed record members and back, for the assign and read
 * closures that ModelProperty builds. Each assign checks the kind of the entry first and returns
 * without touching the member when it does not fit, so the member's default survives. Numbers go
 * through integerValue, floatValue and boolValue, and texts through describe. toValue turns
 * members back into Values, giving null for a nil optional so that toDictionary leaves it out.
 */
#include "core/model/ModelValue.h"

#include "platform/foundation/JsonText.h"

namespace {

// Numbers, booleans and texts convert to a number; arrays, dictionaries and null do not.
bool isNumberSource(const Value& value) { return value.is_number() || value.is_boolean() || value.is_string(); }

}  // namespace

// When the text fails to parse, the result is a null Value, and initWithDic then answers nullptr
// for it.
Value ModelValue::parseJson(const std::string& text) { return JsonText::parse(text).value_or(Value()); }

// Booleans count as text sources as well, and become describe's text of them.
void ModelValue::assign(std::optional<std::string>& property, const Value& value) {
  if (value.is_string() || value.is_number() || value.is_boolean()) property = describe(value);
}

void ModelValue::assign(std::optional<int64_t>& property, const Value& value) {
  if (isNumberSource(value)) property = integerValue(value);
}

void ModelValue::assign(int64_t& property, const Value& value) {
  if (isNumberSource(value)) property = integerValue(value);
}

void ModelValue::assign(uint64_t& property, const Value& value) {
  // Unsigned JSON numbers are read directly, so a value above the int64 range keeps its exact
  // value instead of going through integerValue.
  if (value.is_number_unsigned()) {
    property = value.get<uint64_t>();
  } else if (isNumberSource(value)) {
    // A negative number wraps around, as an unsigned read of it did on the phone.
    property = static_cast<uint64_t>(integerValue(value));
  }
}

void ModelValue::assign(float& property, const Value& value) {
  if (isNumberSource(value)) property = floatValue(value);
}

void ModelValue::assign(bool& property, const Value& value) {
  if (isNumberSource(value)) property = boolValue(value);
}

// Anything other than a dictionary leaves the member as it was; the rvalue form below applies the
// same rule but moves the entry.
void ModelValue::assign(Value& property, const Value& value) {
  if (value.is_object()) property = value;
}

void ModelValue::assign(Value& property, Value&& value) {
  if (value.is_object()) property = std::move(value);
}

// Only the optional forms can yield null; plain scalars are always written out, zero and false
// included.
Value ModelValue::toValue(const std::optional<std::string>& property) { return property ? Value(*property) : Value(); }
Value ModelValue::toValue(const std::optional<int64_t>& property) { return property ? Value(*property) : Value(); }
Value ModelValue::toValue(int64_t property) { return property; }
Value ModelValue::toValue(uint64_t property) { return property; }
// Float members are written out as double numbers.
Value ModelValue::toValue(float property) { return static_cast<double>(property); }
Value ModelValue::toValue(bool property) { return property; }
Value ModelValue::toValue(const Value& property) { return property; }
