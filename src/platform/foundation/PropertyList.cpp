#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PropertyListDepth.h"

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

// libplist's getters assert, which aborts the app, when a text or a key holds a NUL, as a damaged
// file can have it (UTF-16 text in a binary list, a raw NUL in XML). Such a tree is refused before
// anything in it is read. The library has no reader that gives a key's length, but its XML writer
// copies texts and keys whole: a NUL in that output is the sign.
bool holdsANul(plist_t root) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xml, &length);
  if (!xml) return true;
  const bool found = std::memchr(xml, '\0', length) != nullptr;
  plist_to_xml_free(xml);
  return found;
}

std::optional<Value> toValue(plist_t node, int depth);

// `depth` counts the containers down to and including this one.
std::optional<Value> arrayValue(plist_t node, int depth) {
  Value array = Value::array();
  plist_array_iter iterator = nullptr;
  plist_array_new_iter(node, &iterator);
  const std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
  for (;;) {
    plist_t item = nullptr;
    plist_array_next_item(node, iterator, &item);
    if (!item) return array;
    auto value = toValue(item, depth);
    if (!value) return std::nullopt;
    array.push_back(std::move(*value));
  }
}

// Only after holdsANul() has passed the tree: reading a key asserts that it holds none.
std::optional<Value> dictionaryValue(plist_t node, int depth) {
  Value dictionary = Value::object();
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  const std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iterator, &key, &item);
    const std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
    if (!item) return dictionary;
    auto value = toValue(item, depth);
    if (!value) return std::nullopt;
    dictionary[key ? key : ""] = std::move(*value);
  }
}

// Nothing for a node of a kind the app never stores (a UID from an archive, say): writing the file
// back could not keep it, so the file counts as unreadable and is set aside whole. `depth` counts the
// containers around the node; parse() has refused deeper documents already, this guards the
// recursion here on its own.
std::optional<Value> toValue(plist_t node, int depth) {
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
    case PLIST_STRING: {
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return Value(text ? std::string(text, length) : std::string());
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const auto* bytes = reinterpret_cast<const uint8_t*>(plist_get_data_ptr(node, &length));
      return Value(Value::binary_t(bytes ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>()));
    }
    case PLIST_DATE: {
      int32_t seconds = 0, microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      return Value(dateText(seconds));
    }
    case PLIST_ARRAY: return depth < kMaxValueDepth ? arrayValue(node, depth + 1) : std::nullopt;
    case PLIST_DICT: return depth < kMaxValueDepth ? dictionaryValue(node, depth + 1) : std::nullopt;
    default: return std::nullopt;
  }
}

bool holdsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Nothing for what a property list cannot hold. libplist takes texts and keys up to their first NUL
// only, so one that holds a NUL would be stored cut short, and its reader refuses it: it is refused
// here instead.
plist_t toNode(const Value& value) {
  switch (value.type()) {
    case Value::value_t::boolean: return plist_new_bool(value.get<bool>() ? 1 : 0);
    case Value::value_t::number_integer: return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case Value::value_t::number_unsigned: return plist_new_uint(value.get<uint64_t>());
    case Value::value_t::number_float: return plist_new_real(value.get<double>());
    case Value::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      return holdsNul(text) ? nullptr : plist_new_string(text.c_str());
    }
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
        if (holdsNul(key)) return nullptr;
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
  // libplist recurses once per level while it parses, writes and frees a tree.
  if (!PropertyListDepth::isWithin(bytes, kMaxValueDepth)) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return std::nullopt;
  PlistPtr owner(root);
  if (holdsANul(root)) return std::nullopt;
  return toValue(root, 0);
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
  if (!text) {
    NSLog("cannot write %@: the value cannot be stored in a property list", path.string());
    return false;
  }
  return AtomicFile::write(path, *text);
}

bool PropertyList::canStore(const Value& value) {
  switch (value.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded: return false;
    case Value::value_t::string: return !holdsNul(value.get_ref<const std::string&>());
    case Value::value_t::array:
      for (const auto& item : value) {
        if (!canStore(item)) return false;
      }
      return true;
    case Value::value_t::object:
      for (const auto& [key, item] : value.items()) {
        if (holdsNul(key) || !canStore(item)) return false;
      }
      return true;
    default: return true;
  }
}
