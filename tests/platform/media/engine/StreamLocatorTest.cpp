#include "platform/media/engine/StreamLocator.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FakeHttpServer.h"

namespace {

constexpr size_t kLimit = 8 << 20;

// A complete media playlist of one segment padded with comment lines to exactly `size` bytes; its
// end tag comes last, so a reader that stops short sees a growing stream.
std::string paddedPlaylist(size_t size) {
  std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nseg0.ts\n";
  const std::string end = "#EXT-X-ENDLIST\n";
  while (text.size() + end.size() < size) {
    const size_t line = std::min<size_t>(1000, size - end.size() - text.size());
    text += std::string(line - 1, '#') + "\n";
  }
  return text + end;
}

TEST(StreamLocatorTest, APlaylistAtTheSizeLimitIsReadWholeAndOnePastItIsRefused) {
  FakeHttpServer backend;
  backend.setText("/fits.m3u8", paddedPlaylist(kLimit));
  backend.setText("/past.m3u8", paddedPlaylist(kLimit + 1));
  const StreamLocator locator(StreamAccess{}, nullptr);

  std::string error;
  const auto fits = locator.locate(backend.url("/fits.m3u8"), error);
  ASSERT_TRUE(fits) << error;
  ASSERT_TRUE(fits->playlist);
  EXPECT_TRUE(fits->playlist->isEnded());
  EXPECT_EQ(fits->playlist->segments().size(), 1u);

  EXPECT_FALSE(locator.locate(backend.url("/past.m3u8"), error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  EXPECT_FALSE(locator.reread(backend.url("/past.m3u8")));
}

}  // namespace
