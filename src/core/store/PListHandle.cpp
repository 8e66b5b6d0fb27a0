/*
 * Reads and rewrites small property-list files in the documents folder, a whole file at a time.
 * Each operation resolves the name with plistPath, reads the top-level container, checks its type,
 * changes it in memory and writes it back. Adds and removals by test start from containerToChange,
 * which gives an empty container for a missing file and, when a file cannot be read, moves it
 * aside first. Removals by index, count or key use existingContainer and leave missing or
 * unreadable files untouched. List searches share firstMatch, and the plain add compares with
 * isEqualObject.
 */
#include "core/store/PListHandle.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "core/store/UnreadableFile.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PropertyList.h"

namespace fs = std::filesystem;

namespace {

std::optional<Value> emptyContainer(PListType type) {
  switch (type) {
    // The switch covers both enumerators; any other number cast to PListType falls through to
    // nothing, so create and clean then fail.
    case PListType::Array: return Value::array();
    case PListType::Dictionary: return Value::object();
  }
  return std::nullopt;
}

bool hasType(const Value& value, PListType type) {
  // Any type other than Array is checked as a dictionary.
  return type == PListType::Array ? value.is_array() : value.is_object();
}

bool fileExists(const fs::path& path) {
  std::error_code ignored;
  // The error is discarded, so a file whose existence cannot be checked counts as missing.
  return fs::exists(path, ignored);
}

// Booleans are numbers 0 and 1 to the phone's object equality.
Value asNumber(const Value& value) { return value.is_boolean() ? Value(value.get<bool>() ? 1 : 0) : value; }

// The phone's object equality: numbers by value whatever their kind, dictionaries whatever their
// key order (a stored dictionary keeps the file's order, the caller's may differ).
bool isEqualObject(const Value& a, const Value& b) {
  const auto isNumber = [](const Value& value) { return value.is_number() || value.is_boolean(); };
  // So true and 1 compare equal.
  if (isNumber(a) && isNumber(b)) return asNumber(a) == asNumber(b);
  if (a.is_array() && b.is_array()) {
    // Arrays must have the same length, and then they are compared element by element,
    // recursively.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), isEqualObject);
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding every key of a in b with an equal value means both hold the same
    // keys.
    return a.size() == b.size() && std::all_of(a.items().begin(), a.items().end(), [&b](const auto& entry) {
             const auto other = b.find(entry.key());
             return other != b.end() && isEqualObject(entry.value(), *other);
           });
  }
  // Strings, null and mixed kinds fall to plain equality, so "1" never equals 1.
  return a == b;
}

// The file's container when the file holds one of that type.
std::optional<Value> readContainer(const fs::path& path, PListType type) {
  auto value = PropertyList::read(path);
  // A read failure and a container of the wrong type both give nothing.
  if (!value || !hasType(*value, type)) return std::nullopt;
  return value;
}

bool moveAside(const fs::path& path) {
  std::error_code error;
  const auto aside = UnreadableFile::moveAside(path, error);
  // When the move fails, the file stays as it was and the change is refused.
  if (!aside) {
    NSLog("%@ cannot be read and cannot be moved aside (%@); left unchanged", path.string(), error.message());
    return false;
  }
  NSLog("%@ cannot be read; moved aside to %@", path.string(), aside->string());
  return true;
}

// What an add or a remove starts from: the file's container, or an empty one when the file is
// missing or unreadable (then moved aside first). Nothing when an unreadable file cannot be moved.
std::optional<Value> containerToChange(const fs::path& path, PListType type) {
  // A missing file needs no move; only a present file that fails to read is moved aside.
  if (!fileExists(path)) return emptyContainer(type);
  if (auto container = readContainer(path, type)) return container;
  if (!moveAside(path)) return std::nullopt;
  return emptyContainer(type);
}

// What a change by index or key starts from: the file's container; nothing when the file is missing
// (`missing` then says so, and there is nothing to change) or cannot be read.
std::optional<Value> existingContainer(const fs::path& path, PListType type, bool& missing) {
  // Telling missing apart from unreadable lets callers answer true when there is nothing to change
  // and false when the file cannot be read.
  missing = !fileExists(path);
  if (missing) return std::nullopt;
  return readContainer(path, type);
}

std::optional<size_t> firstMatch(const Value& list, const PListHandle::Test& test) {
  for (size_t index = 0; index < list.size(); ++index) {
    // The test also gets the index, so a caller can match by position.
    if (test(list[index], index)) return index;
  }
  return std::nullopt;
}

}  // namespace

fs::path PListHandle::plistPath(const std::string& file) { return AppHome::documents() / file; }

bool PListHandle::plistFileExist(const std::string& file) { return fileExists(plistPath(file)); }

bool PListHandle::createPListFile(const std::string& file, PListType type) {
  const auto path = plistPath(file);
  // An existing file counts as success whatever it holds.
  if (fileExists(path)) return true;
  const auto empty = emptyContainer(type);
  return empty && PropertyList::write(path, *empty);
}

bool PListHandle::createPListFileWithData(const std::string& file, PListType type, const Value& data) {
  const auto path = plistPath(file);
  if (fileExists(path)) return true;
  switch (type) {
    case PListType::Array: {
      Value list = Value::array();
      // The data becomes the only element, so false gives [false].
      list.push_back(data);
      return PropertyList::write(path, list);
    }
    case PListType::Dictionary:
      if (!data.is_object()) {
        NSLog("cannot create %@ as a dictionary from a value that is none", file);
        return false;
      }
      return PropertyList::write(path, data);
  }
  // Reached only for a number outside the enumerators.
  return false;
}

