/*
 * Tests NSUserDefaults, a key-value store kept as one property list file under
 * Library/Preferences, named after the bundle identifier. Values change in memory and reach the
 * file only when synchronize writes it. relaunched() drops the shared store, so the next
 * standardUserDefaults reads the file back. Registered defaults answer reads only while the app
 * has set no value, and they are never written. A file that cannot be read is kept beside the
 * store with .unreadable appended, and the store starts empty. Each test runs in its own TempHome.
 */
#include "platform/foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"
#include "support/BinaryPlist.h"
#include "support/LogCapture.h"
#include "support/NestedPlist.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

class NSUserDefaultsTest : public ::testing::Test {
 protected:
  // Clears any installed main bundle so the file name comes from the app's own identifier, and
  // drops a store left by an earlier test so this one opens inside this test's home.
  void SetUp() override {
    NSBundle::setMainBundle(nullptr);
    NSUserDefaults::resetStandardUserDefaults();
  }
  void TearDown() override { NSUserDefaults::resetStandardUserDefaults(); }

  static std::shared_ptr<NSUserDefaults> defaults() { return NSUserDefaults::standardUserDefaults(); }

  // What a new launch sees: the store read back from its file.
  static std::shared_ptr<NSUserDefaults> relaunched() {
    NSUserDefaults::resetStandardUserDefaults();
    return defaults();
  }

  TempHome home;
};

TEST_F(NSUserDefaultsTest, TheStoreIsOnePlistUnderLibraryPreferences) {
  EXPECT_EQ(defaults()->file(), AppHome::library() / "Preferences" / "org.videoapp.player.plist");
  // The shared store stays the same object until it is reset.
  EXPECT_EQ(defaults(), defaults());
}

TEST_F(NSUserDefaultsTest, KindsSurviveSynchronizeAndRelaunch) {
  const Value notice = Value::parse(R"({"noticeid":"7","message":"通知","bgcolor":"ffffff"})");
  defaults()->setInteger(0, "WebKitCacheModelPreferenceKey");
  defaults()->setBool(false, "WebKitDiskImageCacheEnabled");
  defaults()->setBool(true, "isFirstOpenMoviePlayerViewController");
  defaults()->setFloat(2.5f, "homeWebAdClickTime");
  defaults()->setDouble(1.0, "wholeReal");
  defaults()->setObject("720", "playDefinition");
  defaults()->setObject(notice, "noticeRead");
  defaults()->setObject(Value::array({1, "a"}), "list");
  ASSERT_TRUE(defaults()->synchronize());

  const auto store = relaunched();
  // Each kind keeps its type through the file. An integer stays an integer, a bool stays a
  // boolean, and a whole-valued double such as 1.0 stays a real rather than becoming 1.
  EXPECT_TRUE(store->objectForKey("WebKitCacheModelPreferenceKey").is_number_integer());
  EXPECT_TRUE(store->objectForKey("WebKitDiskImageCacheEnabled").is_boolean());
  EXPECT_TRUE(store->boolForKey("isFirstOpenMoviePlayerViewController"));
  EXPECT_TRUE(store->objectForKey("homeWebAdClickTime").is_number_float());
  EXPECT_EQ(store->floatForKey("homeWebAdClickTime"), 2.5f);
  EXPECT_TRUE(store->objectForKey("wholeReal").is_number_float());
  EXPECT_EQ(store->objectForKey("playDefinition"), "720");
  EXPECT_EQ(store->dictionaryForKey("noticeRead").dump(), notice.dump());
  EXPECT_EQ(store->objectForKey("list").dump(), R"([1,"a"])");
}

TEST_F(NSUserDefaultsTest, UnsavedValuesAreGoneAfterRelaunch) {
  defaults()->setObject("kept", "a");
  ASSERT_TRUE(defaults()->synchronize());
  defaults()->setObject("lost", "b");
  // Removal also happens only in memory, so after the relaunch a still reads kept.
  defaults()->removeObjectForKey("a");
  const auto store = relaunched();
  EXPECT_EQ(store->objectForKey("a"), "kept");
  EXPECT_TRUE(store->objectForKey("b").is_null());
}

