// A property-list file as the app finds it at start, XML or binary: the input is written as each of
// the user's list files and as the user defaults file of a fresh temporary app home, read as
// start-up and the screens read them, then changed once. Stored files can be damaged, and nothing
// in them may be lost: a file that reads keeps all it held through the change, and one that does
// not is set aside with its bytes before a new one takes its place.
#include <filesystem>
#include <optional>
#include <string>

#include "core/store/PListHandle.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

const char* const kListFiles[] = {kSearchHistoryPlist, kHistoryPlist,           kFavoritePlist,
                                  kWifi3GConfigPlist,  kDownloadWhilePlayPlist, kDownloadnumsPlist};
// What the change adds: a list element, and a user default under its own key.
const Value kAdded = "added by the change";
const std::string kAddedKey = "addedByTheChange";

fs::path defaultsFile() {
  return AppHome::library() / "Preferences" / (NSBundle::mainBundle()->bundleIdentifier() + ".plist");
}

std::string bytesAt(const fs::path& path) {
  std::string bytes;
  // A file that cannot be read compares as empty, as a missing one does.
  if (!AtomicFile::read(path, bytes)) bytes.clear();
  return bytes;
}

fs::path asidePath(const fs::path& path) { return path.string() + ".unreadable"; }

// The list as the store reads it, then after an element was added: the old list behind the new
// element (an equal one removed), or the new element alone with the file's bytes set aside.
void readAndChangeList(const std::string& file, const std::string& bytes, const std::optional<Value>& stored) {
  PListHandle::getAllValues(file, -1);
  PListHandle::getAllValues(file, 1);
  PListHandle::getValueByBlock(file, [](const Value&, size_t index) { return index == 1; });
  PListHandle::getValueForKey(file, kAddedKey);
  PListHandle::addObjectToArray(file, kAdded);

  Value expected = Value::array();
  if (stored && stored->is_array()) {
    expected = *stored;
    for (auto element = expected.begin(); element != expected.end(); ++element) {
      if (*element == kAdded) {
        expected.erase(element);
        break;
      }
    }
  } else {
    Fuzz::check(bytesAt(asidePath(PListHandle::plistPath(file))) == bytes,
                "an unreadable list file is set aside whole");
  }
  expected.insert(expected.begin(), kAdded);
  const auto after = PListHandle::getAllValues(file, -1);
  Fuzz::check(after && Fuzz::textOf(*after) == Fuzz::textOf(expected), "a changed list keeps every element");
}

// The defaults as a launch reads them, then after one value was set and written: every stored
// value is still there, or the file's bytes were set aside.
void readAndChangeDefaults(const std::string& bytes, const std::optional<Value>& stored) {
  NSUserDefaults::resetStandardUserDefaults();
  const auto defaults = NSUserDefaults::standardUserDefaults();
  defaults->stringForKey(kAddedKey);
  defaults->dictionaryForKey(kAddedKey);
  defaults->setObject(kAdded, kAddedKey);
  defaults->synchronize();

  NSUserDefaults::resetStandardUserDefaults();
  const auto relaunched = NSUserDefaults::standardUserDefaults();
  Fuzz::check(relaunched->objectForKey(kAddedKey) == kAdded, "a set default is written");
  if (stored && stored->is_object()) {
    for (const auto& [key, value] : stored->items()) {
      if (key == kAddedKey) continue;
      Fuzz::check(Fuzz::textOf(relaunched->objectForKey(key)) == Fuzz::textOf(value),
                  "a stored default survives a write");
    }
  } else {
    Fuzz::check(bytesAt(asidePath(defaultsFile())) == bytes, "an unreadable defaults file is set aside whole");
  }
  NSUserDefaults::resetStandardUserDefaults();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fuzz::QuietLog quiet;
  const TempHome home;
  const std::string bytes = Fuzz::bytesOf(data, size);
  // The input goes to every stored file; a write that fails in the scratch home is no finding.
  for (const char* file : kListFiles) static_cast<void>(AtomicFile::write(PListHandle::plistPath(file), bytes));
  fs::create_directories(defaultsFile().parent_path());
  static_cast<void>(AtomicFile::write(defaultsFile(), bytes));

  const auto stored = PropertyList::parse(bytes);
  PListHandle::createStartupFiles();
  for (const char* file : kListFiles) readAndChangeList(file, bytes, stored);
  readAndChangeDefaults(bytes, stored);
  return 0;
}