bool PListHandle::addObjectToArray(const std::string& file, const Value& value) {
  return addObjectToArray(file, value,
                          [&value](const Value& element, size_t) { return isEqualObject(element, value); });
}

bool PListHandle::addObjectToArray(const std::string& file, const Value& value, const Test& test) {
  const auto path = plistPath(file);
  auto list = containerToChange(path, PListType::Array);
  if (!list) return false;
  // Only the first match goes: adding B to [A,B,C] gives [B,A,C], and adding D gives [D,A,B,C].
  if (const auto index = firstMatch(*list, test)) list->erase(*index);
  // Inserting at the front keeps the list newest first.
  list->insert(list->begin(), value);
  return PropertyList::write(path, *list);
}

std::optional<Value> PListHandle::getAllValues(const std::string& file, int64_t limit) {
  const auto path = plistPath(file);
  if (!fileExists(path)) return Value::array();
  auto list = readContainer(path, PListType::Array);
  // With [A,B,C], a limit of 2 gives [A,B], 0 gives [], 5 gives the whole list because it is
  // shorter, and -1 gives the whole list.
  if (list && limit >= 0 && list->size() >= static_cast<uint64_t>(limit)) {
    list->erase(list->begin() + limit, list->end());
  }
  return list;
}

std::optional<Value> PListHandle::getValueByBlock(const std::string& file, const Test& test) {
  // A missing file fails to read, so it gives nothing.
  const auto list = readContainer(plistPath(file), PListType::Array);
  if (!list) return std::nullopt;
  const auto index = firstMatch(*list, test);
  if (!index) return std::nullopt;
  return (*list)[*index];
}

bool PListHandle::removeValueForIndex(const std::string& file, size_t index) {
  const auto path = plistPath(file);
  bool missing = false;
  auto list = existingContainer(path, PListType::Array, missing);
  // A missing file answers true and an unreadable one false; neither is created or moved.
  if (!list) return missing;
  // An index past the end is nothing to change, so it answers true without writing.
  if (index >= list->size()) return true;
  list->erase(index);
  return PropertyList::write(path, *list);
}

bool PListHandle::removeValueWithBlock(const std::string& file, const Test& test) {
  const auto path = plistPath(file);
  // Unlike removeValueForIndex, a missing file is written as an empty list here, and an unreadable
  // one is moved aside.
  auto list = containerToChange(path, PListType::Array);
  if (!list) return false;
  if (const auto index = firstMatch(*list, test)) list->erase(*index);
  // The file is written even when nothing matched.
  return PropertyList::write(path, *list);
}

bool PListHandle::truncateArray(const std::string& file, size_t count) {
  const auto path = plistPath(file);
  bool missing = false;
  auto list = existingContainer(path, PListType::Array, missing);
  if (!list) return missing;
  // A count of 3 on five elements keeps the first three; a count of 5 on three elements answers
  // true without writing.
  if (list->size() <= count) return true;
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(count), list->end());
  return PropertyList::write(path, *list);
}

bool PListHandle::cleanPlist(const std::string& file, PListType type) {
  const auto path = plistPath(file);
  // A missing file answers true and is not created.
  if (!fileExists(path)) return true;
  const auto empty = emptyContainer(type);
  return empty && PropertyList::write(path, *empty);
}

bool PListHandle::addObjectForKey(const std::string& file, const std::string& key, const Value& value) {
  const auto path = plistPath(file);
  auto dictionary = containerToChange(path, PListType::Dictionary);
  if (!dictionary) return false;
  (*dictionary)[key] = value;
  return PropertyList::write(path, *dictionary);
}

std::optional<Value> PListHandle::getValueForKey(const std::string& file, const std::string& key) {
  // A missing file or one that is no dictionary reads the same as an absent key.
  const auto dictionary = readContainer(plistPath(file), PListType::Dictionary);
  if (!dictionary) return std::nullopt;
  const auto entry = dictionary->find(key);
  if (entry == dictionary->end()) return std::nullopt;
  return *entry;
}

bool PListHandle::removeValueForKey(const std::string& file, const std::string& key) {
  const auto path = plistPath(file);
  bool missing = false;
  auto dictionary = existingContainer(path, PListType::Dictionary, missing);
  if (!dictionary) return missing;
  // An absent key answers true without writing.
  if (dictionary->erase(key) == 0) return true;
  return PropertyList::write(path, *dictionary);
}

void PListHandle::createStartupFiles() {
  // Nothing else writes the files yet: what a save left beside them was cut short by a kill.
  for (const char* file : {kSearchHistoryPlist, kHistoryPlist, kFavoritePlist, kWifi3GConfigPlist,
                           kDownloadWhilePlayPlist, kDownloadnumsPlist}) {
    // Leftovers go before anything below reads or writes these files.
    AtomicFile::removeLeftoversOf(plistPath(file));
  }
  for (const char* file : {kSearchHistoryPlist, kHistoryPlist, kFavoritePlist}) {
    // Results are ignored; a file that fails to be created stays missing and is tried again at the
    // next start-up.
    createPListFile(file, PListType::Array);
  }
  // false becomes a boolean Value, so the file holds [false].
  createPListFileWithData(kWifi3GConfigPlist, PListType::Array, false);
  createPListFileWithData(kDownloadWhilePlayPlist, PListType::Array, false);
  // The file holds [-1].
  createPListFileWithData(kDownloadnumsPlist, PListType::Array, -1);
}
