/*
 * Exercises the process-wide download manager through the fixture. Each test serves episodes from
 * the fake backend, adds them with addAndWait or addDownload, and pumps the main run loop until
 * the add delegate, the manager's map or the database reaches the expected state. The checks cover
 * the rule that at most one downloader holds requests at a time, and refusals of duplicate keys
 * (code 1) and unsafe folder parts (code 2). They also cover deletion and move-to-finished through
 * the SQLite rows and playlist files, the network rule, and races between work on the add queue
 * and pauses, deletes or resumes on the main thread. Where the order matters, a test spins with
 * yield instead of pumping, so an add's answer cannot run before the interfering call.
 */
#include "download/DownloadControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "DownloadEngineFixture.h"
#include "core/store/PListHandle.h"
#include "core/store/SqliteHandle.h"
#include "platform/net/NetworkState.h"
#include "support/FileText.h"
#include "support/HangGuard.h"

namespace {

TEST_F(DownloadEngineTest, StateTableOfAddResumePauseNextAndCancelAll) {
  // With nothing registered, cancelAll reports zero, so the count of 3 asserted later comes only
  // from this test's adds.
  EXPECT_EQ(manager()->cancelAllDownloads(), 0);
  // Slow segments keep the first video active while the others queue behind it.
  const auto a = episode("1", serveEpisode("a", 2, 2.0));
  const auto b = episode("2", serveEpisode("b", 2, 2.0));
  const auto c = episode("3", serveEpisode("c", 2, 2.0));

  const auto addedA = addAndWait(a);
  ASSERT_FALSE(addedA.error);
  EXPECT_FALSE(addedA.downloader->isWaiting());
  EXPECT_TRUE(addedA.downloader->hasRequests());
  // No video is waiting yet, so there is no next downloader.
  EXPECT_EQ(manager()->nextDownloader(), nullptr);

  // Same videoid, site and number give the same key as a, so the manager refuses it with code 1
  // and returns no downloader.
  const auto duplicate = addAndWait(episode("1", *a->m3u8Url));
  EXPECT_FALSE(duplicate.downloader);
  ASSERT_TRUE(duplicate.error);
  EXPECT_EQ(duplicate.error->code(), 1);
  EXPECT_EQ(duplicate.error->localizedDescription(), "该资源正在缓存！");

  const auto addedB = addAndWait(b);
  const auto addedC = addAndWait(c);
  ASSERT_FALSE(addedB.error);
  ASSERT_FALSE(addedC.error);
  // b waits behind a without requests; nextDownloader returns the earlier waiting one, b, not c.
  EXPECT_TRUE(addedB.downloader->isWaiting());
  EXPECT_FALSE(addedB.downloader->hasRequests());
  EXPECT_EQ(manager()->nextDownloader(), addedB.downloader);
  EXPECT_EQ(activeCount(), 1u);

  // Returns one per registered downloader (a, b, c), empties the map and stops a's requests.
  EXPECT_EQ(manager()->cancelAllDownloads(), 3);
  EXPECT_TRUE(manager()->downloadVideos().empty());
  EXPECT_FALSE(addedA.downloader->hasRequests());

  // The rows survive the cancel, so resuming by key works: a, resumed first, becomes active and b,
  // resumed second, waits as the next.
  manager()->addDownloadWithM3u8Md5(keyOf(*a));
  manager()->addDownloadWithM3u8Md5(keyOf(*b));
  ASSERT_TRUE(manager()->downloaderForKey(keyOf(*a)));
  EXPECT_FALSE(manager()->downloaderForKey(keyOf(*a))->isWaiting());
  EXPECT_EQ(manager()->nextDownloader(), manager()->downloaderForKey(keyOf(*b)));

  manager()->cancelDownload(keyOf(*a));
  EXPECT_FALSE(manager()->downloaderForKey(keyOf(*a)));
  EXPECT_EQ(manager()->downloadVideos().size(), 1u);
  // An unknown key changes nothing; b is still the one registered video.
  manager()->cancelDownload("no such key");
  EXPECT_EQ(manager()->downloadVideos().size(), 1u);

  // A resume whose rows are gone does nothing.
  ASSERT_TRUE(SqliteHandle::removeVideoBySite(Value("site"), Value("3"), Value("1")));
  // c's row was removed just above (site "site", videoid "3", number "1"), so the resume starts no
  // downloader.
  manager()->addDownloadWithM3u8Md5(keyOf(*c));
  EXPECT_FALSE(manager()->downloaderForKey(keyOf(*c)));
}

// b's second segment (1.ts) answers 404, so b leaves the manager with one segment never fetched.
TEST_F(DownloadEngineTest, DeleteAndMoveToFinished) {
  const auto a = episode("1", serveEpisode("a", 2, 2.0));
  const auto b = episode("2", serveEpisode("b", 2));
  server.setReply("/b/1.ts", replyOf("gone", 404));
  ASSERT_FALSE(addAndWait(a).error);
  ASSERT_TRUE(std::filesystem::exists(folderOf(*a) / "playlist.m3u8"));

  // The delete removes the episode folder, its cached row and its downloader, but keeps the site
  // folder above it.
  manager()->removeVideoBySite("site", "1", "1");
  EXPECT_FALSE(std::filesystem::exists(folderOf(*a)));
  EXPECT_TRUE(std::filesystem::exists(home.documents() / "http/site"));
  EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*a)));
  EXPECT_TRUE(manager()->downloadVideos().empty());

  ASSERT_FALSE(addAndWait(b).error);
  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  // completedBySite marks b finished despite the missing segment: its count of status-0 segments
  // drops to zero and the playlist gains #EXT-X-ENDLIST.
  manager()->completedBySite("site", "2", "1");
  EXPECT_TRUE(isFinished(*b));
  EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("0"), Value("2"), Value("site"), Value("1")), 0);
  const std::string playlist = readFile(folderOf(*b) / "playlist.m3u8");
  EXPECT_NE(playlist.find("#EXT-X-ENDLIST"), std::string::npos);
  EXPECT_NE(playlist.find("#CUSTOMER"), std::string::npos);  // the segment never fetched stays a comment
}

