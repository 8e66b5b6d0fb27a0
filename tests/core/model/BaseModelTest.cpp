/*
 * Checks how model records read loosely typed JSON. Each test builds a record with initWithJson or
 * initWithDic and compares members against a table of expected values. fromEntry joins a key, a
 * JSON fragment and a pointer to member, so one case table can drive several record types at once.
 * Later tests cover keys renamed between JSON and properties, lists of nested records, the way
 * back through toDictionary, and inputs that give no record at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/model/AdConfig.h"
#include "core/model/BaseModel.h"
#include "core/model/SiteInfo.h"
#include "core/model/SiteSubMovie.h"
#include "core/model/VideoCached.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"

namespace {

// The member of a record built from {"<key>": <json>}.
template <class Record, class Member>
Member fromEntry(const std::string& key, const std::string& json, Member Record::*member) {
  // The fragment is spliced in raw, so key "title" with json 7 gives the text {"title": 7}; a
  // fragment that is not itself valid JSON makes the whole object unparsable.
  const auto record = Record::initWithJson("{\"" + key + "\": " + json + "}");
  EXPECT_NE(record, nullptr) << json;
  // On a null record the expectation above already fails, and a value-initialised member is
  // returned so the caller's comparison still runs instead of dereferencing null.
  return record ? (*record).*member : Member{};
}

TEST(BaseModelTest, TextPropertiesTakeTextsAndTheTextOfNumbers) {
  struct Case {
    std::string json;
    // nullopt means the property stays unset: null, arrays and objects are not turned into text,
    // while true becomes "1".
    std::optional<std::string> title;
  };
  const std::vector<Case> cases = {
      {R"("x")", "x"},
      {R"("")", ""},  // an empty text is not nil
      {"7", "7"},
      {"-3", "-3"},
      {"2.5", "2.5"},
      {"true", "1"},
      {"null", std::nullopt},
      {"[1]", std::nullopt},
      {R"({"a": 1})", std::nullopt},
  };
  // Streaming test.json names the case whose comparison failed.
  for (const auto& test : cases) {
    EXPECT_EQ(fromEntry("title", test.json, &VideoPlay::title), test.title) << test.json;
  }
}

TEST(BaseModelTest, IntegerPropertiesTakeNumbersAndNumericTexts) {
  constexpr uint64_t kUnsignedMax = std::numeric_limits<uint64_t>::max();
  constexpr int64_t kSignedMax = std::numeric_limits<int64_t>::max();
  struct Case {
    std::string json;
    uint64_t unsigned64;              // VideoPlay number
    int64_t signed64;                 // AdConfig count
    std::optional<int64_t> optional;  // VideoCached filesize, a number object
  };
  // A text is read from its leading digits after spaces, so " 42abc" gives 42 and "abc" gives 0,
  // and 3.9 is cut to 3. -5 in the unsigned member wraps to 2^64 - 5, which is kUnsignedMax - 4,
  // while the signed members keep -5. The largest unsigned value ends up as kSignedMax in both
  // signed members. Only the optional member tells null and non-numbers apart from zero.
  const std::vector<Case> cases = {
      {"2", 2, 2, 2},
      {R"("2")", 2, 2, 2},
      {R"(" 42abc")", 42, 42, 42},
      {R"("abc")", 0, 0, 0},
      {"3.9", 3, 3, 3},
      {"-5", kUnsignedMax - 4, -5, -5},
      {"true", 1, 1, 1},
      {"3000000000", 3000000000, 3000000000, 3000000000},
      {"18446744073709551615", kUnsignedMax, kSignedMax, kSignedMax},
      {"null", 0, 0, std::nullopt},
      {"[1]", 0, 0, std::nullopt},
      {R"({"n": 1})", 0, 0, std::nullopt},
  };
  for (const auto& test : cases) {
    // One trace labels all three expectations of the case, since they share the same JSON.
    SCOPED_TRACE(test.json);
    EXPECT_EQ(fromEntry("number", test.json, &VideoPlay::number), test.unsigned64);
    EXPECT_EQ(fromEntry("count", test.json, &AdConfig::count), test.signed64);
    EXPECT_EQ(fromEntry("filesize", test.json, &VideoCached::filesize), test.optional);
  }
}

TEST(BaseModelTest, BooleanAndFloatPropertiesTakeNumbersAndTexts) {
  struct Case {
    std::string json;
    bool flag;   // VideoPlay isMp4
    float skip;  // SiteInfo skip
  };
  // The two members read texts differently: "yes" and "true" give a true flag but a skip of 0,
  // since skip takes only a leading number, while " -007" gives true and -7; "0" and "no" give
  // false.
  const std::vector<Case> cases = {
      {"true", true, 1},      {"false", false, 0},   {"1", true, 1},           {"0", false, 0},
      {"2.5", true, 2.5f},    {R"("15")", true, 15}, {R"("0")", false, 0},     {R"("yes")", true, 0},
      {R"("true")", true, 0}, {R"("no")", false, 0}, {R"(" -007")", true, -7}, {"null", false, 0},
      {"[true]", false, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.json);
    EXPECT_EQ(fromEntry("isMp4", test.json, &VideoPlay::isMp4), test.flag);
    EXPECT_FLOAT_EQ(fromEntry("skip", test.json, &SiteInfo::skip), test.skip);
  }
}

TEST(BaseModelTest, DictionaryPropertiesTakeDictionariesOnly) {
  const auto urls = fromEntry("play_urls", R"({"720": "b", "320": "a"})", &VideoPlay::play_urls);
  // The dump keeps 720 before 320 as written, so the dictionary keeps document order rather than
  // sorting its keys.
  EXPECT_EQ(urls.dump(), R"({"720":"b","320":"a"})");  // document order kept
  // Any value that is not a dictionary leaves the property null rather than converting or wrapping
  // it.
  for (const std::string json : {R"("text")", "[1]", "7", "null"}) {
    EXPECT_TRUE(fromEntry("play_urls", json, &VideoPlay::play_urls).is_null()) << json;
  }
}

TEST(BaseModelTest, RenamedPropertiesReadTheirJsonKeyOnly) {
  // The JSON keys id, vod_method and allow_download fill vid, playMethod and downloadMethod,
  // converting as the member types need: the number 7 becomes the text "7", the text "3" the
  // number 3.
  const auto play = VideoPlay::initWithJson(R"({"id": 7, "vod_method": "3", "allow_download": 1, "number": "2"})");
  ASSERT_TRUE(play);
  EXPECT_EQ(play->vid, "7");
  EXPECT_EQ(play->playMethod, 3u);
  EXPECT_EQ(play->downloadMethod, 1u);
  EXPECT_EQ(play->number, 2u);

  // The property names used as JSON keys set nothing, and an unknown key is ignored without
  // failing the record.
  const auto byPropertyName = VideoPlay::initWithJson(R"({"vid": "7", "playMethod": 3, "unknown": 1})");
  ASSERT_TRUE(byPropertyName);
  EXPECT_EQ(byPropertyName->vid, std::nullopt);
  EXPECT_EQ(byPropertyName->playMethod, 0u);

  // A JSON key may differ from its property in case and spelling, as VIDEO_IS_MP4 does for isMp4.
  EXPECT_TRUE(VideoCached::initWithJson(R"({"VIDEO_IS_MP4": 1})")->isMp4);
}

TEST(BaseModelTest, RecordListsKeepTheOrderAndSkipWhatIsNoDictionary) {
  // The list mixes records with 5 and "x"; only the three dictionaries survive, in the order a, b,
  // c.
  const auto group = SiteSubMovie::initWithJson(
      R"({"min": 1, "max": 20, "submovies": [{"id": "a"}, 5, {"id": "b"}, "x", {"id": "c"}]})");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->min, 1);
  EXPECT_EQ(group->max, 20);
  std::vector<std::string> ids;
  for (const auto& play : group->subMovies) ids.push_back(play->vid.value_or("?"));
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));

  // A dictionary where a list is expected gives an empty list rather than one record.
  EXPECT_TRUE(SiteSubMovie::initWithJson(R"({"submovies": {"id": "a"}})")->subMovies.empty());
  // The empty dictionary still makes a record, so two of the four elements survive: {} and {"id":
  // "x"}.
  EXPECT_EQ(VideoPlay::listWithArray(Value::parse(R"([{}, 1, null, {"id": "x"}])")).size(), 2u);
  EXPECT_TRUE(VideoPlay::listWithArray(Value::parse(R"({"id": "x"})")).empty());
}

TEST(BaseModelTest, ToDictionaryUsesPropertyNamesAndLeavesNilOut) {
  const auto info = VideoInfo::initWithJson(
      R"({"id": "12", "tags": "喜剧", "type": "tv", "total": "40", "updated": 1, "share_url": null, "extra": 5})");
  ASSERT_TRUE(info);
  // toDictionary writes property names and the converted values: total "40" comes back as the
  // number 40 and updated 1 as true.
  const Value dictionary = info->toDictionary();
  EXPECT_EQ(dictionary["vid"], "12");
  EXPECT_EQ(dictionary["tagStr"], "喜剧");
  EXPECT_EQ(dictionary["vtype"], "tv");
  EXPECT_EQ(dictionary["total"], 40);
  EXPECT_EQ(dictionary["updated"], true);
  // A boolean never given still appears, as false.
  EXPECT_EQ(dictionary["comment_force"], false);
  // JSON key names, unset optionals such as share_url given null and title never given, and
  // unknown keys like extra are all left out.
  for (const char* absent : {"id", "tags", "type", "share_url", "title", "extra"}) {
    EXPECT_FALSE(dictionary.contains(absent)) << absent;
  }
}

TEST(BaseModelTest, NestedRecordsBecomeNestedDictionaries) {
  const auto site = SiteInfo::initWithJson(R"({"site": "qq", "skip": 15.5, "redirect": true, "siteSubMovies": [
      {"min": 1, "max": 2, "submovies": [
          {"id": "e1", "number": 1, "play_urls": {"720": "http://a/1.m3u8"}, "allow_mp4download": true},
          {"id": "e2", "number": 2}]}]})");
  ASSERT_TRUE(site);
  ASSERT_EQ(site->siteSubMovies.size(), 1u);
  ASSERT_EQ(site->siteSubMovies[0]->subMovies.size(), 2u);

  const Value dictionary = site->toDictionary();
  // 15.5 is exact in a float, so the comparison against the double holds.
  EXPECT_EQ(dictionary["skip"], 15.5);
  EXPECT_EQ(dictionary["redirect"], true);
  // Nesting follows property names too: subMovies here, not the JSON key submovies.
  const Value& episode = dictionary["siteSubMovies"][0]["subMovies"][0];
  EXPECT_EQ(episode["vid"], "e1");
  EXPECT_EQ(episode["number"], 1u);
  EXPECT_EQ(episode["allow_mp4download"], true);
  EXPECT_EQ(episode["play_urls"]["720"], "http://a/1.m3u8");
  // The second episode had no play_urls, and a null dictionary is left out like an unset optional.
  EXPECT_FALSE(dictionary["siteSubMovies"][0]["subMovies"][1].contains("play_urls"));
}

TEST(BaseModelTest, NothingOrANonObjectGivesNoRecord) {
  // initWithDic takes only an object; null, an array, a text and a number each give nullptr.
  for (const Value& input : {Value(), Value::parse("[1, 2]"), Value("text"), Value(7)}) {
    EXPECT_EQ(VideoPlay::initWithDic(input), nullptr) << input.dump();
  }
  // Empty text, invalid or truncated JSON, and valid JSON that is not an object each give nullptr.
  for (const std::string json : {"", "not json", "[1, 2]", R"("text")", "{\"id\": ", "null"}) {
    EXPECT_EQ(VideoPlay::initWithJson(json), nullptr) << json;
  }
  // A Value holding text is parsed as JSON, so "[1]" gives no record while a text holding an
  // object does; an already parsed object is taken as it is.
  EXPECT_EQ(VideoPlay::initWithJson(Value("[1]")), nullptr);
  EXPECT_EQ(VideoPlay::initWithJson(Value(R"({"id": "a"})"))->vid, "a");
  EXPECT_EQ(VideoPlay::initWithJson(Value::parse(R"({"id": "b"})"))->vid, "b");
}

}  // namespace