TEST_F(NSUserDefaultsTest, SetFloatKeepsSinglePrecision) {
  defaults()->setFloat(1462091400.0f, "homeWebAdClickTime");
  // setFloat stores single precision. Floats near 1462091400 are 128 apart, so the nearest one is
  // 1462091392, and both the double and the integer reads return that.
  EXPECT_EQ(defaults()->doubleForKey("homeWebAdClickTime"), 1462091392.0);
  EXPECT_EQ(defaults()->integerForKey("homeWebAdClickTime"), 1462091392);

  defaults()->setFloat(0.1f, "tenth");
  ASSERT_TRUE(defaults()->synchronize());
  // After the trip through the file, the value still compares equal to 0.1f once read back as a
  // float.
  EXPECT_EQ(relaunched()->floatForKey("tenth"), 0.1f);
}

TEST_F(NSUserDefaultsTest, TypedReads) {
  defaults()->setDouble(1462091400.7, "real");
  defaults()->setObject(720, "number");
  defaults()->setObject(true, "flag");
  defaults()->setObject("12abc", "text");
  defaults()->setObject(Value::object({{"a", 1}}), "dictionary");

  // Integer reads truncate a real, take the leading digits of text (12abc gives 12), and give 0
  // for a missing key.
  EXPECT_EQ(defaults()->integerForKey("real"), 1462091400);
  EXPECT_EQ(defaults()->integerForKey("text"), 12);
  EXPECT_EQ(defaults()->integerForKey("missing"), 0);
  EXPECT_FALSE(defaults()->boolForKey("missing"));
  EXPECT_TRUE(defaults()->boolForKey("flag"));
  EXPECT_EQ(defaults()->stringForKey("text"), "12abc");
  EXPECT_EQ(defaults()->stringForKey("number"), "720");
  // stringForKey turns numbers and bools into text (true gives 1), but gives nullopt for a
  // dictionary or a missing key.
  EXPECT_EQ(defaults()->stringForKey("flag"), "1");
  EXPECT_EQ(defaults()->stringForKey("dictionary"), std::nullopt);
  EXPECT_EQ(defaults()->stringForKey("missing"), std::nullopt);
  EXPECT_TRUE(defaults()->dictionaryForKey("text").is_null());
  EXPECT_TRUE(defaults()->objectForKey("missing").is_null());
}

TEST_F(NSUserDefaultsTest, DictionaryForKeyIsACopy) {
  defaults()->setObject(Value::object({{"42", "1"}}), "videoHasRatingApp");
  Value copy = defaults()->dictionaryForKey("videoHasRatingApp");
  // Changing the returned Value leaves the stored dictionary with its single entry.
  copy["43"] = "1";
  EXPECT_EQ(defaults()->dictionaryForKey("videoHasRatingApp").size(), 1u);
}

TEST_F(NSUserDefaultsTest, AppValuesWinOverRegisteredDefaultsWhichAreNeverWritten) {
  defaults()->registerDefaults(Value::object({{"UserAgent", "registered agent"}, {"playDefinition", "720"}}));
  EXPECT_EQ(defaults()->objectForKey("UserAgent"), "registered agent");

  defaults()->setObject("app agent", "UserAgent");
  EXPECT_EQ(defaults()->objectForKey("UserAgent"), "app agent");
  defaults()->removeObjectForKey("UserAgent");
  EXPECT_EQ(defaults()->objectForKey("UserAgent"), "registered agent");

  ASSERT_TRUE(defaults()->synchronize());
  // The file holds an empty dictionary: registered values are not written, and the app value was
  // removed. A relaunch therefore has no playDefinition until it is registered again.
  EXPECT_EQ(PropertyList::read(defaults()->file()), Value::object());
  EXPECT_TRUE(relaunched()->objectForKey("playDefinition").is_null());
}

TEST_F(NSUserDefaultsTest, UnregisterRemovesOnlyTheRegisteredValue) {
  defaults()->registerDefaults(Value::object({{"UserAgent", "registered agent"}, {"other", 1}}));
  defaults()->setObject("app agent", "UserAgent");
  // Only the registered value goes. The app value keeps answering until it is removed, after which
  // the key reads null, while other registered keys stay.
  defaults()->unregisterDefault("UserAgent");
  EXPECT_EQ(defaults()->objectForKey("UserAgent"), "app agent");
  defaults()->removeObjectForKey("UserAgent");
  EXPECT_TRUE(defaults()->objectForKey("UserAgent").is_null());
  EXPECT_EQ(defaults()->objectForKey("other"), 1);
}

