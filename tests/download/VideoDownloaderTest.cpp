#include "download/VideoDownloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>

#include <sqlite3.h>

#include "DownloadEngineFixture.h"
#include "core/store/SqliteHandle.h"
#include "download/CacheFolder.h"
#include "platform/dispatch/MainThread.h"
#include "support/FileText.h"
#include "support/HeldReply.h"
#include "support/LogCapture.h"
#include "support/VirtualTime.h"

namespace {

// The bytes of a stand-in movie of 300,000 bytes.
std::string movieBytes() {
  std::string movie(300000, '\0');
  for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
  return movie;
}

// The movie's reply, its connection closed after the first 100,000 bytes.
FakeBackend::Reply cutMovie(const std::string& movie) {
  FakeBackend::Reply cut;
  cut.body = movie;
  cut.dropAfterBytes = 100000;
  return cut;
}

TEST_F(DownloadEngineTest, HlsEpisodeIsCachedWithAPlainLocalPlaylist) {
  const auto video = episode("100", serveEpisode("ep", 3));
  const auto added = addAndWait(video);
  ASSERT_FALSE(added.error);
  ASSERT_TRUE(added.downloader);
  auto progress = std::make_shared<ProgressRecorder>();
  added.downloader->setDelegate(progress);

  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video) && manager()->downloadVideos().empty(); }));
  const auto folder = folderOf(*video);
  for (size_t i = 0; i < 3; ++i) {
    const std::string key = CacheFolder::segmentKey(server.url("/ep/" + std::to_string(i) + ".ts"));
    EXPECT_EQ(readFile(folder / (key + ".ts")), segmentBody("ep", i));
  }
  const std::string playlist = readFile(folder / "playlist.m3u8");
  EXPECT_NE(playlist.find("#EXT-X-ENDLIST"), std::string::npos);
  EXPECT_EQ(playlist.find("CUSTOMER"), std::string::npos);
  EXPECT_EQ(playlist.find("PLAYLIST-TYPE"), std::string::npos);

  const auto segment = server.requestsFor("/ep/0.ts").at(0);
  EXPECT_EQ(segment.header("user-agent"), "AppleCoreMedia/1.0.0.9A405 (iPhone; U; CPU OS 5_0_1 like Mac OS X; zh_cn)");
  EXPECT_EQ(segment.header("accept-encoding"), "identity");
  EXPECT_EQ(segment.header("accept"), "*/*");

  const auto again = addAndWait(episode("100", video->m3u8Url.value()));
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->code(), 1);
  EXPECT_EQ(again.error->localizedDescription(), "本地已完成中已存在该资源！");
}

