/*
 * Drives the download engine end to end against a local fake server through the DownloadEngineTest
 * fixture. Each test serves playlists and bodies, adds an episode with addAndWait and pumps until
 * the manager's queue drains or the episode is finished. It then checks the cache folder's files,
 * the local playlist text and the SQLite rows. Cases cover finished HLS and MP4 copies, adds
 * refused with code 2 before any segment is fetched, partial failures that leave rows pending and
 * the playlist open, and redirects and master playlists that change what relative lines resolve
 * against. The last test checks progress throttling under virtual time, with no server.
 */
#include "cache/VideoDownloader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DownloadEngineFixture.h"
#include "cache/CacheFolder.h"
#include "core/store/SqliteHandle.h"
#include "support/VirtualTime.h"

namespace {

// Reads in binary so segment bodies compare byte for byte; a file that cannot be opened yields an
// empty string because the iterator range is empty.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(DownloadEngineTest, HlsEpisodeIsCachedWithAPlainLocalPlaylist) {
  const auto video = episode("100", serveEpisode("ep", 3));
  const auto added = addAndWait(video);
  ASSERT_FALSE(added.error);
  ASSERT_TRUE(added.downloader);
  auto progress = std::make_shared<ProgressRecorder>();
  added.downloader->setDelegate(progress);

  // A downloader leaves downloadVideos once it ends, so both conditions together mean the episode
  // finished and nothing of it still runs.
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video) && manager()->downloadVideos().empty(); }));
  const auto folder = folderOf(*video);
  for (size_t i = 0; i < 3; ++i) {
    // Segment files are named by the key of the absolute segment URL, so each key is rebuilt from
    // the server's address, not from the playlist's relative line.
    const std::string key = CacheFolder::segmentKey(server.url("/ep/" + std::to_string(i) + ".ts"));
    EXPECT_EQ(readFile(folder / (key + ".ts")), segmentBody("ep", i));
  }
  const std::string playlist = readFile(folder / "playlist.m3u8");
  // A finished copy carries the end tag and none of the pending "CUSTOMER" lines, and no
  // playlist-type tag is written into it.
  EXPECT_NE(playlist.find("#EXT-X-ENDLIST"), std::string::npos);
  EXPECT_EQ(playlist.find("CUSTOMER"), std::string::npos);
  EXPECT_EQ(playlist.find("PLAYLIST-TYPE"), std::string::npos);

  // Only the first request for segment 0 is inspected; its headers pin what every segment fetch is
  // expected to send.
  const auto segment = server.requestsFor("/ep/0.ts").at(0);
  EXPECT_EQ(segment.header("user-agent"), "AppleCoreMedia/1.0.0.9A405 (iPhone; U; CPU OS 5_0_1 like Mac OS X; zh_cn)");
  EXPECT_EQ(segment.header("accept-encoding"), "identity");
  EXPECT_EQ(segment.header("accept"), "*/*");

  // Adding the same m3u8 address under the same videoid after it finished is refused with code 1
  // and the localized message below.
  const auto again = addAndWait(episode("100", video->m3u8Url.value()));
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->code(), 1);
  EXPECT_EQ(again.error->localizedDescription(), "本地已完成中已存在该资源！");
}