TEST_F(NSUserDefaultsTest, SettingNullRemovesAndANullInsideIsRefused) {
  defaults()->setObject("720", "playDefinition");
  // Setting a null Value removes the key, the same as removeObjectForKey.
  defaults()->setObject(Value(), "playDefinition");
  EXPECT_TRUE(defaults()->objectForKey("playDefinition").is_null());

  defaults()->setObject(Value::object({{"noticeid", "7"}}), "noticeRead");
  LogCapture log;
  // A dictionary with a null inside is refused. The old value stays, and the log names the key.
  defaults()->setObject(Value::object({{"noticeid", nullptr}}), "noticeRead");
  EXPECT_TRUE(log.contains("noticeRead"));
  EXPECT_EQ(defaults()->objectForKey("noticeRead"), Value::object({{"noticeid", "7"}}));
  // The refused value never reached the store, so the next write still succeeds.
  EXPECT_TRUE(defaults()->synchronize());
}

// {"UserAgent": "kept", key: value}; the key's text and the value are the damage.
std::string defaultsFileWith(std::u16string_view key, const std::function<BinaryPlist::Ref(BinaryPlist&)>& value) {
  // A readable UserAgent entry sits next to the damaged one. The test can then check that the
  // whole file is rejected, not just the bad entry.
  BinaryPlist plist;
  const auto agentKey = plist.text("UserAgent");
  const auto agent = plist.text("kept");
  const auto damagedKey = plist.text(key);
  return plist.bytes(plist.dictionary({{agentKey, agent}, {damagedKey, value(plist)}}));
}

TEST_F(NSUserDefaultsTest, AnUnreadableFileIsSetAsideNotOverwritten) {
  using namespace std::string_view_literals;
  // Each file fails to read for a different reason: text that is no property list, a uid value, a
  // key containing NUL, a text value containing NUL, or XML nested 100,000 levels deep.
  const std::string damaged[] = {
      "not a property list",
      defaultsFileWith(u"archived", [](BinaryPlist& plist) { return plist.uid(3); }),
      defaultsFileWith(u"nul\0key"sv, [](BinaryPlist& plist) { return plist.boolean(true); }),
      defaultsFileWith(u"nulText", [](BinaryPlist& plist) { return plist.text(u"a\0b"sv); }),
      NestedPlist::xml(100'000),
  };
  const fs::path file = defaults()->file();
  auto aside = file;
  aside += ".unreadable";
  fs::create_directories(file.parent_path());
  for (const auto& bytes : damaged) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    // Every round overwrites the main file. The comparison below expects that round's synchronize
    // to replace the earlier .unreadable copy with these bytes.
    std::ofstream(file, std::ios::binary) << bytes;

    LogCapture log;
    const auto store = relaunched();
    EXPECT_TRUE(log.contains("cannot be read"));
    // Nothing from a damaged file is kept, not even its readable UserAgent entry.
    EXPECT_TRUE(store->objectForKey("UserAgent").is_null());

    store->setBool(true, "BackgroundDownload");
    // The first synchronize after a failed read writes a new file and leaves the damaged bytes,
    // unchanged, in the .unreadable copy.
    ASSERT_TRUE(store->synchronize());
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), bytes);
    EXPECT_TRUE(relaunched()->boolForKey("BackgroundDownload"));

    // Later writes replace the new file as usual, so it holds both keys and nothing from the
    // damaged one.
    defaults()->setInteger(2, "later");
    ASSERT_TRUE(defaults()->synchronize());
    EXPECT_EQ(PropertyList::read(file), Value::parse(R"({"BackgroundDownload":true,"later":2})"));
  }
}

TEST_F(NSUserDefaultsTest, SynchronizeReportsAFailedWrite) {
  // A plain file stands where the Preferences folder must go, so the store file cannot be written.
  // synchronize returns false and logs the failure.
  std::ofstream(AppHome::library() / "Preferences") << "a file where the folder belongs";
  defaults()->setBool(true, "BackgroundDownload");
  LogCapture log;
  EXPECT_FALSE(defaults()->synchronize());
  EXPECT_TRUE(log.contains("cannot write the user defaults file"));
}

// A worker reads keys while the main thread sets them. The store must allow this without crashing,
// and the last write must still read back afterwards.
TEST_F(NSUserDefaultsTest, AWorkerReadsWhileTheMainThreadWrites) {
  constexpr int kCount = 2000;
  const auto store = defaults();
  std::thread reader([store] {
    for (int i = 0; i < kCount; ++i) (void)store->integerForKey("key" + std::to_string(i));
  });
  for (int i = 0; i < kCount; ++i) store->setInteger(i, "key" + std::to_string(i));
  reader.join();
  EXPECT_EQ(store->integerForKey("key1999"), 1999);
}

}  // namespace