// Whatever a server answers in a segment's place, with a 200 or not, is not stored: the row stays
// pending, to be fetched at the next start, and the episode unfinished. The delegate hears so.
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
  FakeBackend::Reply page = replyOf("<html><body>502 Bad Gateway</body></html>");
  page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  // Stream bytes under a page's type: the type alone refuses it.
  FakeBackend::Reply typedAsPage = replyOf(segmentBody("typed", 1));
  typedAsPage.headers = {{"Content-Type", "Text/HTML"}};
  // Cut short mid-packet by a server that announced only what it sent.
  const FakeBackend::Reply cutShort = replyOf(segmentBody("cut", 1).substr(0, 1000));
  const FakeBackend::Reply notStream = replyOf(std::string(188 * 4, 'x'));
  const Case cases[] = {{"404", notFound, false},        {"truncated", truncated, false},
                        {"refused", {}, true},           {"page", page, false},
                        {"empty", replyOf(""), false},   {"typed", typedAsPage, false},
                        {"cut", cutShort, false},        {"garbage", notStream, false}};

  const auto listener = addRecorder->listener = std::make_shared<ProgressRecorder>();
  int videoid = 200;
  for (const auto& c : cases) {
    const std::string name = std::string("f") + c.name;
    const std::string lastUri = c.refused ? "http://127.0.0.1:1/last.ts" : "last.ts";
    server.setReply("/" + name + "/0.ts", replyOf(segmentBody(name, 0)));
    server.setReply("/" + name + "/last.ts", c.reply);
    server.setText("/" + name + "/index.m3u8",
                   "#EXTM3U\n#EXTINF:10,\n0.ts\n#EXTINF:10,\n" + lastUri + "\n#EXT-X-ENDLIST\n");
    const auto video = episode(std::to_string(videoid++), server.url("/" + name + "/index.m3u8"));

    const int failedBefore = listener->failed;
    ASSERT_FALSE(addAndWait(video).error) << c.name;
    ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); })) << c.name;
    EXPECT_FALSE(isFinished(*video)) << c.name;
    ASSERT_EQ(listener->failed, failedBefore + 1) << c.name;
    EXPECT_EQ(listener->outcomes.back(), DownloadOutcome::incomplete(1)) << c.name;
    ASSERT_TRUE(listener->errors.back()) << c.name;
    EXPECT_EQ(listener->errors.back()->code(), 2);
    EXPECT_EQ(listener->errors.back()->localizedDescription(), "缓存失败，该资源可能已失效！");
    EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("1"), *video->videoid, *video->site, *video->number), 1) << c.name;
    EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("0"), *video->videoid, *video->site, *video->number), 1) << c.name;
    const std::string playlist = readFile(folderOf(*video) / "playlist.m3u8");
    EXPECT_NE(playlist.find("#CUSTOMER"), std::string::npos) << c.name;
    EXPECT_NE(playlist.find("#CUSTONER END LIST"), std::string::npos) << c.name;
    const auto lastKey = CacheFolder::segmentKey(c.refused ? lastUri : server.url("/" + name + "/last.ts"));
    EXPECT_FALSE(std::filesystem::exists(folderOf(*video) / (lastKey + ".ts"))) << c.name;
    if (c.refused) continue;

    // Fetched again at the next start, and whole then.
    server.setReply("/" + name + "/last.ts", replyOf(segmentBody(name, 1)));
    manager()->addDownloadWithM3u8Md5(keyOf(*video));
    ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); })) << c.name;
    EXPECT_EQ(readFile(folderOf(*video) / (lastKey + ".ts")), segmentBody(name, 1)) << c.name;
  }
}

// A disk that takes no more ends the run at once, as a failure with the system's reason: the
// segments after it are not asked for, and no partial file is left behind. The third segment's
// partial file is made /dev/full, where every write meets ENOSPC.
TEST_F(DownloadEngineTest, AFullDiskEndsTheRunAtOnceAndLeavesNoPartialFile) {
  constexpr size_t kSegments = 60;
  const auto video = episode("250", serveEpisode("full", kSegments));
  // Slow enough to put the full file in place before the third segment arrives.
  server.setReply("/full/0.ts", replyOf(segmentBody("full", 0), 200, 0.5));
  const auto listener = addRecorder->listener = std::make_shared<ProgressRecorder>();
  ASSERT_FALSE(addAndWait(video).error);
  const auto folder = folderOf(*video);
  const auto third = CacheFolder::segmentKey(server.url("/full/2.ts"));
  std::filesystem::create_symlink("/dev/full", CacheFolder::segmentTemporaryPath(folder, third));

  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  ASSERT_EQ(listener->failed, 1);
  const auto outcome = listener->outcomes.back();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->kind(), DownloadOutcome::Kind::Failed);
  EXPECT_EQ(outcome->cause(), DownloadOutcome::Cause::Disk);
  EXPECT_NE(outcome->reason().find("No space left on device"), std::string::npos) << outcome->reason();
  ASSERT_TRUE(listener->errors.back());
  EXPECT_EQ(listener->errors.back()->localizedDescription(), DownloadOutcome::kDiskText);

  size_t asked = 0;
  for (size_t i = 0; i < kSegments; ++i) asked += server.requestsFor("/full/" + std::to_string(i) + ".ts").size();
  // Those already on their way when the failure reached the main loop, and no more.
  EXPECT_LE(asked, 3 + VideoDownloader::kRequestsAhead);
  EXPECT_TRUE(CacheFolder::partialSegmentKeys(folder).empty());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(CacheFolder::segmentTemporaryPath(folder, third))));
  EXPECT_FALSE(isFinished(*video));
  // What was stored before the failure is kept.
  EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("1"), *video->videoid, *video->site, *video->number), 2);
}

