#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// The user's defaults: values by key, kept in one property list and written on synchronize().
// A lookup finds the value the app set, else the registered default, else nothing. Registered
// defaults live in memory only. The kind of a value (integer, real, boolean, text, dictionary,
// array, data) is kept through the file. Safe to use from any thread.
class NSUserDefaults {
 public:
  // A store over the given file, holding what the file holds.
  explicit NSUserDefaults(std::filesystem::path file);

  // The process-wide store, over Library/Preferences/<bundle identifier>.plist of the app home.
  static std::shared_ptr<NSUserDefaults> standardUserDefaults();
  // Forgets the process-wide store with its registered defaults and unsaved values: the next
  // standardUserDefaults() reads the file of the current app home again, as a new launch does.
  static void resetStandardUserDefaults();

  // Null when there is nothing under the key.
  Value objectForKey(const std::string& key) const;
  // A text as it is, a number or boolean as its "%@" text; nothing for other kinds.
  std::optional<std::string> stringForKey(const std::string& key) const;
  // A copy of the dictionary under the key; null when there is none.
  Value dictionaryForKey(const std::string& key) const;
  // Lenient conversions of the value (a real is truncated); 0 or NO when there is nothing.
  int64_t integerForKey(const std::string& key) const;
  float floatForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;

  // Null removes the key. A value that a property list cannot hold (a null inside) is refused with a
  // log line, so that it cannot keep every other value from being written.
  void setObject(const Value& value, const std::string& key);
  void setInteger(int64_t value, const std::string& key);
  // Kept as single precision, as the phone stores a float: present-day epoch seconds round to 128 s.
  void setFloat(float value, const std::string& key);
  void setDouble(double value, const std::string& key);
  void setBool(bool value, const std::string& key);
  void removeObjectForKey(const std::string& key);

  // Adds the entries of a dictionary to the registered defaults.
  void registerDefaults(const Value& dictionary);
  // Removes one registered default; a value the app set under the key stays.
  void unregisterDefault(const std::string& key);

  // Writes the app's values (not the registered defaults) to the file, atomically. A file that
  // could not be read when the store was made is first moved aside to "<name>.unreadable".
  bool synchronize();

  const std::filesystem::path& file() const { return file_; }

 private:
  Value lookUp(const std::string& key) const;
  bool setAsideUnreadableFile();

  mutable std::mutex mutex_;
  const std::filesystem::path file_;
  Value values_ = Value::object();
  Value registered_ = Value::object();
  bool fileUnreadable_ = false;
};
