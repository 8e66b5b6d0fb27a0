// play_stream [--serve FOLDER] [--pause AT:FOR] [--audio-out PATH.wav] [--draw SCALE] URL SECONDS
//
// Plays one address (an HTTP address of an HLS playlist or mp4, or a file path) through the real
// media engine for that many seconds of real time, or to its end. With --serve, the app's loopback
// file server serves the folder and URL is a path in it, as the player plays a cached episode.
// With --pause, playback pauses AT seconds after the start for FOR seconds. With --audio-out, the
// sound goes to that WAV file instead of the sound device. With --draw, the pictures are drawn as the
// app's window draws them: a player layer filling a window of the phone's landscape screen, painted
// by the window's refresher at SCALE pixels to a point into an offscreen surface whenever the layer
// asks (what reaches a display from there is not done).
// Prints "ready=S" when the first picture is decoded (seconds since start), one line a second while
// it plays, and a last line
// "status=ready|failed duration=S position=S frames=N dropped=N sound=yes|no peak_memory=MB" (frames: the
// pictures shown; dropped: those that fell due behind a newer one and were never shown; sound: whether
// sound played with them, the stream's own or a rendition its master holds apart).
// Exits 0 when it played without a failure, 1 when it failed, 2 on bad arguments.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include "platform/dispatch/NSTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/engine/FfmpegMediaEngine.h"
#include "platform/media/engine/FfmpegPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/net/LoopbackFileServer.h"
#include "platform/ui/ScreenRefresher.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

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

  void drawAt(double scale) {
    UIScreen::mainScreen().setScale(scale);
    UIScreen::mainScreen().rotateTo(UIInterfaceOrientation::LandscapeRight);
    const CGRect screen = UIScreen::mainScreen().bounds();
    window_ = UIWindow::create(screen);
    layer_ = AVPlayerLayer::playerLayerWithPlayer(player_);
    layer_->setFrame(screen);
    window_->layer()->addSublayer(layer_);
    refresher_ = ScreenRefresher::start([window = window_] { return window; }, [](const ScreenRefresher::Frame&) {}, scale);
  }

  void pauseAt(double at, double seconds) {
    RunLoop::main().after(at, weakBind(shared_from_this(), [seconds](StreamRun& run) {
      std::printf("paused position=%.3f\n", run.item_->currentTime().seconds());
      run.player_->pause();
      RunLoop::main().after(seconds, weakBind(run.shared_from_this(), [](StreamRun& resumed) { resumed.player_->play(); }));
    }));
  }

  void printLast() const {
    const char* status = !failed_ && item_->status() == AVPlayerItemStatus::ReadyToPlay ? "ready" : "failed";
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("status=%s duration=%.3f position=%.3f frames=%ld dropped=%ld sound=%s peak_memory=%.1f\n", status,
                duration(), item_->currentTime().seconds(), item_->framesShown(), item_->framesDropped(),
                item_->hasSound() ? "yes" : "no", static_cast<double>(usage.ru_maxrss) / 1024);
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
  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<AVPlayerLayer> layer_;
  std::shared_ptr<ScreenRefresher> refresher_;
  int seconds_ = 0;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::optional<std::string> served;
  std::optional<std::pair<double, double>> pause;
  std::optional<double> drawScale;
  bool usable = true;
  while (usable && arguments.size() > 2 && arguments[0].starts_with("--")) {
    const std::string option = arguments[0];
    const std::string value = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    double at = 0;
    double length = 0;
    if (option == "--serve") {
      served = value;
    } else if (option == "--audio-out" && !value.empty()) {
      ::setenv("VIDEOAPP_AUDIO_OUT", value.c_str(), 1);
    } else if (option == "--draw" && std::sscanf(value.c_str(), "%lf", &at) == 1 && at > 0) {
      drawScale = at;
    } else if (option == "--pause" && std::sscanf(value.c_str(), "%lf:%lf", &at, &length) == 2 && at >= 0 &&
               length > 0) {
      pause = std::pair(at, length);
    } else {
      usable = false;
    }
  }
  char* end = nullptr;
  const double seconds = usable && arguments.size() == 2 ? std::strtod(arguments[1].c_str(), &end) : 0;
  if (!usable || arguments.size() != 2 || *end != '\0' || !(seconds > 0)) {
    std::fprintf(stderr,
                 "usage: play_stream [--serve FOLDER] [--pause AT:FOR] [--audio-out PATH.wav] [--draw SCALE] URL SECONDS\n");
    return 2;
  }
  LoopbackFileServer server;
  std::string address = arguments[0];
  if (served) {
    server.setDocumentRoot(*served);
    if (!server.start()) {
      std::fprintf(stderr, "play_stream: cannot serve %s\n", served->c_str());
      return 2;
    }
    address = "http://127.0.0.1:" + std::to_string(server.listeningPort()) + "/" + address;
  }
  MediaEngine::setCurrent(std::make_shared<FfmpegMediaEngine>());
  auto run = std::make_shared<StreamRun>(address);
  if (drawScale) run->drawAt(*drawScale);
  run->begin();
  if (pause) run->pauseAt(pause->first, pause->second);
  RunLoop::main().after(seconds, [] { RunLoop::main().stop(); });
  RunLoop::main().run();
  run->printLast();
  server.stop();
  return run->failed() ? 1 : 0;
}
