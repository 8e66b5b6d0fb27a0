#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/foundation/AtomicFile.h"

namespace {

struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr int64_t kSecondsFrom1970To2001 = 978307200;

std::string dateText(int32_t secondsSince2001) {
  const std::time_t seconds = static_cast<std::time_t>(secondsSince2001 + kSecondsFrom1970To2001);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &utc);
  return buffer;
}

Value toValue(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return Value(flag != 0);
    }
    case PLIST_UINT: {
      // This libplist keeps every integer as 64 bits and writes them as signed.
      uint64_t number = 0;
      plist_get_uint_val(node, &number);
      return Value(static_cast<int64_t>(number));
    }
    case PLIST_REAL: {
      double number = 0;
      plist_get_real_val(node, &number);
      return Value(number);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      Value value(text ? text : "");
      std::free(text);
      return value;
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      Value::binary_t data(std::vector<uint8_t>(bytes, bytes + length));
      std::free(bytes);
      return Value(data);
    }
    case PLIST_DATE: {
      int32_t seconds = 0, microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      return Value(dateText(seconds));
    }
    case PLIST_ARRAY: {
      Value array = Value::array();
      const uint32_t size = plist_array_get_size(node);
      for (uint32_t i = 0; i < size; ++i) array.push_back(toValue(plist_array_get_item(node, i)));
      return array;
    }
    case PLIST_DICT: {
      Value dictionary = Value::object();
      plist_dict_iter iterator = nullptr;
      plist_dict_new_iter(node, &iterator);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        if (!item) break;
        dictionary[key ? key : ""] = toValue(item);
        std::free(key);
      }
      std::free(iterator);
      return dictionary;
    }
    default: return Value();
  }
}

plist_t toNode(const Value& value) {
  switch (value.type()) {
    case Value::value_t::boolean: return plist_new_bool(value.get<bool>() ? 1 : 0);
    case Value::value_t::number_integer: return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case Value::value_t::number_unsigned: return plist_new_uint(value.get<uint64_t>());
    case Value::value_t::number_float: return plist_new_real(value.get<double>());
    case Value::value_t::string: return plist_new_string(value.get_ref<const std::string&>().c_str());
    case Value::value_t::binary: {
      const auto& data = value.get_binary();
      return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
    }
    case Value::value_t::array: {
      PlistPtr array(plist_new_array());
      for (const auto& item : value) {
        plist_t child = toNode(item);
        if (!child) return nullptr;
        plist_array_append_item(array.get(), child);
      }
      return array.release();
    }
    case Value::value_t::object: {
      PlistPtr dictionary(plist_new_dict());
      for (const auto& [key, item] : value.items()) {
        plist_t child = toNode(item);
        if (!child) return nullptr;
        plist_dict_set_item(dictionary.get(), key.c_str(), child);
      }
      return dictionary.release();
    }
    default: return nullptr;
  }
}

}  // namespace

std::optional<Value> PropertyList::parse(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return std::nullopt;
  PlistPtr owner(root);
  return toValue(root);
}

std::optional<Value> PropertyList::read(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::string bytes;
  if (!AtomicFile::read(path, bytes)) return std::nullopt;
  return parse(bytes);
}

std::optional<std::string> PropertyList::serialize(const Value& value) {
  PlistPtr root(toNode(value));
  if (!root) return std::nullopt;
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  if (!xml) return std::nullopt;
  std::string text(xml, length);
  plist_to_xml_free(xml);
  return text;
}

bool PropertyList::write(const std::filesystem::path& path, const Value& value) {
  const auto text = serialize(value);
  return text && AtomicFile::write(path, *text);
}

bool PropertyList::canStore(const Value& value) {
  switch (value.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded: return false;
    case Value::value_t::array:
    case Value::value_t::object:
      for (const auto& item : value) {
        if (!canStore(item)) return false;
      }
      return true;
    default: return true;
  }
}