// A commit that cannot mark its rows done ends the run on the disk, and the log says why once,
// with the outcome. The database refuses the rows' update through a trigger of the test's own.
TEST_F(DownloadEngineTest, AFailedCommitEndsTheRunWithItsReasonLoggedOnce) {
  const auto video = episode("255", serveEpisode("unmarked", 1));
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(SqliteHandle::dataFilePath().c_str(), &database), SQLITE_OK);
  const int created =
      sqlite3_exec(database, "CREATE TRIGGER refuseDone BEFORE UPDATE ON TSFILES BEGIN SELECT RAISE(ABORT, 'no'); END;",
                   nullptr, nullptr, nullptr);
  sqlite3_close(database);
  ASSERT_EQ(created, SQLITE_OK);
  const auto listener = addRecorder->listener = std::make_shared<ProgressRecorder>();
  const LogCapture console;

  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  ASSERT_EQ(listener->failed, 1);
  const auto outcome = listener->outcomes.back();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->cause(), DownloadOutcome::Cause::Disk);
  EXPECT_EQ(outcome->reason(), "cannot mark the segments done in the download database");
  const auto logged = console.lines();
  const auto naming = [](const std::string& line) {
    return line.find("cannot mark the segments done") != std::string::npos;
  };
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(), naming), 1);
  EXPECT_TRUE(console.contains("video " + keyOf(*video) + " " + outcome->description()));
  EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("0"), *video->videoid, *video->site, *video->number), 1);
}

// A segment goes to its file as it arrives: while one is still coming, part of it is on disk and
// none of it waits in the request.
TEST_F(DownloadEngineTest, ASegmentIsWrittenToItsFileAsItArrives) {
  const std::string body = segmentBody("big", 0) + std::string(188 * 2000, '\x47');
  FakeBackend::Reply slow = replyOf(body);
  slow.chunkBytes = 188 * 100;
  slow.pauseSeconds = 0.05;
  server.setReply("/big/0.ts", slow);
  server.setText("/big/index.m3u8", "#EXTM3U\n#EXTINF:10,\n0.ts\n#EXT-X-ENDLIST\n");
  const auto video = episode("250", server.url("/big/index.m3u8"));
  ASSERT_FALSE(addAndWait(video).error);

  const std::string key = CacheFolder::segmentKey(server.url("/big/0.ts"));
  const auto partial = folderOf(*video) / (key + ".ts.download");
  ASSERT_TRUE(pumpUntil([&] {
    std::error_code error;
    const auto size = std::filesystem::file_size(partial, error);
    return !error && size > 0 && size < body.size();
  }));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  EXPECT_EQ(readFile(folderOf(*video) / (key + ".ts")), body);
  EXPECT_FALSE(std::filesystem::exists(partial));
}

// An episode longer than the requests made ahead is fetched whole, each segment asked for once; a
// segment cut short leaves its partial file, which the next start continues with a Range while
// the segments that had none are asked for whole.
TEST_F(DownloadEngineTest, ALongEpisodeIsFetchedOnceWholeAndOnlyAPartialFileIsContinued) {
  const size_t count = 2 * VideoDownloader::kRequestsAhead + 3;
  const size_t cut = VideoDownloader::kRequestsAhead + 1;
  const auto video = episode("270", serveEpisode("long", count));
  const std::string cutPath = "/long/" + std::to_string(cut) + ".ts";
  FakeBackend::Reply cutReply = replyOf(segmentBody("long", cut));
  cutReply.dropAfterBytes = 188 * 3;
  server.setReply(cutPath, cutReply);

  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  EXPECT_FALSE(isFinished(*video));
  const std::string cutKey = CacheFolder::segmentKey(server.url(cutPath));
  std::error_code error;
  const auto partial = std::filesystem::file_size(folderOf(*video) / (cutKey + ".ts.download"), error);
  ASSERT_FALSE(error);
  ASSERT_GT(partial, 0u);

  server.setReply(cutPath, replyOf(segmentBody("long", cut)));
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  for (size_t i = 0; i < count; ++i) {
    const std::string path = "/long/" + std::to_string(i) + ".ts";
    const auto requests = server.requestsFor(path);
    ASSERT_EQ(requests.size(), i == cut ? 2u : 1u) << i;
    EXPECT_FALSE(requests.front().header("range")) << i;
    EXPECT_EQ(readFile(folderOf(*video) / (CacheFolder::segmentKey(server.url(path)) + ".ts")), segmentBody("long", i))
        << i;
  }
  EXPECT_EQ(server.requestsFor(cutPath).back().header("range"), "bytes=" + std::to_string(partial) + "-");
}

