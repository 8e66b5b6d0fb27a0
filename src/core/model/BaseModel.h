#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/model/ModelProperty.h"
#include "core/model/ModelValue.h"
#include "platform/foundation/Value.h"

// Base of the records built from backend JSON and from stored dictionaries. A record class
// derives from BaseModel<itself> and declares its properties once, in declaration order:
//
//   static const std::vector<ModelProperty<VideoPlay>>& properties();
//
// Each property is read from its JSON key (the renamed key where the record renames it), converted
// to the member's type; keys that name no property are ignored and missing ones keep the default.
template <class Record>
class BaseModel {
 public:
  // A record from a dictionary; nullptr for anything else (null, an array, a text). A dictionary
  // passed as an rvalue gives its entries up to the record instead of having them copied.
  static std::shared_ptr<Record> initWithDic(const Value& dictionary) { return fromDictionary(dictionary); }
  static std::shared_ptr<Record> initWithDic(Value&& dictionary) { return fromDictionary(std::move(dictionary)); }

  // A record from JSON text whose top level is an object; nullptr when it does not parse or holds
  // something else.
  static std::shared_ptr<Record> initWithJson(const std::string& json) {
    return initWithDic(ModelValue::parseJson(json));
  }
  static std::shared_ptr<Record> initWithJson(const char* json) { return initWithJson(std::string(json)); }
  // A dictionary is taken as it is; a text is read as JSON text.
  static std::shared_ptr<Record> initWithJson(const Value& json) {
    return json.is_string() ? initWithJson(json.get_ref<const std::string&>()) : initWithDic(json);
  }

  // One record per dictionary of the array, in order; other elements are skipped. An array passed
  // as an rvalue gives its dictionaries up to the records.
  static std::vector<std::shared_ptr<Record>> listWithArray(const Value& array) { return fromArray(array); }
  static std::vector<std::shared_ptr<Record>> listWithArray(Value&& array) { return fromArray(std::move(array)); }

  // The record as a dictionary keyed by property names (not the JSON keys); nil properties are
  // left out, scalars become numbers and booleans, record lists arrays of dictionaries.
  Value toDictionary() const {
    Value dictionary = Value::object();
    for (const auto& property : Record::properties()) {
      Value value = property.read(static_cast<const Record&>(*this));
      if (!value.is_null()) dictionary[property.name()] = std::move(value);
    }
    return dictionary;
  }

 protected:
  BaseModel() = default;
  ~BaseModel() = default;

 private:
  // Json is `const Value&` (entries are copied) or `Value` (entries are moved out; each JSON key is
  // read by one property only, so no property is handed an entry that another one took).
  template <class Json>
  static std::shared_ptr<Record> fromDictionary(Json&& dictionary) {
    if (!dictionary.is_object()) return nullptr;
    auto record = std::make_shared<Record>();
    for (const auto& property : Record::properties()) {
      const auto found = dictionary.find(property.key());
      if (found != dictionary.end()) property.assign(*record, forwardLike<Json>(*found));
    }
    return record;
  }

  template <class Json>
  static std::vector<std::shared_ptr<Record>> fromArray(Json&& array) {
    std::vector<std::shared_ptr<Record>> records;
    if (!array.is_array()) return records;
    for (auto& element : array) {
      if (auto record = initWithDic(forwardLike<Json>(element))) records.push_back(std::move(record));
    }
    return records;
  }

  // An entry of a Json handed on as the Json itself came: read from an lvalue, moved from an rvalue.
  template <class Json, class Entry>
  static decltype(auto) forwardLike(Entry& entry) {
    if constexpr (std::is_lvalue_reference_v<Json>) {
      return static_cast<const Value&>(entry);
    } else {
      return std::move(entry);
    }
  }
};
