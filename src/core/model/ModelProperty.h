#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/model/ModelValue.h"
#include "platform/foundation/Value.h"

// One property of a record as the mapper sees it: its name (the key of the record's dictionary),
// the JSON key it is read from, and the member that holds it. The member's type picks the
// conversion (ModelValue).
template <class Record>
class ModelProperty {
 public:
  // A property read from the JSON key of its own name.
  template <class Member>
  ModelProperty(const std::string& name, Member Record::*member) : ModelProperty(name, name, member) {}

  // A property read from a renamed JSON key.
  template <class Member>
  ModelProperty(std::string name, std::string key, Member Record::*member)
      : name_(std::move(name)),
        key_(std::move(key)),
        assign_([member](Record& record, const Value& value) { ModelValue::assign(record.*member, value); }),
        take_([member](Record& record, Value&& value) { ModelValue::assign(record.*member, std::move(value)); }),
        read_([member](const Record& record) { return ModelValue::toValue(record.*member); }) {}

  const std::string& name() const { return name_; }
  const std::string& key() const { return key_; }
  void assign(Record& record, const Value& value) const { assign_(record, value); }
  // Moves what the member keeps out of the value instead of copying it.
  void assign(Record& record, Value&& value) const { take_(record, std::move(value)); }
  Value read(const Record& record) const { return read_(record); }

 private:
  std::string name_;
  std::string key_;
  std::function<void(Record&, const Value&)> assign_;
  std::function<void(Record&, Value&&)> take_;
  std::function<Value(const Record&)> read_;
};