// Two episodes whose playlists name the same segment addresses (the demo's episodes share one
// set) are each cached whole into their own folder; neither takes the other's rows.
TEST_F(DownloadEngineTest, EpisodesSharingSegmentAddressesAreEachCachedWhole) {
  const std::string url = serveEpisode("shared", 3);
  const auto first = episode("260", url, false, "site", "1");
  const auto second = episode("260", url, false, "site", "2");
  ASSERT_FALSE(addAndWait(first).error);
  ASSERT_FALSE(addAndWait(second).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*first); }));
  manager()->addDownloadWithM3u8Md5(keyOf(*second));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*second); }));

  for (const auto& video : {first, second}) {
    SCOPED_TRACE(*video->number);
    EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("1"), *video->videoid, *video->site, *video->number), 3);
    EXPECT_EQ(SqliteHandle::videoFileCompletedSize(keyOf(*video), Value(1)) > 0, true);
    const std::string playlist = readFile(folderOf(*video) / "playlist.m3u8");
    EXPECT_EQ(playlist.find("CUSTOMER"), std::string::npos);
    for (size_t i = 0; i < 3; ++i) {
      const std::string key = CacheFolder::segmentKey(server.url("/shared/" + std::to_string(i) + ".ts"));
      EXPECT_EQ(readFile(folderOf(*video) / (key + ".ts")), segmentBody("shared", i));
    }
  }
}

// Rows that say done for a segment whose file is gone do not make the episode whole: its next
// start fetches the segment again before the episode is marked finished.
TEST_F(DownloadEngineTest, ASegmentFileGoneFromADoneRowIsFetchedAgainBeforeTheFinish) {
  const auto video = episode("270", serveEpisode("gone", 3));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video) && manager()->downloadVideos().empty(); }));
  const std::string key = CacheFolder::segmentKey(server.url("/gone/1.ts"));
  std::filesystem::remove(folderOf(*video) / (key + ".ts"));
  // Unfinished again, its rows as they were: a resume.
  ASSERT_TRUE(SqliteHandle::cachedVideo(*video));

  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  EXPECT_EQ(server.requestsFor("/gone/1.ts").size(), 2u);
  EXPECT_EQ(server.requestsFor("/gone/0.ts").size(), 1u);
  EXPECT_EQ(readFile(folderOf(*video) / (key + ".ts")), segmentBody("gone", 1));
}

// Protocol-relative lines take the playlist's scheme, spaces around a line are not part of its
// address, and segments of any duration are cached (the last one of ffmpeg's sets is often short).
TEST_F(DownloadEngineTest, AddressLinesResolveAsRfc3986AndShortSegmentsAreCached) {
  for (size_t i = 0; i < 3; ++i) server.setReply("/p/" + std::to_string(i) + ".ts", replyOf(segmentBody("p", i)));
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  server.setText("/p/index.m3u8", "#EXTM3U\n#EXTINF:10,\n//" + host + "/p/0.ts\n#EXTINF:0.52,\n1.ts  \n" +
                                      "#EXTINF:0,\n\t../p/2.ts\r\n#EXT-X-ENDLIST\n");
  const auto video = episode("280", server.url("/p/index.m3u8"));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  for (size_t i = 0; i < 3; ++i) {
    const std::string key = CacheFolder::segmentKey(server.url("/p/" + std::to_string(i) + ".ts"));
    EXPECT_EQ(readFile(folderOf(*video) / (key + ".ts")), segmentBody("p", i)) << i;
  }
}

// Rows are marked done in groups once their files are synced and the playlist names them: while
// the next segment is slow the ones stored are committed within the interval, and a pause keeps
// the ones stored since the last commit.
TEST_F(DownloadEngineTest, StoredSegmentsAreCommittedWhileTheNextIsSlowAndAtAPause) {
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "pause" : "slow");
    const std::string name = pause ? "paused" : "slow";
    const auto video = episode(pause ? "151" : "150", serveEpisode(name, 3));
    // The second segment is on its way for as long as the checks run.
    HeldReply slow;
    slow.serve(server, "/" + name + "/1.ts", replyOf(segmentBody(name, 1)));
    ASSERT_FALSE(addAndWait(video).error);
    const std::string key = CacheFolder::segmentKey(server.url("/" + name + "/0.ts"));
    const auto folder = folderOf(*video);
    const auto doneRows = [&] {
      return SqliteHandle::tsCountByStatus(Value("1"), *video->videoid, *video->site, *video->number);
    };

    if (pause) {
      // The first segment's reply is in and handed to the writer (its file is in place earlier,
      // while the reply is on its way to the main loop).
      const auto downloader = manager()->downloaderForKey(keyOf(*video));
      ASSERT_TRUE(downloader);
      ASSERT_TRUE(pumpUntil([&] { return downloader->downloadingCount() == 2; }));
      manager()->cancelDownload(keyOf(*video));
    } else {
      ASSERT_TRUE(pumpUntil([&] { return doneRows() == 1; }));
      EXPECT_TRUE(manager()->downloaderForKey(keyOf(*video)));
    }
    EXPECT_EQ(doneRows(), 1);
    const std::string playlist = readFile(folder / "playlist.m3u8");
    EXPECT_EQ(playlist.find("#CUSTOMER" + key), std::string::npos);
    EXPECT_NE(playlist.find(CacheFolder::loopbackAddress("site", *video->videoid, "1", key)), std::string::npos);
    manager()->cancelDownload(keyOf(*video));
  }
}

