/*
 * Tests PListHandle, which keeps lists and dictionaries as property-list files in the documents
 * folder of a TempHome. The fixture writes and reads those files directly, through PropertyList or
 * as raw bytes, so each test sets up a file, calls one PListHandle operation by file name, and
 * compares what is on disk. Covered are the order after an add, read limits, removal, creation,
 * files holding no list that are moved aside before a change, failed writes on a full disk,
 * startup files and texts with a NUL.
 */
#include "core/store/PListHandle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "support/BinaryPlist.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace {

constexpr const char* kList = "List.plist";
constexpr const char* kGarbage = "this is no property list";

Value json(const char* text) { return Value::parse(text); }

// A test matching every element; with addObjectToArray it replaces the first element, so a
// one-value list holds only the newest value.
bool anyElement(const Value&, size_t) { return true; }

class PListHandleTest : public ::testing::Test {
 protected:
  void store(const std::string& file, const Value& value) {
    // Writing through PropertyList gives a well-formed file for PListHandle to start from.
    ASSERT_TRUE(PropertyList::write(home_.documents() / file, value));
  }
  void storeBytes(const std::string& file, const std::string& bytes) {
    // Raw bytes let a test store a file that is no property list.
    std::ofstream(home_.documents() / file, std::ios::binary) << bytes;
  }
  // nullopt when the file is missing or cannot be read as a property list.
  std::optional<Value> stored(const std::string& file) { return PropertyList::read(home_.documents() / file); }
  std::string storedBytes(const std::string& file) {
    std::ifstream in(home_.documents() / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& file) { return std::filesystem::exists(home_.documents() / file); }

  TempHome home_;
};

TEST_F(PListHandleTest, AddPutsTheValueFirstAndDropsTheFirstEqualElement) {
  struct Case {
    const char* before;
    Value value;
    const char* after;
  };
  // The value goes first and only the first equal element is dropped; an equal element further on
  // stays.
  const std::vector<Case> cases = {
      {R"(["x", "abc", "y"])", "abc", R"(["abc", "x", "y"])"},
      {R"(["x"])", "abc", R"(["abc", "x"])"},
      {R"([])", "abc", R"(["abc"])"},
      {R"(["abc", "x", "abc"])", "abc", R"(["abc", "x", "abc"])"},
      // Numbers are equal by value, booleans being 0 and 1; a text is never a number.
      {R"(["1", 1, 2])", 1.0, R"([1.0, "1", 2])"},
      {R"([true, 5])", 1, R"([1, 5])"},
      // A stored dictionary is the same object whatever the order of its keys.
      {R"([{"b": 2, "a": 1}, "x"])", json(R"({"a": 1, "b": 2})"), R"([{"a": 1, "b": 2}, "x"])"},
      {R"([{"a": 1}, [1, 2]])", json("[1, 2]"), R"([[1, 2], {"a": 1}])"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.before);
    // Storing again resets the file, so each case starts from its own before state.
    store(kList, json(test.before));
    PListHandle::addObjectToArray(kList, test.value);
    EXPECT_EQ(stored(kList), json(test.after));
  }
}

TEST_F(PListHandleTest, AddToAMissingFileCreatesItWithTheOneValue) {
  PListHandle::addObjectToArray(kList, "abc");
  EXPECT_EQ(stored(kList), json(R"(["abc"])"));
}

TEST_F(PListHandleTest, AddWithATestReplacesTheFirstMatchOnly) {
  store(kList, json(R"([{"videoId": "1"}, {"videoId": "2", "n": 1}, {"videoId": "2", "n": 2}])"));
  // With a test, the first element it matches is the one removed, here n 1, whatever the value
  // added.
  PListHandle::addObjectToArray(kList, json(R"({"videoId": "2", "n": 3})"),
                                [](const Value& element, size_t) { return element.value("videoId", "") == "2"; });
  EXPECT_EQ(stored(kList), json(R"([{"videoId": "2", "n": 3}, {"videoId": "1"}, {"videoId": "2", "n": 2}])"));
}

TEST_F(PListHandleTest, OneValueSettingKeepsTheNewestValueFirst) {
  struct Case {
    const char* before;
    const char* after;
  };
  const std::vector<Case> cases = {{"[false]", "[true]"}, {"[]", "[true]"}, {R"([false, "x"])", R"([true, "x"])"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.before);
    store(kList, json(test.before));
    // anyElement drops the first element, so [false, "x"] becomes [true, "x"].
    PListHandle::addObjectToArray(kList, true, anyElement);
    EXPECT_EQ(stored(kList), json(test.after));
    // The stored value stays a boolean rather than turning into 1.
    EXPECT_TRUE(stored(kList)->at(0).is_boolean());
  }
}

TEST_F(PListHandleTest, GetAllValuesGivesTheFirstLimitElementsWhenThereAreThatMany) {
  Value ten = Value::array();
  for (int i = 0; i < 10; ++i) ten.push_back(i);
  store(kList, ten);
  struct Case {
    int64_t limit;
    size_t count;
  };
  // A negative limit means all elements, zero gives none, and a limit past the size gives all ten.
  for (const auto& test : std::vector<Case>{{30, 10}, {10, 10}, {3, 3}, {0, 0}, {-1, 10}}) {
    SCOPED_TRACE(test.limit);
    const auto values = PListHandle::getAllValues(kList, test.limit);
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), test.count);
    for (size_t i = 0; i < test.count; ++i) EXPECT_EQ((*values)[i], ten[i]);
  }
}