// A video the database calls finished always has its end tag, whichever step a kill lands after.
TEST_F(DownloadEngineTest, MoveToFinishedWritesTheEndTagBeforeTheRow) {
  const auto video = episode("2", serveEpisode("m", 2));
  server.setReply("/m/1.ts", replyOf("gone", 404));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));
  const auto playlist = folderOf(*video) / "playlist.m3u8";
  // Kept to show at the end that, before the move, the playlist held the hidden end marker and not
  // the tag.
  const std::string pending = readFile(playlist);

  // A playlist that cannot take its end tag keeps the row unfinished.
  std::filesystem::rename(playlist, folderOf(*video) / "aside");
  manager()->completedBySite("site", "2", "1");
  EXPECT_FALSE(isFinished(*video));
  EXPECT_EQ(SqliteHandle::tsCountByStatus(Value("0"), Value("2"), Value("site"), Value("1")), 1);

  // With the file restored, the same call succeeds: the row turns finished and the playlist
  // carries the end tag.
  std::filesystem::rename(folderOf(*video) / "aside", playlist);
  manager()->completedBySite("site", "2", "1");
  EXPECT_TRUE(isFinished(*video));
  EXPECT_NE(readFile(playlist).find("#EXT-X-ENDLIST"), std::string::npos);
  EXPECT_NE(pending.find("#CUSTONER END LIST"), std::string::npos);
}