// A dead link blames the link; segments the HTTP client could never ask for blame the format.
TEST_F(DownloadEngineTest, AddsThatFindNothingToCacheAnswerCode2) {
  server.setText("/unrequestable/index.m3u8", "#EXTM3U\n#EXTINF:10,\na b.ts\n#EXTINF:10,\nftp://h/b.ts\n#EXT-X-ENDLIST\n");
  server.setText("/empty/index.m3u8", "#EXTM3U\n#EXT-X-ENDLIST\n");
  server.setText("/master/index.m3u8", "#EXT-X-STREAM-INF:BANDWIDTH=900000\nmissing.m3u8\n");
  server.setReply("/movie.mp4", replyOf("no", 404));
  const std::string deadLink = "缓存失败，该资源可能已失效！";
  const std::tuple<std::string, bool, std::string> sources[] = {{"/unrequestable/index.m3u8", false, "该资源格式暂不支持缓存"},
                                                                {"/empty/index.m3u8", false, deadLink},
                                                                {"/master/index.m3u8", false, deadLink},
                                                                {"/movie.mp4", true, deadLink}};
  int videoid = 300;
  for (const auto& [path, isMp4, text] : sources) {
    const auto video = episode(std::to_string(videoid++), server.url(path), isMp4);
    const auto added = addAndWait(video);
    ASSERT_TRUE(added.error) << path;
    EXPECT_EQ(added.error->code(), 2) << path;
    EXPECT_EQ(added.error->localizedDescription(), text) << path;
    EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video))) << path;
  }
  EXPECT_TRUE(manager()->downloadVideos().empty());
}

// The answer blames the format, and the log says once what in it was refused.
TEST_F(DownloadEngineTest, PlaylistsACopyCannotPlayFaithfullyAreRefusedAtTheAdd) {
  const std::string segment = "#EXTINF:10,\n0.ts\n";
  server.setReply("/r/0.ts", replyOf(segmentBody("r", 0)));
  server.setText("/r/variant.m3u8", "#EXTM3U\n" + segment + "#EXT-X-ENDLIST\n");
  struct Case {
    std::string name;
    std::string text;
    MediaPlaylist::Refusal refusal;
  };
  using Refusal = MediaPlaylist::Refusal;
  const Case playlists[] = {
      {"live", "#EXTM3U\n" + segment, Refusal::Unended},
      {"encrypted", "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k.key\"\n" + segment + "#EXT-X-ENDLIST\n",
       Refusal::Encrypted},
      {"initialised", "#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n" + segment + "#EXT-X-ENDLIST\n",
       Refusal::InitialisationSection},
      {"ranged", "#EXTM3U\n#EXTINF:10,\n#EXT-X-BYTERANGE:1000@0\n0.ts\n#EXT-X-ENDLIST\n", Refusal::ByteRanges},
      {"renditions",
       "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"en\",URI=\"audio.m3u8\"\n"
       "#EXT-X-STREAM-INF:BANDWIDTH=800000,AUDIO=\"a\"\nvariant.m3u8\n",
       Refusal::SeparateRenditions},
  };
  int videoid = 700;
  for (const auto& [name, text, refusal] : playlists) {
    server.setText("/r/" + name + ".m3u8", text);
    const auto video = episode(std::to_string(videoid++), server.url("/r/" + name + ".m3u8"));
    const LogCapture console;
    const auto added = addAndWait(video);
    ASSERT_TRUE(added.error) << name;
    EXPECT_EQ(added.error->code(), 2) << name;
    EXPECT_EQ(added.error->localizedDescription(), "该资源格式暂不支持缓存") << name;
    const auto logged = console.lines();
    const std::string said = "video " + keyOf(*video) + " refused: " + MediaPlaylist::name(refusal);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), said), 1) << name;
    EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video))) << name;
    EXPECT_TRUE(SqliteHandle::tsByM3u8Md5(keyOf(*video)).empty()) << name;
    EXPECT_FALSE(std::filesystem::exists(folderOf(*video))) << name;
  }
  EXPECT_TRUE(server.requestsFor("/r/0.ts").empty());
  EXPECT_TRUE(manager()->downloadVideos().empty());
}