TEST_F(PListHandleTest, GetAllValuesOfAMissingFileIsEmptyAndOfAFileThatHoldsNoListIsNothing) {
  // A missing file reads as an empty list and the read does not create it.
  EXPECT_EQ(PListHandle::getAllValues(kList, -1), Value::array());
  EXPECT_FALSE(exists(kList));

  storeBytes(kList, kGarbage);
  // Unreadable bytes and a dictionary both read as nullopt, unlike the empty list of a missing
  // file.
  EXPECT_EQ(PListHandle::getAllValues(kList, -1), std::nullopt);
  store(kList, json(R"({"a": 1})"));
  EXPECT_EQ(PListHandle::getAllValues(kList, -1), std::nullopt);
}

TEST_F(PListHandleTest, GetValueByBlockGivesTheFirstMatch) {
  store(kList, json(R"(["a", "bb", "cc", "d"])"));
  // The test gets each element with its index; get<std::string> holds since every element here is
  // text.
  const auto twoLetters = [](const Value& element, size_t) { return element.get<std::string>().size() == 2; };
  EXPECT_EQ(PListHandle::getValueByBlock(kList, twoLetters), Value("bb"));
  EXPECT_EQ(PListHandle::getValueByBlock(kList, [](const Value&, size_t index) { return index == 3; }), Value("d"));
  EXPECT_EQ(PListHandle::getValueByBlock(kList, [](const Value&, size_t) { return false; }), std::nullopt);
  EXPECT_EQ(PListHandle::getValueByBlock("Missing.plist", anyElement), std::nullopt);
}

TEST_F(PListHandleTest, RemoveValueForIndexChangesNothingOutsideTheList) {
  struct Case {
    size_t index;
    const char* after;
  };
  // Index 3 is past the end of three elements and leaves the list as it was.
  for (const auto& test : std::vector<Case>{{0, R"(["b", "c"])"}, {2, R"(["a", "b"])"}, {3, R"(["a", "b", "c"])"}}) {
    SCOPED_TRACE(test.index);
    store(kList, json(R"(["a", "b", "c"])"));
    PListHandle::removeValueForIndex(kList, test.index);
    EXPECT_EQ(stored(kList), json(test.after));
  }
  // Removing from a missing file does not create it.
  PListHandle::removeValueForIndex("Missing.plist", 0);
  EXPECT_FALSE(exists("Missing.plist"));
}

TEST_F(PListHandleTest, RemoveValueWithBlockRemovesTheFirstMatchAndCreatesAMissingFile) {
  store(kList, json(R"([{"m": "k", "isLocal": false}, {"m": "k", "isLocal": true}, {"m": "k", "isLocal": true}])"));
  // Only the first element matching both fields goes; the later equal one stays.
  PListHandle::removeValueWithBlock(kList, [](const Value& element, size_t) {
    return element["m"] == "k" && boolValue(element["isLocal"]);
  });
  EXPECT_EQ(stored(kList), json(R"([{"m": "k", "isLocal": false}, {"m": "k", "isLocal": true}])"));

  PListHandle::removeValueWithBlock("Missing.plist", anyElement);
  // Unlike removal by index, removal with a test creates a missing file as an empty list.
  EXPECT_EQ(stored("Missing.plist"), Value::array());
}