TEST_F(DownloadEngineTest, AFinishedVideoWithoutItsEndTagIsRepairedAtItsNextStart) {
  const auto video = episode("3", serveEpisode("e", 2));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video) && manager()->downloadVideos().empty(); }));
  const auto playlist = folderOf(*video) / "playlist.m3u8";
  const std::string finished = readFile(playlist);
  // What a kill between the row and the playlist left with the older order.
  std::string unended = finished;
  // Swaps the end tag for the pending end marker, giving a finished row over a playlist that lacks
  // #EXT-X-ENDLIST.
  unended.replace(unended.find("#EXT-X-ENDLIST"), std::string("#EXT-X-ENDLIST").size(), "#CUSTONER END LIST");
  std::ofstream(playlist, std::ios::binary | std::ios::trunc) << unended;
  // Recorded so the repair can be shown to send no request.
  const size_t requests = server.requests().size();

  // The resume rewrites the playlist back to the finished text byte for byte, keeps the row
  // finished and registers no downloader.
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  EXPECT_EQ(readFile(playlist), finished);
  EXPECT_TRUE(isFinished(*video));
  EXPECT_TRUE(manager()->downloadVideos().empty());
  EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(DownloadEngineTest, UnsafeFolderComponentsAnswerCode2AndTouchNothing) {
  const std::string url = serveEpisode("u", 1);
  struct Case {
    std::string site, videoid, number;
  };
  // Each case puts a dot component, an empty string, a slash, a relative path, an embedded NUL or
  // a line break into one of the three folder parts.
  const Case cases[] = {{"..", "1", "1"}, {"site", "..", "1"}, {"site", "1", "."},     {"", "1", "1"},
                        {"a/b", "1", "1"}, {"site", "1", "../../x"}, {std::string("s\0t", 3), "1", "1"},
                        {"site", "1\r\n", "1"}, {"site", "1", "2\n"}};
  // Counts every entry under the temporary home, so anything a case creates shows up as a
  // difference at the end.
  const auto before = std::distance(std::filesystem::recursive_directory_iterator(home.root()), {});
  for (const auto& c : cases) {
    const auto added = addAndWait(episode(c.videoid, url, false, c.site, c.number));
    ASSERT_TRUE(added.error);
    EXPECT_EQ(added.error->code(), 2);
    // Delete, mp4 completion and mp4 size must also accept these parts without touching the tree;
    // the size reads zero.
    manager()->removeVideoBySite(c.site, c.videoid, c.number);
    manager()->completedMp4BySite(c.site, c.videoid, c.number);
    EXPECT_EQ(DownloadControl::mp4CompletedSize(c.site, c.videoid, c.number, false), 0u);
  }
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(home.root()), {}), before);
  // Refusal comes before the fetch: the playlist was never requested.
  EXPECT_TRUE(server.requestsFor("/u/index.m3u8").empty());
}

TEST_F(DownloadEngineTest, NetworkRuleAllowsWifiOrPermittedMobileDataWithInternet) {
  struct Case {
    NetworkStatus status;
    bool mobileAllowed;
    bool expected;
  };
  const Case cases[] = {{NetworkStatus::ReachableViaWiFi, false, true},
                        {NetworkStatus::ReachableViaWWAN, false, false},
                        {NetworkStatus::ReachableViaWWAN, true, true},
                        {NetworkStatus::NotReachable, true, false}};
  for (const auto& c : cases) {
    // The plist is removed before each write so no earlier case's file is reused.
    std::filesystem::remove(PListHandle::plistPath(kWifi3GConfigPlist));
    PListHandle::createPListFileWithData(kWifi3GConfigPlist, PListType::Array, Value(c.mobileAllowed));
    NetworkState::set(c.status);
    EXPECT_EQ(DownloadControl::canPlayDownloadByNetworkConfigure(), c.expected);
  }
  // With the config plist gone, a mobile connection is not permitted.
  NetworkState::set(NetworkStatus::ReachableViaWWAN);
  std::filesystem::remove(PListHandle::plistPath(kWifi3GConfigPlist));
  EXPECT_FALSE(DownloadControl::canPlayDownloadByNetworkConfigure());
}

TEST_F(DownloadEngineTest, TwoQuickAddsOfANewEpisodeRefuseTheSecond) {
  const auto video = episode("9", serveEpisode("q", 2, 1.0));
  // Both adds are queued before the main loop runs, so the second sees the first's claim on the
  // key.
  manager()->addDownload(video, addRecorder);
  manager()->addDownload(episode("9", *video->m3u8Url), addRecorder);
  ASSERT_TRUE(pumpUntil([&] { return addRecorder->calls.size() == 2; }));
  EXPECT_FALSE(addRecorder->calls[0].error);
  ASSERT_TRUE(addRecorder->calls[1].error);
  EXPECT_EQ(addRecorder->calls[1].error->code(), 1);
  EXPECT_EQ(addRecorder->calls[1].error->localizedDescription(), "该资源正在缓存！");
  EXPECT_EQ(manager()->downloadVideos().size(), 1u);
  // Only the first add fetched the playlist.
  EXPECT_EQ(server.requestsFor("/q/index.m3u8").size(), 1u);
}