// The last of two segments fails in three ways, while segment 0 always succeeds, so each case must
// end with one row done and one pending.
TEST_F(DownloadEngineTest, AFailedLastSegmentLeavesTheEpisodeUnfinishedAndTheTable) {
  struct Case {
    const char* name;
    FakeBackend::Reply reply;
    bool refused;
  };
  FakeBackend::Reply notFound;
  notFound.status = 404;
  notFound.body = "gone";
  FakeBackend::Reply truncated;
  truncated.body = std::string(4000, 'x');
  truncated.contentLength = 8000;
  // "truncated" sends 4000 bytes where its length header promised 8000; "refused" points at port 1
  // on loopback, where the connection is expected to be refused.
  const Case cases[] = {{"404", notFound, false}, {"truncated", truncated, false}, {"refused", {}, true}};

  // Each case gets its own videoid and path prefix so rows and folders from earlier cases are not
  // counted.
  int videoid = 200;
  for (const auto& c : cases) {
    const std::string name = std::string("f") + c.name;
    // In the refused case the line is already absolute, so it is used as is and its key comes from
    // that URL rather than from the server.
    const std::string lastUri = c.refused ? "http://127.0.0.1:1/last.ts" : "last.ts";
    server.setReply("/" + name + "/0.ts", replyOf(segmentBody(name, 0)));
    server.setReply("/" + name + "/last.ts", c.reply);
    server.setText("/" + name + "/index.m3u8",
                   "#EXTM3U\n#EXTINF:10,\n0.ts\n#EXTINF:10,\n" + lastUri + "\n#EXT-X-ENDLIST\n");
    const auto video = episode(std::to_string(videoid++), server.url("/" + name + "/index.m3u8"));

    ASSERT_FALSE(addAndWait(video).error) << c.name;
    // Only the queue is awaited here, since a failed segment means the episode is never marked
    // finished.
    ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); })) << c.name;
    EXPECT_FALSE(isFinished(*video)) << c.name;
    EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("1"), *video->videoid, *video->site, *video->number), 1) << c.name;
    EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("0"), *video->videoid, *video->site, *video->number), 1) << c.name;
    const std::string playlist = readFile(folderOf(*video) / "playlist.m3u8");
    // The failed segment keeps its pending "#CUSTOMER" line, and the "#CUSTONER END LIST" marker
    // stands where the end tag would be.
    EXPECT_NE(playlist.find("#CUSTOMER"), std::string::npos) << c.name;
    EXPECT_NE(playlist.find("#CUSTONER END LIST"), std::string::npos) << c.name;
    const auto lastKey = CacheFolder::segmentKey(c.refused ? lastUri : server.url("/" + name + "/last.ts"));
    // A failed fetch leaves no segment file behind, not even the 4000 bytes the truncated reply
    // did send.
    EXPECT_FALSE(std::filesystem::exists(folderOf(*video) / (lastKey + ".ts"))) << c.name;
  }
}

// Rows are marked done in groups once their files are synced and the playlist names them: while
// the next segment is slow the ones stored are committed within the interval, and a pause keeps
// the ones stored since the last commit.
TEST_F(DownloadEngineTest, StoredSegmentsAreCommittedWhileTheNextIsSlowAndAtAPause) {
  // "slow" checks the commit made while segment 1 is still downloading; "pause" checks the commit
  // made when the episode is cancelled right after segment 0 is stored.
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "pause" : "slow");
    const std::string name = pause ? "paused" : "slow";
    const auto video = episode(pause ? "151" : "150", serveEpisode(name, 3));
    // The 3.0 makes segment 1 the slow one, and the slow branch waits at most 2 seconds, so its
    // commit cannot come from the episode ending.
    server.setReply("/" + name + "/1.ts", replyOf(segmentBody(name, 1), 200, 3.0));
    ASSERT_FALSE(addAndWait(video).error);
    const std::string key = CacheFolder::segmentKey(server.url("/" + name + "/0.ts"));
    const auto folder = folderOf(*video);
    const auto doneRows = [&] {
      return SqliteHandle::tsCountByStatus(Value("1"), *video->videoid, *video->site, *video->number);
    };

    if (pause) {
      // Waiting for segment 0's file and then cancelling makes the pause, not an interval, the
      // only thing that can commit it.
      ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(folder / (key + ".ts")); }));
      manager()->cancelDownload(keyOf(*video));
    } else {
      // Well before the slow one ends.
      ASSERT_TRUE(pumpUntil([&] { return doneRows() == 1; }, std::chrono::seconds(2)));
      // The downloader still exists, so the row was marked done while the episode was running.
      EXPECT_TRUE(manager()->downloaderForKey(keyOf(*video)));
    }
    EXPECT_EQ(doneRows(), 1);
    const std::string playlist = readFile(folder / "playlist.m3u8");
    // Once committed, segment 0's line is no longer a pending entry but the loopback address built
    // from site, videoid, number "1" and its key.
    EXPECT_EQ(playlist.find("#CUSTOMER" + key), std::string::npos);
    EXPECT_NE(playlist.find(CacheFolder::loopbackAddress("site", *video->videoid, "1", key)), std::string::npos);
    // Cancelling in both branches stops the episode before the next iteration reuses the server.
    manager()->cancelDownload(keyOf(*video));
  }
}

