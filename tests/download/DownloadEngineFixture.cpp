/*
 * Implements the fixture helpers. SetUp resets the main run loop, sets Wi-Fi reachability, opens
 * the database and creates the shared manager. The builders make fake-backend replies, playlists,
 * video records, keys and folder paths. Main-thread answers run only while pumpUntil or addAndWait
 * pumps the loop, and TearDown drains the add queue before resetting it.
 */
#include "DownloadEngineFixture.h"

#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/net/NetworkState.h"

void DownloadEngineTest::SetUp() {
  Clock::setCurrent(nullptr);
  RunLoop::main().reset();
  NetworkState::set(NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(SqliteHandle::initDatabase());
  // Creates the shared instance on the main thread now, with the thread assertion in manager().
  manager();
}

void DownloadEngineTest::TearDown() {
  // Pumps until queued adds finish so their answers run before the loop is reset; the result is
  // not checked.
  pumpUntil([this] { return manager()->addQueue().operationCount() == 0; });
  RunLoop::main().reset();
}

std::string DownloadEngineTest::segmentBody(const std::string& name, size_t index) {
  // MPEG-TS packets: 188 bytes, each opening with the sync byte; the rest differs per segment.
  constexpr size_t kPacket = 188;
  // Length is 11 to 15 packets by index mod 5: index 0 gives 11 * 188 = 2068 bytes, index 7 gives
  // 13 * 188 = 2444.
  std::string body((11 + index % 5) * kPacket, '\0');
  for (size_t i = 0; i < body.size(); ++i) {
    // Every other byte depends on its position, the index and the name's length.
    body[i] = i % kPacket == 0 ? '\x47' : static_cast<char>((i * 31 + index + name.size()) & 0xFF);
  }
  return body;
}

FakeBackend::Reply DownloadEngineTest::replyOf(std::string body, int status, double delaySeconds) {
  FakeBackend::Reply reply;
  reply.body = std::move(body);
  reply.status = status;
  reply.delaySeconds = delaySeconds;
  return reply;
}

std::string DownloadEngineTest::serveEpisode(const std::string& name, size_t count, double segmentDelaySeconds) {
  // For example, serveEpisode("a", 2) serves /a/index.m3u8 listing 0.ts and 1.ts, each 10 seconds,
  // then #EXT-X-ENDLIST, and returns that playlist's url.
  std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-PLAYLIST-TYPE:VOD\n";
  for (size_t i = 0; i < count; ++i) {
    playlist += "#EXTINF:10.0,\n" + std::to_string(i) + ".ts\n";
    server.setReply("/" + name + "/" + std::to_string(i) + ".ts", replyOf(segmentBody(name, i), 200, segmentDelaySeconds));
  }
  playlist += "#EXT-X-ENDLIST\n";
  server.setText("/" + name + "/index.m3u8", playlist);
  return server.url("/" + name + "/index.m3u8");
}

std::shared_ptr<VideoCached> DownloadEngineTest::episode(const std::string& videoid, const std::string& url,
                                                         bool isMp4, const std::string& site,
                                                         const std::string& number) {
  auto video = std::make_shared<VideoCached>();
  video->videoid = videoid;
  video->videoTitle = "片名" + videoid;
  video->number = number;
  video->numberTitle = "第" + number + "集";
  video->site = site;
  video->m3u8Url = url;
  video->playUrl = "http://example.com/play/" + videoid;
  video->isMp4 = isMp4;
  return video;
}

std::string DownloadEngineTest::keyOf(const VideoCached& video) {
  // The optionals are dereferenced, so the record must carry videoid, site and number.
  return CommonFunction::m3u8MD5(*video.videoid, *video.site, *video.number);
}

std::filesystem::path DownloadEngineTest::folderOf(const VideoCached& video) const {
  // Matches the layout the delete tests check: documents/http/site/videoid/number.
  return home.documents() / "http" / *video.site / *video.videoid / *video.number;
}

AddRecorder::Call DownloadEngineTest::addAndWait(const std::shared_ptr<VideoCached>& video) {
  const size_t before = addRecorder->calls.size();
  manager()->addDownload(video, addRecorder);
  EXPECT_TRUE(pumpUntil([&] { return addRecorder->calls.size() > before; }));
  // If the answer never arrives, the EXPECT above fails and an empty Call is returned.
  return addRecorder->calls.size() > before ? addRecorder->calls.back() : AddRecorder::Call{};
}

bool DownloadEngineTest::pumpUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit) {
  return RunLoop::main().runUntil(predicate, limit);
}

bool DownloadEngineTest::isFinished(const VideoCached& video) const {
  const auto stored = SqliteHandle::selectCachedByM3u8Md5(keyOf(video));
  // Finished means a stored row with status 1; an unset status counts as 0.
  return stored && stored->status.value_or(0) == 1;
}

size_t DownloadEngineTest::activeCount() const {
  size_t active = 0;
  // A downloader counts as active only while it holds requests.
  for (const auto& [key, downloader] : manager()->downloadVideos()) active += downloader->hasRequests() ? 1 : 0;
  return active;
}