TEST_F(PListHandleTest, CleanPlistEmptiesAnExistingFileAndCreatesNoMissingOne) {
  store(kList, json(R"(["a", "b"])"));
  PListHandle::cleanPlist(kList, PListType::Array);
  EXPECT_EQ(stored(kList), Value::array());
  // Cleaning writes the empty value of the type asked for, even when the file held another type.
  PListHandle::cleanPlist(kList, PListType::Dictionary);
  EXPECT_EQ(stored(kList), Value::object());

  PListHandle::cleanPlist("Missing.plist", PListType::Array);
  EXPECT_FALSE(exists("Missing.plist"));
}

TEST_F(PListHandleTest, CreateWritesOnlyAMissingFileOfAKnownType) {
  struct Case {
    int code;
    std::optional<Value> empty;
    std::optional<Value> withData;
  };
  // Here code 1 gives an array and code 2 a dictionary; with the data, an array file wraps it as
  // its one element while a dictionary file holds it as is. The other codes create no file.
  const std::vector<Case> cases = {
      {1, Value::array(), json(R"([{"k": "v"}])")},
      {2, Value::object(), json(R"({"k": "v"})")},
      {0, std::nullopt, std::nullopt},
      {3, std::nullopt, std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.code);
    const std::string file = "Type" + std::to_string(test.code) + ".plist";
    PListHandle::createPListFile(file, static_cast<PListType>(test.code));
    EXPECT_EQ(stored(file), test.empty);

    const std::string dataFile = "Data" + std::to_string(test.code) + ".plist";
    PListHandle::createPListFileWithData(dataFile, static_cast<PListType>(test.code), json(R"({"k": "v"})"));
    EXPECT_EQ(stored(dataFile), test.withData);
  }
}

TEST_F(PListHandleTest, CreateLeavesAnExistingFileAlone) {
  store(kList, json("[true]"));
  PListHandle::createPListFile(kList, PListType::Array);
  // An existing file is left alone even when the data differ.
  PListHandle::createPListFileWithData(kList, PListType::Array, false);
  EXPECT_EQ(stored(kList), json("[true]"));
}

// [{"title": "kept"}, {key: value}]: a watch-history list whose second entry is damaged.
std::string listWithDamagedEntry(std::u16string_view key, const std::function<BinaryPlist::Ref(BinaryPlist&)>& value) {
  // Builds binary property-list bytes by hand, so an entry can hold what PropertyList::write would
  // not produce.
  BinaryPlist plist;
  const auto titleKey = plist.text("title");
  const auto kept = plist.dictionary({{titleKey, plist.text("kept")}});
  const auto damagedKey = plist.text(key);
  const auto damaged = plist.dictionary({{damagedKey, value(plist)}});
  return plist.bytes(plist.array({kept, damaged}));
}

TEST_F(PListHandleTest, AChangeToAnUnreadableListMovesItAsideFirst) {
  using namespace std::string_view_literals;
  // Each of these reads as nothing, as the check on getAllValues below shows: text that is no
  // property list, an entry holding a uid, and a key with a NUL inside.
  const std::string unreadable[] = {
      kGarbage,
      listWithDamagedEntry(u"archived", [](BinaryPlist& plist) { return plist.uid(1); }),
      listWithDamagedEntry(u"da\0te"sv, [](BinaryPlist& plist) { return plist.text("2016-05-01 16:30:00"); }),
  };
  struct Change {
    const char* name;
    std::function<void()> change;
    Value after;
  };
  const std::vector<Change> changes = {
      {"add", [] { PListHandle::addObjectToArray(kList, "new"); }, json(R"(["new"])")},
      {"add with a test", [] { PListHandle::addObjectToArray(kList, "new", anyElement); }, json(R"(["new"])")},
      {"remove with a test", [] { PListHandle::removeValueWithBlock(kList, anyElement); }, Value::array()},
  };
  for (const auto& bytes : unreadable) {
    for (const auto& test : changes) {
      SCOPED_TRACE(test.name + (" to " + testing::PrintToString(bytes)));
      // Clears the copy from the previous round, so each round writes the plain .unreadable name.
      std::filesystem::remove(home_.documents() / "List.plist.unreadable");
      storeBytes(kList, bytes);
      EXPECT_EQ(PListHandle::getAllValues(kList, -1), std::nullopt);
      LogCapture log;
      // The change first moves the old bytes aside unchanged and logs it, then starts from an
      // empty list.
      test.change();
      EXPECT_EQ(stored(kList), test.after);
      EXPECT_EQ(storedBytes("List.plist.unreadable"), bytes);
      EXPECT_TRUE(log.contains("moved aside"));

      // After the move the file behaves as an ordinary list again.
      PListHandle::addObjectToArray(kList, "later");
      EXPECT_EQ(PListHandle::getAllValues(kList, 1), json(R"(["later"])"));
    }
  }
}