// Four sources with nothing to cache: segments of 0.9 and 0 seconds, a playlist with no segments,
// a master naming a variant the server was never given, and an MP4 answering 404.
TEST_F(DownloadEngineTest, AddsThatFindNothingToCacheAnswerCode2) {
  server.setText("/short/index.m3u8", "#EXTM3U\n#EXTINF:0.9,\na.ts\n#EXTINF:0,\nb.ts\n#EXT-X-ENDLIST\n");
  server.setText("/empty/index.m3u8", "#EXTM3U\n#EXT-X-ENDLIST\n");
  server.setText("/master/index.m3u8", "#EXT-X-STREAM-INF:BANDWIDTH=900000\nmissing.m3u8\n");
  server.setReply("/movie.mp4", replyOf("no", 404));
  const std::pair<std::string, bool> sources[] = {{"/short/index.m3u8", false},
                                                  {"/empty/index.m3u8", false},
                                                  {"/master/index.m3u8", false},
                                                  {"/movie.mp4", true}};
  int videoid = 300;
  for (const auto& [path, isMp4] : sources) {
    const auto video = episode(std::to_string(videoid++), server.url(path), isMp4);
    const auto added = addAndWait(video);
    ASSERT_TRUE(added.error) << path;
    EXPECT_EQ(added.error->code(), 2) << path;
    EXPECT_EQ(added.error->localizedDescription(), "缓存失败，该资源可能已失效！");
    // A refused add leaves no cached row for the episode's key.
    EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video))) << path;
  }
  EXPECT_TRUE(manager()->downloadVideos().empty());
}

// Each playlist has a feature a local copy cannot reproduce: no end tag, AES-128 keys, an init
// map, byte ranges, or audio in a separate rendition.
TEST_F(DownloadEngineTest, PlaylistsACopyCannotPlayFaithfullyAreRefusedAtTheAdd) {
  const std::string segment = "#EXTINF:10,\n0.ts\n";
  server.setReply("/r/0.ts", replyOf(segmentBody("r", 0)));
  server.setText("/r/variant.m3u8", "#EXTM3U\n" + segment + "#EXT-X-ENDLIST\n");
  const std::pair<std::string, std::string> playlists[] = {
      {"live", "#EXTM3U\n" + segment},
      {"encrypted", "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k.key\"\n" + segment + "#EXT-X-ENDLIST\n"},
      {"initialised", "#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n" + segment + "#EXT-X-ENDLIST\n"},
      {"ranged", "#EXTM3U\n#EXTINF:10,\n#EXT-X-BYTERANGE:1000@0\n0.ts\n#EXT-X-ENDLIST\n"},
      {"renditions",
       "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"en\",URI=\"audio.m3u8\"\n"
       "#EXT-X-STREAM-INF:BANDWIDTH=800000,AUDIO=\"a\"\nvariant.m3u8\n"},
  };
  int videoid = 700;
  for (const auto& [name, text] : playlists) {
    server.setText("/r/" + name + ".m3u8", text);
    const auto video = episode(std::to_string(videoid++), server.url("/r/" + name + ".m3u8"));
    const auto added = addAndWait(video);
    ASSERT_TRUE(added.error) << name;
    EXPECT_EQ(added.error->code(), 2) << name;
    EXPECT_EQ(added.error->localizedDescription(), "缓存失败，该资源可能已失效！") << name;
    EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video))) << name;
    EXPECT_TRUE(SqliteHandle::tsByM3u8Md5(keyOf(*video)).empty()) << name;
    EXPECT_FALSE(std::filesystem::exists(folderOf(*video))) << name;
  }
  // Segment 0 is never requested by any case, so every refusal is made from the playlist text
  // alone; the renditions master is refused even though its variant is served and plain.
  EXPECT_TRUE(server.requestsFor("/r/0.ts").empty());
  EXPECT_TRUE(manager()->downloadVideos().empty());
}

