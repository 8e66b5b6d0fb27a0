#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// What a store file holds at its top level. Other codes create nothing.
enum class PListType { Array = 1, Dictionary = 2 };

// The store files that start-up creates.
inline constexpr const char* kSearchHistoryPlist = "SearchHistory.plist";
inline constexpr const char* kHistoryPlist = "History.plist";
inline constexpr const char* kFavoritePlist = "Favorite.plist";
inline constexpr const char* kWifi3GConfigPlist = "Wifi3GConfig.plist";
inline constexpr const char* kDownloadWhilePlayPlist = "DownloadWhilePlay.plist";
inline constexpr const char* kDownloadnumsPlist = "Downloadnums.plist";

// The user's small data as property-list files in the documents folder: lists (newest first) and
// dictionaries. Every operation reads the whole file and, when it changes something, writes the
// whole file back atomically. Callers use it from the main thread; there is no lock.
//
// A list file that cannot be read as a list reads as nothing; before an add or a remove writes a
// new list over it, it is moved aside to "<file>.unreadable" and the move is logged, so nothing
// the user had is lost. Every change answers whether the file now holds it (true also when there was
// nothing to change); a failed write is logged and leaves the file as it was.
class PListHandle {
 public:
  // A list element and its index; true for a match. Searches stop at the first match.
  using Test = std::function<bool(const Value& element, size_t index)>;

  static std::filesystem::path plistPath(const std::string& file);
  static bool plistFileExist(const std::string& file);

  // When the file is missing: an empty array or dictionary.
  static bool createPListFile(const std::string& file, PListType type);
  // When the file is missing: an array holding data, or a dictionary copied from data. An existing
  // file is left alone, so a setting the user changed survives the next start-up.
  static bool createPListFileWithData(const std::string& file, PListType type, const Value& data);

  // The first element equal to value (as the phone compares objects: numbers by value, dictionaries
  // whatever their key order), or the first passing the test, is removed; value goes first. A
  // missing file is created.
  static bool addObjectToArray(const std::string& file, const Value& value);
  static bool addObjectToArray(const std::string& file, const Value& value, const Test& test);

  // The list, or its first `limit` elements when the limit is not negative and the list is at
  // least that long. An empty list for a missing file; nothing when the file is no list.
  static std::optional<Value> getAllValues(const std::string& file, int64_t limit);
  // The first element passing the test; nothing when none does or the file is missing.
  static std::optional<Value> getValueByBlock(const std::string& file, const Test& test);

  // Only when the file exists and the index is inside the list; false when the file cannot be read
  // as a list.
  static bool removeValueForIndex(const std::string& file, size_t index);
  // Removes the first element passing the test; a missing file is created empty.
  static bool removeValueWithBlock(const std::string& file, const Test& test);
  // Keeps the first `count` elements of an existing list; a shorter list is left alone.
  static bool truncateArray(const std::string& file, size_t count);
  // Empties an existing file; a missing one stays missing.
  static bool cleanPlist(const std::string& file, PListType type);

  // Dictionary files.
  static bool addObjectForKey(const std::string& file, const std::string& key, const Value& value);
  static std::optional<Value> getValueForKey(const std::string& file, const std::string& key);
  static bool removeValueForKey(const std::string& file, const std::string& key);

  // The six files of the app with their first contents, each only where missing: the search
  // history, watch history and favourites empty; the mobile-data and cache-while-playing settings
  // holding NO; the number of parallel caches holding -1 (no limit).
  // Temporary files that a save cut short by a kill left beside them go first.
  static void createStartupFiles();
};
