/*
 * Round-trips Value trees through PropertyList::write and PropertyList::read in a temporary home's
 * documents folder, and feeds read hand-built XML and binary property lists to fix which inputs it
 * refuses. Damaged, too deep, cyclic, NUL-bearing or unsupported-node files all read as
 * std::nullopt rather than as a partial value. Writes must reject null anywhere in the tree, keep
 * the previous file when they refuse, and leave no extra file beside the target.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/BinaryPlist.h"
#include "support/NestedJson.h"
#include "support/NestedPlist.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream is flushed and closed at the end of the statement, so a read that follows
// sees every byte; without append it replaces earlier content.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file yields an empty string rather than an error.
std::string readBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The names come in the directory iterator's unspecified order; the tests compare them only with
// empty or one-entry lists, where order cannot matter.
std::vector<std::string> folderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// home is declared before file so that it exists when file's initializer asks for its documents
// folder; each test gets a fresh home.
class PropertyListTest : public ::testing::Test {
 protected:
  TempHome home;
  fs::path file = home.documents() / "List.plist";
};

// Covers both booleans, zero and one as integer and as real, a negative, a value beyond 32 bits,
// the int64 minimum, markup and a format sequence in text, empty text, raw bytes and unsorted keys
// in nested containers.
TEST_F(PropertyListTest, KindsKeyOrderAndDataSurviveAFile) {
  Value value = Value::object();
  value["yes"] = true;
  value["no"] = false;
  value["one"] = 1;
  value["zero"] = 0;
  value["oneReal"] = 1.0;
  value["tenth"] = 0.1;
  value["negative"] = -42;
  value["large"] = int64_t{3000000000};
  value["minimum"] = std::numeric_limits<int64_t>::min();
  value["text"] = "更新至第%ld集 <&>";
  value["empty"] = "";
  value["data"] = Value::binary({0x00, 0xff, 0x10});
  value["list"] = Value::parse(R"([{"z":1,"a":[true,2,"x"],"m":{}}, [], -1.5])");

  ASSERT_TRUE(PropertyList::write(file, value));
  const auto read = PropertyList::read(file);
  ASSERT_TRUE(read.has_value());
  // dump() tells 1 from 1.0 from true and shows the key order, which == would not.
  EXPECT_EQ(read->dump(), value.dump());
}

TEST_F(PropertyListTest, TopLevelArraysAndTextsRoundTrip) {
  for (const Value& value : {Value::array({false}), Value::array({-1}), Value::array(), Value("only text")}) {
    ASSERT_TRUE(PropertyList::write(file, value));
    EXPECT_EQ(PropertyList::read(file)->dump(), value.dump());
  }
}

// A date has no Value kind of its own, so read turns it into text with a space-separated time and
// a +0000 offset.
TEST_F(PropertyListTest, ADateReadsAsItsTimeText) {
  writeBytes(file, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>when</key><date>2016-05-01T08:30:00Z</date></dict></plist>)");
  EXPECT_EQ(PropertyList::read(file), Value::parse(R"({"when":"2016-05-01 08:30:00 +0000"})"));
}

TEST_F(PropertyListTest, BinaryFilesAreRead) {
  BinaryPlist plist;
  const auto a = plist.text("a");
  const auto one = plist.integer(1);
  const auto b = plist.text(u"b");
  const auto list = plist.array({plist.boolean(true), plist.text(u"更新")});
  writeBytes(file, plist.bytes(plist.dictionary({{a, one}, {b, list}})));

  const auto read = PropertyList::read(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->dump(), R"({"a":1,"b":[true,"更新"]})");
}

// {"list": [{key: text}]}, key and text in UTF-16, the form that can carry a NUL.
std::string listOfOneEntry(std::u16string_view key, std::u16string_view text) {
  BinaryPlist plist;
  const auto listKey = plist.text("list");
  const auto entryKey = plist.text(key);
  const auto entry = plist.dictionary({{entryKey, plist.text(text)}});
  return plist.bytes(plist.dictionary({{listKey, plist.array({entry})}}));
}

// The clean file is read first so that each failure below comes from the NUL alone; the last case
// applies the same rule to an XML string.
TEST_F(PropertyListTest, ATextOrAKeyWithANulInsideMakesTheFileUnreadable) {
  using namespace std::string_view_literals;
  writeBytes(file, listOfOneEntry(u"key", u"text"));
  ASSERT_EQ(PropertyList::read(file), Value::parse(R"({"list":[{"key":"text"}]})"));

  const std::string damaged[] = {
      listOfOneEntry(u"k\0y"sv, u"text"),
      listOfOneEntry(u"key", u"te\0xt"sv),
      listOfOneEntry(u"key", u"\0"sv),
      R"(<plist version="1.0"><array><string>te)" + std::string(1, '\0') + "xt</string></array></plist>",
  };
  for (const auto& bytes : damaged) {
    writeBytes(file, bytes);
    EXPECT_EQ(PropertyList::read(file), std::nullopt) << testing::PrintToString(bytes);
  }
}

// The uid node sits at the top, as a dictionary value, or in an array inside an array, so the
// refusal is checked at each depth the reader walks.
TEST_F(PropertyListTest, ANodeOfAKindTheAppNeverStoresMakesTheFileUnreadable) {
  BinaryPlist topLevel;
  BinaryPlist inADictionary;
  BinaryPlist deepInLists;
  const auto key = inADictionary.text("key");
  const auto yes = deepInLists.boolean(true);
  const auto inner = deepInLists.array({deepInLists.uid(1)});
  const std::string damaged[] = {
      topLevel.bytes(topLevel.uid(0)),
      inADictionary.bytes(inADictionary.dictionary({{key, inADictionary.uid(7)}})),
      deepInLists.bytes(deepInLists.array({yes, inner})),
  };
  for (const auto& bytes : damaged) {
    writeBytes(file, bytes);
    EXPECT_EQ(PropertyList::read(file), std::nullopt) << testing::PrintToString(bytes);
  }
}

// libplist recurses once per level: a hundred thousand levels overflow its stack.
TEST_F(PropertyListTest, AFileNestedDeeperThanAValueMayIsUnreadable) {
  // In both forms exactly kMaxValueDepth levels read back at that depth, while one level more and
  // 100000 levels read as nothing instead of crashing.
  for (const auto nested : {&NestedPlist::xml, &NestedPlist::binary}) {
    writeBytes(file, nested(kMaxValueDepth));
    const auto read = PropertyList::read(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(NestedJson::depthOf(*read), kMaxValueDepth);

    for (const int depth : {kMaxValueDepth + 1, 100'000}) {
      writeBytes(file, nested(depth));
      EXPECT_EQ(PropertyList::read(file), std::nullopt) << depth;
    }
  }
}

// The inner array's entry is a bare object number rather than a builder handle; the test expects
// the resulting cycle between the two arrays to be refused.
TEST_F(PropertyListTest, ABinaryFileWhoseObjectsFormACycleIsUnreadable) {
  BinaryPlist plist;
  const auto inner = plist.array({1});
  const auto outer = plist.array({inner});
  writeBytes(file, plist.bytes(outer));
  EXPECT_EQ(PropertyList::read(file), std::nullopt);
}

// A missing path and a directory read as nothing, as do empty bytes, non-plist text, XML cut off
// before its end, a dictionary value with no key, and a binary header with too few bytes behind
// it.
TEST_F(PropertyListTest, MissingOrMalformedFilesReadAsNothing) {
  EXPECT_EQ(PropertyList::read(home.documents() / "missing.plist"), std::nullopt);
  EXPECT_EQ(PropertyList::read(home.documents()), std::nullopt);
  const std::string malformed[] = {
      "",
      "garbage",
      "<?xml",
      R"(<plist version="1.0"><dict><key>a</key><integer>1</integer>)",
      R"(<plist version="1.0"><dict><integer>1</integer></dict></plist>)",
      std::string("bplist00\x01\x02\x03", 11),
  };
  for (const auto& bytes : malformed) {
    writeBytes(file, bytes);
    EXPECT_EQ(PropertyList::read(file), std::nullopt) << bytes;
  }
}

// Null at the top and null nested in an array are both refused; the old bytes survive and no
// temporary file is left beside them.
TEST_F(PropertyListTest, NullRefusesToWriteAndKeepsTheOldFile) {
  ASSERT_TRUE(PropertyList::write(file, Value::array({"kept"})));
  const std::string before = readBytes(file);

  EXPECT_FALSE(PropertyList::write(file, Value()));
  EXPECT_FALSE(PropertyList::write(file, Value::parse(R"({"a":[1,null]})")));
  EXPECT_EQ(readBytes(file), before);
  EXPECT_EQ(folderEntries(home.documents()), std::vector<std::string>{"List.plist"});
}

TEST_F(PropertyListTest, CanStoreMatchesWhatWriteAccepts) {
  EXPECT_TRUE(PropertyList::canStore(Value::parse(R"({"a":[1,"b",{"c":false}]})")));
  EXPECT_FALSE(PropertyList::canStore(Value()));
  EXPECT_FALSE(PropertyList::canStore(Value::parse(R"({"a":[1,{"c":null}]})")));
}

TEST_F(PropertyListTest, WritesLeaveNoTemporaryFiles) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PropertyList::write(file, Value::array({i})));
  EXPECT_EQ(PropertyList::read(file), Value::array({2}));
  EXPECT_EQ(folderEntries(home.documents()), std::vector<std::string>{"List.plist"});
}

// The target's folder does not exist, so write returns false and creates nothing in the documents
// folder.
TEST_F(PropertyListTest, WriteIntoAMissingFolderFailsCleanly) {
  EXPECT_FALSE(PropertyList::write(home.documents() / "absent" / "List.plist", Value::array()));
  EXPECT_TRUE(folderEntries(home.documents()).empty());
}

}  // namespace