// Each is large enough that matching over whole texts or lines took from seconds to minutes.
TEST_F(DownloadEngineTest, HostilePlaylistsAreRefusedWithoutStallingTheAdd) {
  // Repeats the piece until the text reaches at least the given size, overshooting by less than
  // one piece.
  const auto repeated = [](const std::string& piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
  };
  const std::string segment = "#EXTINF:10,\n0.ts\n";
  // The first three never close their long runs of tags, and "oversized" has at least
  // kMaxPlaylistBytes of segment lines before its header and end tag are added, so it exceeds the
  // limit by construction.
  const std::pair<std::string, std::string> playlists[] = {
      {"extinf", "#EXTM3U\n" + repeated("#EXTINF:", 400'000)},
      {"streaminf", "#EXTM3U\n" + repeated("#EXT-X-STREAM-INF:", 450'000)},
      {"longline", "#EXTM3U\n" + repeated("#EXT-X-MEDIA:", 400'000) + "\n#EXT-X-ENDLIST\n"},
      {"oversized", "#EXTM3U\n" + repeated(segment, VideoDownloader::kMaxPlaylistBytes) + "#EXT-X-ENDLIST\n"},
  };
  int videoid = 800;
  for (const auto& [name, text] : playlists) {
    server.setText("/h/" + name + ".m3u8", text);
    const auto video = episode(std::to_string(videoid++), server.url("/h/" + name + ".m3u8"));
    const auto added = addAndWait(video);
    ASSERT_TRUE(added.error) << name;
    EXPECT_EQ(added.error->code(), 2) << name;
    EXPECT_TRUE(SqliteHandle::tsByM3u8Md5(keyOf(*video)).empty()) << name;
    EXPECT_FALSE(std::filesystem::exists(folderOf(*video))) << name;
  }
  // The oversized playlist's segment is never fetched, so the size check comes before any segment
  // work.
  EXPECT_TRUE(server.requestsFor("/h/0.ts").empty());
  EXPECT_TRUE(manager()->downloadVideos().empty());
}

TEST_F(DownloadEngineTest, TagsBetweenExtinfAndItsAddressAreKeptAndNeverFetched) {
  // The folder a tag line would name if it were taken for an address.
  server.setText("/t/", "<html>index of /t/</html>");
  server.setReply("/t/0.ts", replyOf(segmentBody("t", 0)));
  server.setReply("/t/1.ts", replyOf(segmentBody("t", 1)));
  // CRLF line endings, a date tag and a discontinuity tag between EXTINF and the address, and a
  // blank line must all be kept as they are.
  server.setText("/t/index.m3u8",
                 "#EXTM3U\r\n#EXTINF:10,\r\n#EXT-X-PROGRAM-DATE-TIME:2020-01-01T00:00:00Z\r\n0.ts\r\n"
                 "#EXTINF:10,\r\n#EXT-X-DISCONTINUITY\r\n\r\n1.ts\r\n#EXT-X-ENDLIST\r\n");
  const auto video = episode("800", server.url("/t/index.m3u8"));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video) && manager()->downloadVideos().empty(); }));

  // No request reached "/t/", so neither a tag line nor the blank line was resolved as a segment
  // address.
  EXPECT_TRUE(server.requestsFor("/t/").empty());
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(keyOf(*video)).size(), 2u);
  const auto folder = folderOf(*video);
  std::string addresses[2];
  for (size_t i = 0; i < 2; ++i) {
    const std::string key = CacheFolder::segmentKey(server.url("/t/" + std::to_string(i) + ".ts"));
    EXPECT_EQ(readFile(folder / (key + ".ts")), segmentBody("t", i));
    addresses[i] = CacheFolder::loopbackAddress("site", "800", "1", key);
  }
  // The local playlist keeps every tag, CRLF and blank line byte for byte and only replaces each
  // address line with its loopback address.
  EXPECT_EQ(readFile(folder / "playlist.m3u8"),
            "#EXTM3U\r\n#EXTINF:10,\r\n#EXT-X-PROGRAM-DATE-TIME:2020-01-01T00:00:00Z\r\n" + addresses[0] +
                "\r\n#EXTINF:10,\r\n#EXT-X-DISCONTINUITY\r\n\r\n" + addresses[1] + "\r\n#EXT-X-ENDLIST\r\n");
}

TEST_F(DownloadEngineTest, MasterPlaylistFetchesTheHighestVariantAsTheBase) {
  // The higher variant is listed second with BANDWIDTH 1500000 against 800000, and RESOLUTION
  // comes before BANDWIDTH, so neither list order nor attribute order may decide the choice.
  server.setText("/m/master.m3u8",
                 "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n"
                 "#EXT-X-STREAM-INF:RESOLUTION=1280x720,BANDWIDTH=1500000\nhigh/index.m3u8\n");
  serveEpisode("m/high", 2);
  const auto video = episode("400", server.url("/m/master.m3u8"));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  // Only the high variant is served; the low one being never requested shows the choice is made
  // from the master's text alone.
  EXPECT_TRUE(server.requestsFor("/m/low/index.m3u8").empty());
  EXPECT_EQ(server.requestsFor("/m/high/1.ts").size(), 1u);
}

TEST_F(DownloadEngineTest, RelativeLinesResolveAgainstTheAddressRedirectsEndedAt) {
  // Installs a 302 reply whose Location is a path on the same server.
  const auto redirectTo = [this](const std::string& path, const std::string& target) {
    FakeBackend::Reply redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", target}};
    server.setReply(path, redirect);
  };
  serveEpisode("r/direct", 2);
  serveEpisode("r/variant", 2);
  redirectTo("/m3u8", "/r/direct/index.m3u8");
  // A master behind a redirect whose chosen variant redirects again.
  server.setText("/r/master.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=900000\nvariant.m3u8\n");
  redirectTo("/mm3u8", "/r/master.m3u8");
  redirectTo("/r/variant.m3u8", "/r/variant/index.m3u8");

  struct Case {
    const char* videoid;
    const char* path;
    const char* media;
  };
  // Case 900: "/m3u8" redirects to "/r/direct/index.m3u8", so "0.ts" must resolve to
  // "/r/direct/0.ts". Case 901: "/mm3u8" redirects to the master, whose "variant.m3u8" resolves to
  // "/r/variant.m3u8" and redirects again, so segments come from "/r/variant/".
  for (const auto& [videoid, path, media] : {Case{"900", "/m3u8", "r/direct"}, Case{"901", "/mm3u8", "r/variant"}}) {
    // The query string, with an empty sid, rides along on the first address only.
    const auto video = episode(videoid, server.url(path) + "?o=abc&sid=&v=1");
    ASSERT_FALSE(addAndWait(video).error) << path;
    ASSERT_TRUE(pumpUntil([&] { return isFinished(*video) && manager()->downloadVideos().empty(); })) << path;

    const auto folder = folderOf(*video);
    const std::string playlist = readFile(folder / "playlist.m3u8");
    for (size_t i = 0; i < 2; ++i) {
      const std::string key = CacheFolder::segmentKey(server.url("/" + std::string(media) + "/" + std::to_string(i) + ".ts"));
      EXPECT_EQ(readFile(folder / (key + ".ts")), segmentBody(media, i)) << path;
      EXPECT_NE(playlist.find(CacheFolder::loopbackAddress("site", videoid, "1", key)), std::string::npos) << path;
    }
  }
  // Resolving against the address before its redirect would have fetched "/0.ts" or "/r/0.ts";
  // neither was requested.
  EXPECT_TRUE(server.requestsFor("/0.ts").empty());
  EXPECT_TRUE(server.requestsFor("/r/0.ts").empty());
}

TEST_F(DownloadEngineTest, Mp4EpisodeProbesDownloadsAndResumesAPartialFile) {
  std::string movie(300000, '\0');
  // Each byte is (7i + i/1000) mod 256, so a resumed download at a wrong offset would not match;
  // for example byte 1000 is 7001 mod 256 = 89.
  for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
  FakeBackend::Reply cut = replyOf(movie);
  // The first reply cuts the connection after 100000 of the 300000 bytes, leaving a partial file.
  cut.dropAfterBytes = 100000;
  server.setReply("/movie.mp4", cut);
  const auto video = episode("500", server.url("/movie.mp4"), true);
  auto progress = std::make_shared<ProgressRecorder>();

  const auto added = addAndWait(video);
  ASSERT_FALSE(added.error);
  added.downloader->setDelegate(progress);
  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  EXPECT_FALSE(isFinished(*video));
  // The full size of 300000 is stored although only part of the body arrived.
  EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video))->filesize, 300000);
  // With false the size is read from the unfinished copy; it must lie strictly between 0 and the
  // whole movie.
  const auto partial = DownloadControl::mp4CompletedSize("site", "500", "1", false);
  EXPECT_GT(partial, 0u);
  EXPECT_LT(partial, movie.size());

  server.setReply("/movie.mp4", replyOf(movie));
  // Re-adding by the episode's key resumes the same entry instead of starting over.
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  const auto requests = server.requestsFor("/movie.mp4");
  // The last request asks for the bytes from exactly the partial size onward.
  EXPECT_EQ(requests.back().header("range"), "bytes=" + std::to_string(partial) + "-");
  // MP4 fetches send a different user agent from the one the HLS segment fetch sent.
  EXPECT_EQ(requests.front().header("user-agent"),
            "AppleCoreMedia/1.0.0.11A501 (iPhone; U; CPU OS 7_0_2 like Mac OS X; zh_cn)");
  EXPECT_EQ(readFile(folderOf(*video) / (keyOf(*video) + ".mp4")), movie);
  EXPECT_EQ(DownloadControl::mp4CompletedSize("site", "500", "1", true), movie.size());
  const auto finished = SqliteHandle::allDownloadVideos(true);
  ASSERT_EQ(finished.videos.size(), 1u);
  EXPECT_EQ(finished.videos[0]->completedsize, 300000);
}

