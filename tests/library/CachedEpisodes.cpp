/*
 * Builds cached-episode fixtures for library tests: a VideoCached record whose playlist and
 * segment addresses point at server_, stored with two segments, optionally given progress or
 * marked done, and a downloader claimed in the shared download manager. Every step finds the
 * record by keyOf, the digest of its id, site and number.
 */
#include "CachedEpisodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "download/CacheFolder.h"
#include "download/DownloadControl.h"
#include "download/VideoDownloader.h"
#include "support/FakeBackend.h"
#include "support/VirtualTime.h"

// Asserts the main thread first, so each caller, track included, must run there.
std::shared_ptr<DownloadControl> CachedEpisodes::manager() {
  MainThread::assertCurrent();
  return DownloadControl::sharedInstance();
}

// Dereferences videoid, site and number, so all three must be set, as record() sets them.
std::string CachedEpisodes::keyOf(const VideoCached& video) {
  return CommonFunction::m3u8MD5(*video.videoid, *video.site, *video.number);
}

std::string CachedEpisodes::segmentAddress(const std::string& id, size_t segment) const {
  return server_.url("/" + id + "/" + std::to_string(segment) + ".ts");
}

std::shared_ptr<VideoCached> CachedEpisodes::record(const std::string& id) const {
  auto video = std::make_shared<VideoCached>();
  video->videoid = id;
  video->videoTitle = "片名" + id;
  video->number = "1";
  video->numberTitle = "1";
  video->site = "site";
  video->m3u8Url = server_.url("/" + id + "/index.m3u8");
  video->playUrl = "http://127.0.0.1:1/page/" + id;
  // Set last because keyOf reads the fields set above.
  video->m3u8UrlMd5 = keyOf(*video);
  return video;
}

std::shared_ptr<VideoCached> CachedEpisodes::cached(const std::string& id, int64_t doneBytes) {
  auto video = record(id);
  EXPECT_TRUE(SqliteHandle::cachedVideo(*video));
  // Segments 0 and 1, which progress names by index.
  EXPECT_TRUE(SqliteHandle::cachedTs({segmentAddress(id, 0), segmentAddress(id, 1)}, keyOf(*video)));
  // A doneBytes of zero or less stores no progress.
  if (doneBytes > 0) progress(*video, 0, doneBytes);
  time_.loop().advance(2);
  return video;
}

void CachedEpisodes::progress(const VideoCached& video, size_t segment, int64_t bytes) const {
  const auto address = segmentAddress(*video.videoid, segment);
  EXPECT_TRUE(SqliteHandle::updateTs(keyOf(video), CacheFolder::segmentKey(address), bytes));
}

void CachedEpisodes::finish(const VideoCached& video) {
  EXPECT_TRUE(SqliteHandle::completedBySite(*video.site, *video.videoid, *video.number));
}

std::shared_ptr<VideoDownloader> CachedEpisodes::track(const VideoCached& video) {
  auto downloader = std::make_shared<VideoDownloader>(manager());
  downloader->setVideoCached(std::make_shared<VideoCached>(video));
  // Claims the key, then enters it with the same downloader; each is expected to succeed.
  EXPECT_TRUE(manager()->claim(keyOf(video), downloader));
  EXPECT_TRUE(manager()->enter(keyOf(video), downloader.get()));
  return downloader;
}