// The caller keeps its record and reads it on the main thread while the add queue works: the add
// keys (and sizes) a copy of its own, never the record it was given.
TEST_F(DownloadEngineTest, AnAddNeverWritesTheRecordItWasGiven) {
  const auto video = episode("7", serveEpisode("r", 1));
  const auto call = addAndWait(video);
  ASSERT_FALSE(call.error);
  ASSERT_TRUE(call.downloader);
  // The caller's record keeps m3u8UrlMd5 unset while the downloader's copy carries the key.
  EXPECT_FALSE(video->m3u8UrlMd5);
  EXPECT_EQ(call.downloader->videoCached()->m3u8UrlMd5, keyOf(*video));
}

// A video's own end and a pause both stop its downloader, which clears its delegates and drops its
// segment list; either may come before the add's answer has run on the main thread.
TEST_F(DownloadEngineTest, AnAddWhoseVideoIsPausedBeforeItsAnswerRunsStillAnswersOnce) {
  const auto video = episode("8", serveEpisode("s", 2, 2.0));
  manager()->addDownload(video, addRecorder);
  // The main loop is not pumped here, so the answer cannot run before the pause.
  auto isActive = [&] {
    const auto downloader = manager()->downloaderForKey(keyOf(*video));
    return downloader && downloader->hasRequests();
  };
  // Bounded by kHangGuard, this waits without pumping until the downloader has requests.
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (!isActive() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(isActive());
  // The cancel stops the downloader while its answer is still queued for the main thread.
  manager()->cancelDownload(keyOf(*video));

  // Draining the add queue lets the answer run: one call, with a downloader and no error, and
  // nothing left registered.
  ASSERT_TRUE(pumpUntil([&] { return manager()->addQueue().operationCount() == 0; }));
  ASSERT_EQ(addRecorder->calls.size(), 1u);
  EXPECT_TRUE(addRecorder->calls[0].downloader);
  EXPECT_FALSE(addRecorder->calls[0].error);
  EXPECT_TRUE(manager()->downloadVideos().empty());
}

// The playlist's reply is held back, so the delete or the pause lands while the add registers.
TEST_F(DownloadEngineTest, ADeleteOrAPauseOfAllDuringAnAddIsAnsweredOnce) {
  struct Case {
    const char* name;
    bool deleted;
  };
  // A delete must answer code 2 and remove the rows and folder; cancelAll must answer without
  // error and keep the rows and playlist.
  const Case cases[] = {{"delete", true}, {"cancelAll", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Prefixing "h" gives each case its own paths and key.
    const std::string name = std::string("h") + c.name;
    server.setReply("/" + name + "/0.ts", replyOf(segmentBody(name, 0)));
    // The playlist reply is delayed 1 second, which holds the add between claiming its key and
    // finishing registration.
    server.setReply("/" + name + "/index.m3u8",
                    replyOf("#EXTM3U\n#EXTINF:10,\n0.ts\n#EXT-X-ENDLIST\n", 200, 1.0));
    const auto video = episode(name, server.url("/" + name + "/index.m3u8"));
    const size_t before = addRecorder->calls.size();
    manager()->addDownload(video, addRecorder);
    // The main loop is not pumped until the add holds its key, so its answer cannot come first.
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!manager()->downloaderForKey(keyOf(*video)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    ASSERT_TRUE(manager()->downloaderForKey(keyOf(*video)));
    if (c.deleted) {
      manager()->removeVideoBySite("site", name, "1");
    } else {
      // The one downloader holding the key is the only one counted.
      EXPECT_EQ(manager()->cancelAllDownloads(), 1);
    }

    ASSERT_TRUE(pumpUntil([&] { return manager()->addQueue().operationCount() == 0; }));
    // Exactly one answer per case, however the interfering call landed.
    ASSERT_EQ(addRecorder->calls.size() - before, 1u);
    const auto& answer = addRecorder->calls.back();
    EXPECT_TRUE(manager()->downloadVideos().empty());
    EXPECT_FALSE(isFinished(*video));
    if (c.deleted) {
      ASSERT_TRUE(answer.error);
      EXPECT_EQ(answer.error->code(), 2);
      EXPECT_EQ(answer.error->localizedDescription(), "缓存失败，该资源可能已失效！");
      EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video)));
      EXPECT_TRUE(SqliteHandle::tsByM3u8Md5(keyOf(*video)).empty());
      EXPECT_FALSE(std::filesystem::exists(folderOf(*video)));
    } else {
      EXPECT_FALSE(answer.error);
      ASSERT_TRUE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video)));
      EXPECT_EQ(SqliteHandle::tsByM3u8Md5(keyOf(*video)).size(), 1u);
      EXPECT_TRUE(std::filesystem::exists(folderOf(*video) / "playlist.m3u8"));
      // Paused before its download began, the segment was never requested.
      EXPECT_TRUE(server.requestsFor("/" + name + "/0.ts").empty());
    }
  }
}

