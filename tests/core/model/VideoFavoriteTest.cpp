#include <gtest/gtest.h>

#include "core/model/VideoFavorite.h"
#include "core/model/VideoInfo.h"

namespace {

// The favourites file stores "videoId" and "tags"; records read from it carry `vid` and `tagStr`,
// which is what the favourites list reads. Both halves of the swap must hold.
TEST(VideoFavoriteTest, SwappedKeysCarryTheIdAndTagsFromTitleToFileAndBack) {
  const auto info = VideoInfo::initWithJson(
      R"({"id": "123", "tags": "动作 喜剧", "title": "片名", "year": "2016", "rating": "8.5", "poster": "http://p/1.jpg"})");
  ASSERT_TRUE(info);

  const auto storing = VideoFavorite::initWithDic(info->toDictionary());
  ASSERT_TRUE(storing);
  EXPECT_EQ(storing->videoId, "123");
  EXPECT_EQ(storing->tags, "动作 喜剧");
  EXPECT_EQ(storing->vid, std::nullopt);
  EXPECT_EQ(storing->tagStr, std::nullopt);

  const Value stored = storing->toDictionary();
  EXPECT_EQ(stored, Value::parse(R"({"videoId": "123", "title": "片名", "year": "2016", "poster": "http://p/1.jpg",
                                     "rating": "8.5", "tags": "动作 喜剧"})"));

  const auto read = VideoFavorite::initWithDic(stored);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->vid, "123");
  EXPECT_EQ(read->tagStr, "动作 喜剧");
  EXPECT_EQ(read->title, "片名");
  EXPECT_EQ(read->videoId, std::nullopt);
  EXPECT_EQ(read->tags, std::nullopt);
}

}  // namespace
