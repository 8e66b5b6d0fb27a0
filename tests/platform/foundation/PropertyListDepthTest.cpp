#include "platform/foundation/PropertyListDepth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "support/BinaryPlist.h"
#include "support/NestedPlist.h"

namespace {

struct Case {
  const char* name;
  std::string document;
  bool within;
};

// Every case against a limit of two levels.
void expectAgainstTwoLevels(const std::vector<Case>& cases) {
  for (const auto& [name, document, within] : cases) {
    EXPECT_EQ(PropertyListDepth::isWithin(document, 2), within) << name;
  }
}

TEST(PropertyListDepthTest, XmlCountsOpenArraysAndDictionaries) {
  expectAgainstTwoLevels({
      {"two levels", R"(<plist version="1.0"><array><dict><key>a</key><true/></dict></array></plist>)", true},
      {"three levels", "<plist><array><array><dict></dict></array></array></plist>", false},
      {"an empty element takes a level", "<plist><array><array/></array></plist>", true},
      {"an empty element past the limit", "<plist><array><dict><array /></dict></array></plist>", false},
      {"siblings do not add up", "<plist><array><array/><array><true/></array ><dict></dict></array></plist>", true},
      {"names that only start alike", "<plist><arrays><dictionary><array><dict/></array></dictionary></arrays></plist>",
       true},
      {"the nested files", NestedPlist::xml(2), true},
      {"one past", NestedPlist::xml(3), false},
  });
}

TEST(PropertyListDepthTest, XmlClosingsThatCloseNothingDoNotMakeRoom) {
  expectAgainstTwoLevels({
      {"in a comment", "<array><!-- </array></array> --><array><array/></array></array>", false},
      {"in CDATA", "<array><string><![CDATA[</array></array>]]></string><array><array/></array></array>", false},
      {"in quotes", R"(<array><array a="</array>"><array/></array></array>)", false},
      {"in a processing instruction", R"(<array><?x "?></array>" ?><array><array/></array></array>)", false},
      {"in a declaration's subset", "<!DOCTYPE p [<!ENTITY e 'a>b</array>'>]><array><array><array/></array></array>",
       false},
      {"escaped in text", "<array><string>&lt;/array&gt;</string><array><array/></array></array>", false},
      {"after an unclosed comment", "<array><!-- </array><array><array/>", false},
      {"stray ones first", "</array></dict><array><array><array/></array></array>", false},
      {"of another form", "<array><array></array x><array/></array>", false},
      // Openings count wherever they stand: a shallow file this odd is refused.
      {"openings in a comment", "<plist><!-- <array><array><dict> --><true/></plist>", false},
  });
}

// {"k": [inner]}, two levels around `inner`.
BinaryPlist::Ref twoLevelsAround(BinaryPlist& plist, BinaryPlist::Ref inner) {
  return plist.dictionary({{plist.text("k"), plist.array({inner})}});
}

std::string binaryTwoLevelsAround(const std::function<BinaryPlist::Ref(BinaryPlist&)>& inner) {
  BinaryPlist plist;
  return plist.bytes(twoLevelsAround(plist, inner(plist)));
}

TEST(PropertyListDepthTest, BinaryWalksTheObjectsFromTheTop) {
  BinaryPlist shared;
  const auto item = shared.array({shared.boolean(true)});
  BinaryPlist containerKey;
  const auto deepKey = containerKey.array({containerKey.array({})});
  BinaryPlist unreachable;
  unreachable.array({unreachable.array({unreachable.array({})})});
  expectAgainstTwoLevels({
      {"two levels", binaryTwoLevelsAround([](BinaryPlist& plist) { return plist.integer(1); }), true},
      {"an empty array past the limit", binaryTwoLevelsAround([](BinaryPlist& plist) { return plist.array({}); }),
       false},
      {"an object shared by siblings", shared.bytes(shared.array({item, item})), true},
      {"a key that nests", containerKey.bytes(containerKey.dictionary({{deepKey, containerKey.boolean(true)}})), false},
      {"deep objects the top does not reach", unreachable.bytes(unreachable.boolean(false)), true},
      {"the nested files", NestedPlist::binary(2), true},
      {"one past", NestedPlist::binary(3), false},
  });
}

// bytes with one trailer field of `width` bytes, `at` bytes into the trailer, set to `value`.
std::string withTrailerField(std::string bytes, size_t at, size_t width, uint64_t value) {
  const size_t start = bytes.size() - 32 + at;
  for (size_t index = 0; index < width; ++index)
    bytes[start + index] = static_cast<char>(value >> (8 * (width - 1 - index)));
  return bytes;
}

TEST(PropertyListDepthTest, BinaryThatCannotBeWalkedIsRefused) {
  BinaryPlist selfReference;
  selfReference.array({0});
  BinaryPlist loop;
  const auto back = loop.array({1});
  const auto middle = loop.array({back});
  const auto loopTop = loop.dictionary({{loop.text("k"), middle}});
  BinaryPlist outOfRange;
  const std::string valid = NestedPlist::binary(2);  // four objects: "k", true, the array, the dictionary
  const std::string refused[] = {
      selfReference.bytes(0),
      loop.bytes(loopTop),
      outOfRange.bytes(outOfRange.array({outOfRange.boolean(true), 7})),
      valid.substr(0, valid.size() - 1),
      valid.substr(0, 8) + valid.substr(valid.size() - 32),
      withTrailerField(valid, 6, 1, 0),              // offsets zero bytes wide
      withTrailerField(valid, 7, 1, 9),              // references nine bytes wide
      withTrailerField(valid, 8, 8, 0),              // no objects
      withTrailerField(valid, 8, 8, 5),              // more objects than the offset table holds
      withTrailerField(valid, 16, 8, 4),             // the top beyond the objects
      withTrailerField(valid, 24, 8, valid.size()),  // the offset table beyond the file
  };
  for (const auto& bytes : refused) {
    EXPECT_FALSE(PropertyListDepth::isWithin(bytes, kMaxValueDepth)) << testing::PrintToString(bytes);
  }
  EXPECT_TRUE(PropertyListDepth::isWithin(valid, kMaxValueDepth));
}

// Each level holds the one below twice: walking every path would take 2^levels steps, and libplist,
// which copies a shared object once per reference, would build a tree of that many nodes.
TEST(PropertyListDepthTest, SharedObjectsAreWalkedOnceAndMayNotBlowUpTheTree) {
  const auto doubling = [](int levels) {
    BinaryPlist plist;
    auto level = plist.boolean(true);
    for (int depth = 0; depth < levels; ++depth) level = plist.array({level, level});
    return plist.bytes(level);
  };
  EXPECT_FALSE(PropertyListDepth::isWithin(doubling(200), 256));  // at once, though not too deep
  EXPECT_FALSE(PropertyListDepth::isWithin(doubling(20), 256));   // a million nodes from 21 objects
  EXPECT_TRUE(PropertyListDepth::isWithin(doubling(3), 256));     // a little sharing, as repeated keys

  // A list of records whose keys are shared, as a binary writer lays them out, reads.
  BinaryPlist records;
  const auto key = records.text("videoid");
  std::vector<BinaryPlist::Ref> rows;
  for (int row = 0; row < 100; ++row) rows.push_back(records.dictionary({{key, records.text(std::string_view(std::to_string(row)))}}));
  EXPECT_TRUE(PropertyListDepth::isWithin(records.bytes(records.array(rows)), 256));
}

TEST(PropertyListDepthTest, TheLimitHoldsAHundredThousandLevelsOff) {
  for (const auto& document : {NestedPlist::xml(kMaxValueDepth), NestedPlist::binary(kMaxValueDepth)}) {
    EXPECT_TRUE(PropertyListDepth::isWithin(document, kMaxValueDepth));
  }
  for (const int depth : {kMaxValueDepth + 1, 100'000}) {
    EXPECT_FALSE(PropertyListDepth::isWithin(NestedPlist::xml(depth), kMaxValueDepth)) << depth;
    EXPECT_FALSE(PropertyListDepth::isWithin(NestedPlist::binary(depth), kMaxValueDepth)) << depth;
  }
}

}  // namespace