// The second add waits on the add queue behind a slow one, so the delete comes before it holds
// its key: it still answers once, code 2, and registers nothing.
TEST_F(DownloadEngineTest, ADeleteBeforeAnAddHoldsItsKeyIsAnsweredOnceAndLeavesNothing) {
  // The half-second delay keeps the add queue busy with first, so second is still queued when the
  // delete runs.
  server.setReply("/first/index.m3u8", replyOf("#EXTM3U\n#EXTINF:10,\n0.ts\n#EXT-X-ENDLIST\n", 200, 0.5));
  server.setReply("/first/0.ts", replyOf(segmentBody("first", 0)));
  const auto first = episode("first", server.url("/first/index.m3u8"));
  const auto second = episode("second", serveEpisode("second", 2));
  manager()->addDownload(first, addRecorder);
  manager()->addDownload(second, addRecorder);
  // Called before the loop is pumped, so second has not claimed its key yet.
  manager()->removeVideoBySite("site", "second", "1");

  ASSERT_TRUE(pumpUntil([&] { return manager()->addQueue().operationCount() == 0; }));
  ASSERT_EQ(addRecorder->calls.size(), 2u);
  EXPECT_FALSE(addRecorder->calls[0].error);
  ASSERT_TRUE(addRecorder->calls[1].error);
  EXPECT_EQ(addRecorder->calls[1].error->code(), 2);
  EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*second)));
  EXPECT_TRUE(SqliteHandle::tsByM3u8Md5(keyOf(*second)).empty());
  EXPECT_FALSE(std::filesystem::exists(folderOf(*second)));
  // second never fetched its playlist, and first still completes below.
  EXPECT_TRUE(server.requestsFor("/second/index.m3u8").empty());
  EXPECT_TRUE(pumpUntil([&] { return isFinished(*first); }));
}

TEST_F(DownloadEngineTest, RacingAddsAndResumesNeverMakeTwoDownloadersOrTwoActiveVideos) {
  // Twelve rounds repeat the race with fresh names and paths.
  for (int round = 0; round < 12; ++round) {
    const std::string url = serveEpisode("r" + std::to_string(round), 3);
    const auto video = episode("race" + std::to_string(round), url);
    const auto other = episode("other" + std::to_string(round), serveEpisode("o" + std::to_string(round), 3));
    const size_t before = addRecorder->calls.size();
    manager()->addDownload(video, addRecorder);
    // Built from the same url and videoid, this add shares video's key and must be refused.
    manager()->addDownload(episode(*video->videoid, url), addRecorder);
    manager()->addDownload(other, addRecorder);
    // Resumes of both keys while the adds run on the add queue.
    const bool settled = pumpUntil([&] {
      manager()->addDownloadWithM3u8Md5(keyOf(*video));
      manager()->addDownloadWithM3u8Md5(keyOf(*other));
      EXPECT_LE(activeCount(), 1u);
      return manager()->addQueue().operationCount() == 0;
    });
    ASSERT_TRUE(settled) << round;
    // As the local library does: the next waiting video starts once none is active.
    ASSERT_TRUE(pumpUntil([&] {
      const auto next = manager()->nextDownloader();
      // Resumes the next waiting video by its key only when none is active.
      if (next && activeCount() == 0) manager()->addDownloadWithM3u8Md5(*next->videoCached()->m3u8UrlMd5);
      return isFinished(*video) && isFinished(*other);
    })) << round;
    EXPECT_TRUE(pumpUntil([&] { return manager()->downloadVideos().empty(); }));

    // Three adds in the round, three answers.
    EXPECT_EQ(addRecorder->calls.size() - before, 3u) << round;
    // Every add claimed its key before fetching: the playlist was read once.
    EXPECT_EQ(server.requestsFor("/r" + std::to_string(round) + "/index.m3u8").size(), 1u);
  }
}

}  // namespace
