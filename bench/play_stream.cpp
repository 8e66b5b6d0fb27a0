// play_stream URL SECONDS
//
// Plays one address (an HTTP address of an HLS playlist or mp4, or a file path) through the real
// media engine for that many seconds of real time, or to its end. Prints "ready=S" when the first
// picture is decoded (seconds since start), one line a second while it plays, and a last line
// "status=ready|failed duration=S position=S frames=N". Exits 0 when it played without a failure,
// 1 when it failed, 2 on bad arguments.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/dispatch/NSTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/engine/FfmpegMediaEngine.h"
#include "platform/media/engine/FfmpegPlayerItem.h"

namespace {

using Seconds = std::chrono::duration<double>;

// Watches one item through the player: its status, its end and the seconds it played.
class StreamRun : public std::enable_shared_from_this<StreamRun> {
 public:
  explicit StreamRun(const std::string& address) : start_(std::chrono::steady_clock::now()) {
    const bool isPath = address.find("://") == std::string::npos;
    item_ = std::static_pointer_cast<FfmpegPlayerItem>(
        AVPlayerItem::playerItemWithURL(isPath ? MediaURL::fileURLWithPath(address) : MediaURL::URLWithString(address)));
    player_ = AVQueuePlayer::queuePlayerWithItems({item_});
  }

  void begin() {
    item_->addStatusObserver(shared_from_this(), &StreamRun::statusChanged);
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(shared_from_this(), AVPlayerItemDidPlayToEndTimeNotification, ObjectId(item_.get()),
                       [](StreamRun& run, const NSNotification&) { run.finish(false); });
    center.addObserver(shared_from_this(), AVPlayerItemFailedToPlayToEndTimeNotification, ObjectId(item_.get()),
                       [](StreamRun& run, const NSNotification& note) {
                         std::fprintf(stderr, "play_stream: %s\n", note.userInfo().value("error", "").c_str());
                         run.finish(true);
                       });
    ticker_ = NSTimer::scheduledTimerWithTimeInterval(1.0, shared_from_this(), &StreamRun::printSecond, true);
    player_->play();
  }

  bool failed() const { return failed_; }

  void printLast() const {
    const char* status = !failed_ && item_->status() == AVPlayerItemStatus::ReadyToPlay ? "ready" : "failed";
    std::printf("status=%s duration=%.3f position=%.3f frames=%ld\n", status, duration(),
                item_->currentTime().seconds(), item_->framesShown());
  }

 private:
  void statusChanged(AVPlayerItem& item) {
    if (item.status() == AVPlayerItemStatus::ReadyToPlay) {
      std::printf("ready=%.3f\n", Seconds(std::chrono::steady_clock::now() - start_).count());
      std::fflush(stdout);
    } else if (item.status() == AVPlayerItemStatus::Failed) {
      if (item.error()) std::fprintf(stderr, "play_stream: %s\n", item.error()->localizedDescription().c_str());
      finish(true);
    }
  }

  void printSecond() {
    std::printf("second=%d position=%.3f frames=%ld\n", ++seconds_, item_->currentTime().seconds(),
                item_->framesShown());
    std::fflush(stdout);
  }

  void finish(bool failed) {
    failed_ = failed;
    RunLoop::main().stop();
  }

  double duration() const {
    return item_->asset().statusOfValueForKey("duration") == AVKeyValueStatus::Loaded
               ? item_->asset().duration().seconds()
               : std::nan("");
  }

  std::chrono::steady_clock::time_point start_;
  std::shared_ptr<FfmpegPlayerItem> item_;
  std::shared_ptr<AVQueuePlayer> player_;
  std::shared_ptr<NSTimer> ticker_;
  int seconds_ = 0;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const double seconds = argc == 3 ? std::strtod(argv[2], &end) : 0;
  if (argc != 3 || end == argv[2] || *end != '\0' || !(seconds > 0)) {
    std::fprintf(stderr, "usage: play_stream URL SECONDS\n");
    return 2;
  }
  MediaEngine::setCurrent(std::make_shared<FfmpegMediaEngine>());
  auto run = std::make_shared<StreamRun>(argv[1]);
  run->begin();
  RunLoop::main().after(seconds, [] { RunLoop::main().stop(); });
  RunLoop::main().run();
  run->printLast();
  return run->failed() ? 1 : 0;
}