TEST_F(PListHandleTest, AFileHoldingADictionaryIsNoListAndIsMovedAsideToo) {
  store(kList, json(R"({"keep": "me"})"));
  LogCapture log;
  PListHandle::addObjectToArray(kList, "new");
  EXPECT_EQ(stored(kList), json(R"(["new"])"));
  // A file holding a dictionary is no list, so it is moved aside as a readable property list.
  EXPECT_EQ(stored("List.plist.unreadable"), json(R"({"keep": "me"})"));
}

TEST_F(PListHandleTest, AnEarlierUnreadableCopyIsKept) {
  storeBytes("List.plist.unreadable", "first");
  storeBytes(kList, "second");
  LogCapture log;
  PListHandle::addObjectToArray(kList, "new");
  EXPECT_EQ(storedBytes("List.plist.unreadable"), "first");
  // An earlier .unreadable copy is not overwritten; the next one takes the suffix .2.
  EXPECT_EQ(storedBytes("List.plist.unreadable.2"), "second");
  EXPECT_EQ(stored(kList), json(R"(["new"])"));
}

TEST_F(PListHandleTest, ReadsAndRemovalByIndexLeaveAnUnreadableFileAsItIs) {
  storeBytes(kList, kGarbage);
  EXPECT_EQ(PListHandle::getValueByBlock(kList, anyElement), std::nullopt);
  // Reads and removal by index move nothing aside; removal reports false on a file it cannot read.
  EXPECT_FALSE(PListHandle::removeValueForIndex(kList, 0));
  EXPECT_EQ(storedBytes(kList), kGarbage);
  EXPECT_FALSE(exists("List.plist.unreadable"));
}

TEST_F(PListHandleTest, EveryChangeAnswersWhetherTheFileHoldsIt) {
  struct Case {
    const char* name;
    std::function<bool()> change;
  };
  const std::vector<Case> changes{
      {"add", [] { return PListHandle::addObjectToArray(kList, "c"); }},
      {"add with a test", [] { return PListHandle::addObjectToArray(kList, "c", anyElement); }},
      {"remove by index", [] { return PListHandle::removeValueForIndex(kList, 0); }},
      {"remove with a test", [] { return PListHandle::removeValueWithBlock(kList, anyElement); }},
      {"truncate", [] { return PListHandle::truncateArray(kList, 1); }},
      {"clean", [] { return PListHandle::cleanPlist(kList, PListType::Array); }},
  };
  // Under FullDisk each change returns false and leaves the file as it was; once the disk has room
  // again the same change returns true and alters it.
  const Value list = Value::array({"a", "b"});
  for (const Case& c : changes) {
    store(kList, list);
    {
      const FullDisk full;
      EXPECT_FALSE(c.change()) << c.name;
    }
    EXPECT_EQ(stored(kList), list) << c.name;
    EXPECT_TRUE(c.change()) << c.name;
    EXPECT_NE(stored(kList), list) << c.name;
  }
  // Nothing to change is no failure, however full the disk.
  const FullDisk full;
  // Nothing to write returns true even on a full disk: an index past the end, a missing file to
  // clean, a file that already exists. Creating a missing file must write, so it fails.
  EXPECT_TRUE(PListHandle::removeValueForIndex(kList, 5));
  EXPECT_TRUE(PListHandle::removeValueForIndex("Missing.plist", 0));
  EXPECT_TRUE(PListHandle::cleanPlist("Missing.plist", PListType::Array));
  EXPECT_TRUE(PListHandle::createPListFile(kList, PListType::Array));
  EXPECT_FALSE(PListHandle::createPListFile("Missing.plist", PListType::Array));
}