// Each is large enough that matching over whole texts or lines took from seconds to minutes.
TEST_F(DownloadEngineTest, HostilePlaylistsAreRefusedWithoutStallingTheAdd) {
  const auto repeated = [](const std::string& piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
  };
  const std::string segment = "#EXTINF:10,\n0.ts\n";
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
  EXPECT_TRUE(server.requestsFor("/h/0.ts").empty());
  EXPECT_TRUE(manager()->downloadVideos().empty());
}

TEST_F(DownloadEngineTest, TagsBetweenExtinfAndItsAddressAreKeptAndNeverFetched) {
  // The folder a tag line would name if it were taken for an address.
  server.setText("/t/", "<html>index of /t/</html>");
  server.setReply("/t/0.ts", replyOf(segmentBody("t", 0)));
  server.setReply("/t/1.ts", replyOf(segmentBody("t", 1)));
  server.setText("/t/index.m3u8",
                 "#EXTM3U\r\n#EXTINF:10,\r\n#EXT-X-PROGRAM-DATE-TIME:2020-01-01T00:00:00Z\r\n0.ts\r\n"
                 "#EXTINF:10,\r\n#EXT-X-DISCONTINUITY\r\n\r\n1.ts\r\n#EXT-X-ENDLIST\r\n");
  const auto video = episode("800", server.url("/t/index.m3u8"));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video) && manager()->downloadVideos().empty(); }));

  EXPECT_TRUE(server.requestsFor("/t/").empty());
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(keyOf(*video)).size(), 2u);
  const auto folder = folderOf(*video);
  std::string addresses[2];
  for (size_t i = 0; i < 2; ++i) {
    const std::string key = CacheFolder::segmentKey(server.url("/t/" + std::to_string(i) + ".ts"));
    EXPECT_EQ(readFile(folder / (key + ".ts")), segmentBody("t", i));
    addresses[i] = CacheFolder::loopbackAddress("site", "800", "1", key);
  }
  EXPECT_EQ(readFile(folder / "playlist.m3u8"),
            "#EXTM3U\r\n#EXTINF:10,\r\n#EXT-X-PROGRAM-DATE-TIME:2020-01-01T00:00:00Z\r\n" + addresses[0] +
                "\r\n#EXTINF:10,\r\n#EXT-X-DISCONTINUITY\r\n\r\n" + addresses[1] + "\r\n#EXT-X-ENDLIST\r\n");
}

TEST_F(DownloadEngineTest, MasterPlaylistFetchesTheHighestVariantAsTheBase) {
  server.setText("/m/master.m3u8",
                 "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n"
                 "#EXT-X-STREAM-INF:RESOLUTION=1280x720,BANDWIDTH=1500000\nhigh/index.m3u8\n");
  serveEpisode("m/high", 2);
  const auto video = episode("400", server.url("/m/master.m3u8"));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  EXPECT_TRUE(server.requestsFor("/m/low/index.m3u8").empty());
  EXPECT_EQ(server.requestsFor("/m/high/1.ts").size(), 1u);
}

