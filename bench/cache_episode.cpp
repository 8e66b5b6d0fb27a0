// cache_episode PLAYLIST_URL APP_HOME
//
// Caches one episode through the real download manager into the given app home: an address ending
// in ".mp4" as an mp4 file, any other as HLS. A second run into the same home continues what the
// first left unfinished (after a kill, say) instead of starting over. Prints the elapsed seconds
// on standard output; exits 0 when the episode is finished, 1 when it failed, 2 on bad arguments.

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "download/VideoDownloader.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppHome.h"
#include "platform/net/NetworkState.h"

namespace {

// The episode always lands under the same folder and key, so a restart finds what a killed run left.
constexpr const char* kSite = "bench";
constexpr const char* kVideoId = "episode";
constexpr const char* kNumber = "1";

// Remembers the outcome of an add, which arrives on the main loop.
class AddOutcome : public AddDownloadDelegate {
 public:
  void addDownloadFinished(const std::shared_ptr<VideoDownloader>&, const std::optional<NSError>& errorInfo) override {
    heard = true;
    error = errorInfo;
  }
  bool heard = false;
  std::optional<NSError> error;
};

// Drives one episode from add (or resume) to finished or failed, pumping the main loop meanwhile.
class EpisodeRun {
 public:
  explicit EpisodeRun(const std::string& url) : video_(std::make_shared<VideoCached>()) {
    video_->videoid = kVideoId;
    video_->videoTitle = kVideoId;
    video_->number = kNumber;
    video_->numberTitle = kNumber;
    video_->site = kSite;
    video_->m3u8Url = url;
    video_->playUrl = url;
    video_->isMp4 = url.ends_with(".mp4");
    key_ = CommonFunction::m3u8MD5(kVideoId, kSite, kNumber);
  }

  bool run() {
    MainThread::assertCurrent();
    if (isFinished()) return true;
    auto manager = DownloadControl::sharedInstance();
    if (SqliteHandle::selectCachedByM3u8Md5(key_)) {
      manager->addDownloadWithM3u8Md5(key_);
    } else if (!add(*manager)) {
      return isFinished();
    }
    // Active until its last request has ended and its last commit is answered: then it is
    // finished, or it left rows pending. The table is asked, not the database, so the driver adds
    // no query per pass of the main loop.
    pumpUntil([&] { return !manager->downloaderForKey(key_); });
    return isFinished();
  }

 private:
  bool add(DownloadControl& manager) REQUIRES(mainThread) {
    auto outcome = std::make_shared<AddOutcome>();
    manager.addDownload(video_, outcome);
    pumpUntil([&] { return outcome->heard; });
    if (outcome->error) std::fprintf(stderr, "cache_episode: %s\n", outcome->error->localizedDescription().c_str());
    return !outcome->error;
  }

  bool isFinished() const {
    const auto stored = SqliteHandle::selectCachedByM3u8Md5(key_);
    return stored && stored->status.value_or(0) == 1;
  }

  static void pumpUntil(const std::function<bool()>& done) {
    while (!RunLoop::main().runUntil(done, std::chrono::hours(1))) {
    }
  }

  std::shared_ptr<VideoCached> video_;
  std::string key_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cache_episode PLAYLIST_URL APP_HOME\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  AppHome::setRoot(argv[2]);
  if (!AppHome::createFolders() || !SqliteHandle::initDatabase()) {
    std::fprintf(stderr, "cache_episode: cannot open the app home %s\n", argv[2]);
    return 1;
  }
  NetworkState::set(NetworkStatus::ReachableViaWiFi);

  const bool finished = EpisodeRun(argv[1]).run();
  DownloadControl::resetSharedInstance();
  // The database is left open, as the app leaves it: closing would copy its log into the file with
  // two more disk syncs, work the app leaves to SQLite's checkpoints as later commits come. Every
  // commit is in the log, which the next open reads.

  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", elapsed.count());
  if (!finished) std::fprintf(stderr, "cache_episode: the episode did not finish\n");
  return finished ? 0 : 1;
}