// The episode row and its single ts row are written directly, with a filesize of 5000 that no file
// backs yet.
TEST_F(DownloadEngineTest, MovingAnMp4EpisodeToFinishedNeedsItsPartialFile) {
  auto video = episode("600", server.url("/slow.mp4"), true);
  video->filesize = 5000;
  ASSERT_TRUE(SqliteHandle::cachedVideo(*video));
  ASSERT_TRUE(SqliteHandle::cachedTs({*video->m3u8Url}, keyOf(*video)));
  std::filesystem::create_directories(folderOf(*video));

  // Without the partial file on disk the move to finished does nothing.
  manager()->completedMp4BySite("site", "600", "1");
  EXPECT_FALSE(isFinished(*video));

  // The partial file name is the key plus ".mp4.download.mp4"; 1234 bytes are written into it.
  std::ofstream(folderOf(*video) / (keyOf(*video) + ".mp4.download.mp4"), std::ios::binary) << std::string(1234, 'p');
  manager()->completedMp4BySite("site", "600", "1");
  EXPECT_TRUE(isFinished(*video));
  // On the move the stored filesize becomes the partial file's 1234 bytes, replacing the 5000 from
  // the row.
  EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video))->filesize, 1234);
  EXPECT_EQ(DownloadControl::mp4CompletedSize("site", "600", "1", true), 1234u);
  // After the move the size is found only on the finished side; the unfinished side reports 0.
  EXPECT_EQ(DownloadControl::mp4CompletedSize("site", "600", "1", false), 0u);
}

// Twenty chunks of 100 + n bytes arrive 0.5 s apart under virtual time; reporting every 2 seconds
// keeps every fourth, chunks 0, 4, 8, 12 and 16, each reported with its own byte count.
TEST(VideoDownloaderProgressTest, ChunksEveryHalfSecondAreReportedEveryTwoSeconds) {
  VirtualTime time;
  // An empty control pointer suffices, since only delegate reporting is exercised.
  auto downloader = std::make_shared<VideoDownloader>(std::weak_ptr<DownloadControl>());
  auto progress = std::make_shared<ProgressRecorder>();
  downloader->setDelegate(progress);
  auto request = HttpRequest::requestWithURL("http://127.0.0.1/x.ts");
  for (int64_t chunk = 0; chunk < 20; ++chunk) {
    downloader->didReceiveBytes(*request, 100 + chunk);
    time.clock().advanceBy(0.5);
  }
  EXPECT_EQ(progress->chunks, (std::vector<int64_t>{100, 104, 108, 112, 116}));
}

}  // namespace