TEST_F(DownloadEngineTest, RelativeLinesResolveAgainstTheAddressRedirectsEndedAt) {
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
  for (const auto& [videoid, path, media] : {Case{"900", "/m3u8", "r/direct"}, Case{"901", "/mm3u8", "r/variant"}}) {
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
  EXPECT_TRUE(server.requestsFor("/0.ts").empty());
  EXPECT_TRUE(server.requestsFor("/r/0.ts").empty());
}

TEST_F(DownloadEngineTest, Mp4EpisodeProbesDownloadsAndResumesAPartialFile) {
  const std::string movie = movieBytes();
  server.setReply("/movie.mp4", cutMovie(movie));
  const auto video = episode("500", server.url("/movie.mp4"), true);
  auto progress = std::make_shared<ProgressRecorder>();

  const auto added = addAndWait(video);
  ASSERT_FALSE(added.error);
  added.downloader->setDelegate(progress);
  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  EXPECT_FALSE(isFinished(*video));
  EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video))->filesize, 300000);
  const auto partial = DownloadControl::mp4CompletedSize("site", "500", "1", false);
  EXPECT_GT(partial, 0u);
  EXPECT_LT(partial, movie.size());

  server.setReply("/movie.mp4", replyOf(movie));
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  const auto requests = server.requestsFor("/movie.mp4");
  EXPECT_EQ(requests.back().header("range"), "bytes=" + std::to_string(partial) + "-");
  EXPECT_EQ(requests.front().header("user-agent"),
            "AppleCoreMedia/1.0.0.11A501 (iPhone; U; CPU OS 7_0_2 like Mac OS X; zh_cn)");
  EXPECT_EQ(readFile(folderOf(*video) / (keyOf(*video) + ".mp4")), movie);
  EXPECT_EQ(DownloadControl::mp4CompletedSize("site", "500", "1", true), movie.size());
  const auto finished = SqliteHandle::allDownloadVideos(true);
  ASSERT_EQ(finished.videos.size(), 1u);
  EXPECT_EQ(finished.videos[0]->completedsize, 300000);
}

// A page is no movie, and a resumed reply must continue where the partial file ended: a 206
// that starts again at byte 0 is dropped with what it appended, and the next start fetches the
// movie afresh.
TEST_F(DownloadEngineTest, AnMp4ReplyThatIsNotTheMovieIsNeverFinished) {
  FakeBackend::Reply page = replyOf("<html><body>login first</body></html>");
  page.headers = {{"Content-Type", "text/html"}};
  server.setReply("/page.mp4", page);
  const auto refused = addAndWait(episode("510", server.url("/page.mp4"), true));
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code(), 2);

  const std::string movie = movieBytes();
  server.setReply("/again.mp4", cutMovie(movie));
  const auto video = episode("511", server.url("/again.mp4"), true);
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  ASSERT_GT(DownloadControl::mp4CompletedSize("site", "511", "1", false), 0u);

  FakeBackend::Reply restarted = replyOf(movie, 206);
  restarted.honourRange = false;
  restarted.headers = {{"Content-Range", "bytes 0-299999/300000"}};
  server.setReply("/again.mp4", restarted);
  auto progress = std::make_shared<ProgressRecorder>();
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  manager()->downloaderForKey(keyOf(*video))->setDelegate(progress);
  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  EXPECT_FALSE(isFinished(*video));
  EXPECT_EQ(progress->failed, 1);
  EXPECT_EQ(progress->finished, 0);
  EXPECT_FALSE(std::filesystem::exists(folderOf(*video) / (keyOf(*video) + ".mp4")));

  server.setReply("/again.mp4", replyOf(movie));
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  EXPECT_FALSE(server.requestsFor("/again.mp4").back().header("range"));
  EXPECT_EQ(readFile(folderOf(*video) / (keyOf(*video) + ".mp4")), movie);
}

TEST_F(DownloadEngineTest, MovingAnMp4EpisodeToFinishedNeedsItsPartialFile) {
  auto video = episode("600", server.url("/slow.mp4"), true);
  video->filesize = 5000;
  ASSERT_TRUE(SqliteHandle::cachedVideo(*video));
  ASSERT_TRUE(SqliteHandle::cachedTs({*video->m3u8Url}, keyOf(*video)));
  std::filesystem::create_directories(folderOf(*video));

  manager()->completedMp4BySite("site", "600", "1");
  EXPECT_FALSE(isFinished(*video));

  std::ofstream(folderOf(*video) / (keyOf(*video) + ".mp4.download.mp4"), std::ios::binary) << std::string(1234, 'p');
  manager()->completedMp4BySite("site", "600", "1");
  EXPECT_TRUE(isFinished(*video));
  EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video))->filesize, 1234);
  EXPECT_EQ(DownloadControl::mp4CompletedSize("site", "600", "1", true), 1234u);
  EXPECT_EQ(DownloadControl::mp4CompletedSize("site", "600", "1", false), 0u);
}

TEST(VideoDownloaderProgressTest, ChunksEveryHalfSecondAreReportedEveryTwoSeconds) {
  MainThread::assertCurrent();  // the request callbacks run on the main thread
  VirtualTime time;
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