TEST_F(PListHandleTest, DictionaryFilesSetReadAndRemoveKeys) {
  constexpr const char* kDictionary = "Dictionary.plist";
  // Reading or removing a key of a missing file neither fails nor creates it.
  EXPECT_EQ(PListHandle::getValueForKey(kDictionary, "a"), std::nullopt);
  PListHandle::removeValueForKey(kDictionary, "a");
  EXPECT_FALSE(exists(kDictionary));

  PListHandle::addObjectForKey(kDictionary, "a", 1);
  PListHandle::addObjectForKey(kDictionary, "b", "two");
  // Setting a key again replaces its value and keeps the file's other keys.
  PListHandle::addObjectForKey(kDictionary, "a", 3);
  EXPECT_EQ(stored(kDictionary), json(R"({"a": 3, "b": "two"})"));
  EXPECT_EQ(PListHandle::getValueForKey(kDictionary, "b"), Value("two"));
  EXPECT_EQ(PListHandle::getValueForKey(kDictionary, "c"), std::nullopt);

  PListHandle::removeValueForKey(kDictionary, "a");
  EXPECT_EQ(stored(kDictionary), json(R"({"b": "two"})"));
}

TEST_F(PListHandleTest, StartupFilesHoldTheirFirstContentsAndKeepTheUsersSettings) {
  PListHandle::createStartupFiles();
  struct Case {
    const char* file;
    Value content;
  };
  // The two settings start as false and the download count as -1.
  const std::vector<Case> cases = {
      {"SearchHistory.plist", Value::array()}, {"History.plist", Value::array()},
      {"Favorite.plist", Value::array()},      {"Wifi3GConfig.plist", json("[false]")},
      {"DownloadWhilePlay.plist", json("[false]")}, {"Downloadnums.plist", json("[-1]")},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.file);
    EXPECT_EQ(stored(test.file), test.content);
  }
  // The settings are stored as a boolean and the count as an integer, not as other number kinds.
  EXPECT_TRUE(stored("Wifi3GConfig.plist")->at(0).is_boolean());
  EXPECT_TRUE(stored("Downloadnums.plist")->at(0).is_number_integer());

  PListHandle::addObjectToArray(kWifi3GConfigPlist, true, anyElement);
  // Running the startup again keeps the setting the user changed.
  PListHandle::createStartupFiles();
  EXPECT_EQ(stored(kWifi3GConfigPlist), json("[true]"));
}

}  // namespace

namespace {

// A kill during a save leaves the save's temporary file beside its target; the next start removes
// those of the app's files and nothing else.
TEST_F(PListHandleTest, StartupRemovesWhatSavesCutShortLeftBesideTheAppsFiles) {
  // A leftover is a known file's name, ".atomic-" and six characters; another file's name, a
  // suffix of another length or an unreadable copy is kept.
  const std::vector<std::string> leftovers{"History.plist.atomic-a1B2c3", "Favorite.plist.atomic-XXXXXX",
                                           "Downloadnums.plist.atomic-zz9zz9"};
  const std::vector<std::string> others{"Other.plist.atomic-a1B2c3", "History.plist.atomic-toolong",
                                        "History.plist.unreadable"};
  for (const auto& name : leftovers) storeBytes(name, "<?xml");
  for (const auto& name : others) storeBytes(name, "kept");
  PListHandle::createStartupFiles();
  for (const auto& name : leftovers) EXPECT_FALSE(exists(name)) << name;
  for (const auto& name : others) EXPECT_EQ(storedBytes(name), "kept") << name;
}

// A text or key with a NUL inside would be stored cut at the NUL: the change is refused whole, and
// the file keeps what it had.
TEST_F(PListHandleTest, ATextWithANulIsRefusedAndTheFileKeepsWhatItHad) {
  // The explicit length keeps the NUL and the text after it; from a plain literal the text would
  // end at the NUL.
  const std::string withNul("T\0itle", 6);
  store(kList, Value::array({"a"}));
  // A NUL in a text, in a nested text or in a key each refuses the add.
  for (const Value& value : {Value(withNul), Value{{"title", withNul}}, Value{{withNul, "x"}}}) {
    EXPECT_FALSE(PListHandle::addObjectToArray(kList, value)) << value.dump();
    EXPECT_EQ(stored(kList), Value::array({"a"})) << value.dump();
    // PropertyList::canStore agrees with each refusal.
    EXPECT_FALSE(PropertyList::canStore(value)) << value.dump();
  }
  const std::string plain = "Title";
  // The same value without a NUL is stored and goes first.
  EXPECT_TRUE(PListHandle::addObjectToArray(kList, Value{{"title", plain}}));
  EXPECT_EQ(stored(kList), json(R"([{"title": "Title"}, "a"])"));
}

}  // namespace
