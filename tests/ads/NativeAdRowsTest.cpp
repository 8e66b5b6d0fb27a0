/*
 * Tests how NativeAdRows splices ad creatives into a list of entry rows. homeIndex and
 * channelsIndex turn a requested position and a row count into an insertion index, and insert
 * places the ads there in their order. The helpers build entries labelled "e1", "e2"… and ads
 * titled "a1", "a2"…. words maps each row back to its label, so a result compares as a list of
 * strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/NativeAdRows.h"

namespace {

// The rows as words: entries by their "t", ads by their title.
std::vector<std::string> words(const AdRows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    // A row is an ad when record yields one. Otherwise it is an entry, and its "t" field is read.
    const auto record = NativeAdRows::record(row);
    out.push_back(record ? record->title : (*NativeAdRows::entry(row))["t"].get<std::string>());
  }
  return out;
}

AdRows entries(int count) {
  Value array = Value::array();
  for (int i = 1; i <= count; ++i) array.push_back(Value{{"t", "e" + std::to_string(i)}});
  return NativeAdRows::entries(array);
}

AdKitAd::Creatives ads(int count) {
  AdKitAd::Creatives records;
  for (int i = 1; i <= count; ++i) {
    AdCreative record;
    record.title = "a" + std::to_string(i);
    records.push_back(std::make_shared<const AdCreative>(record));
  }
  return records;
}

struct Case {
  int64_t position;
  std::vector<std::string> rows;
};

TEST(NativeAdRowsTest, TheHomeCarouselPutsAdsAtTheirPlaceOrAppendsThem) {
  // Home carousel with four entries: positions 0 to 4 insert before that entry, and 4 appends.
  // Positions 9 and -1 fall outside the list and also append.
  const std::vector<Case> cases{
      {2, {"e1", "e2", "a1", "a2", "e3", "e4"}}, {0, {"a1", "a2", "e1", "e2", "e3", "e4"}},
      {4, {"e1", "e2", "e3", "e4", "a1", "a2"}}, {9, {"e1", "e2", "e3", "e4", "a1", "a2"}},
      {-1, {"e1", "e2", "e3", "e4", "a1", "a2"}},
  };
  for (const auto& [position, expected] : cases) {
    AdRows rows = entries(4);
    NativeAdRows::insert(rows, NativeAdRows::homeIndex(rows.size(), position), ads(2));
    EXPECT_EQ(words(rows), expected) << position;
  }
}

TEST(NativeAdRowsTest, TheChannelListPutsAdsAtTheirPlaceInsideTheListOrFirst) {
  // Channel list with five entries: positions 2 and 4 insert inside the list. Positions 5 (equal
  // to the count), 7 and -1 put the ads first, so an out-of-range place leads the list instead of
  // being appended as on the home carousel.
  const std::vector<Case> cases{
      {2, {"e1", "e2", "a1", "a2", "a3", "e3", "e4", "e5"}},
      {4, {"e1", "e2", "e3", "e4", "a1", "a2", "a3", "e5"}},
      {5, {"a1", "a2", "a3", "e1", "e2", "e3", "e4", "e5"}},
      {7, {"a1", "a2", "a3", "e1", "e2", "e3", "e4", "e5"}},
      {-1, {"a1", "a2", "a3", "e1", "e2", "e3", "e4", "e5"}},
  };
  for (const auto& [position, expected] : cases) {
    AdRows rows = entries(5);
    NativeAdRows::insert(rows, NativeAdRows::channelsIndex(rows.size(), position), ads(3));
    EXPECT_EQ(words(rows), expected) << position;
  }
  AdRows none;
  // With no rows, channelsIndex(0, 3) still gives an index that insert accepts, so the ads become
  // the whole list.
  NativeAdRows::insert(none, NativeAdRows::channelsIndex(0, 3), ads(2));
  EXPECT_EQ(words(none), (std::vector<std::string>{"a1", "a2"})) << "an empty list: the ads are the only rows";
}

}  // namespace
