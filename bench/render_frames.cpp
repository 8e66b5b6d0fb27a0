// The painter's time per frame at the phone's two pixels a point, printed as median and worst:
// the app's home screen on the demo catalog (served in-process on loopback, without ads) painted
// whole, then a table of 500 rows scrolled by a finger's 8 points a frame from top to bottom, each
// frame's offset change, rows coming into view and partial repaint timed through ScreenRefresher.
// Run it pinned to one core on a Release build: taskset -c 2 build/release/bench/render_frames
// [HOME.png], which also writes the home screen it painted, to look at.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppStoryboard.h"
#include "core/context/AppSettings.h"
#include "demo/BackendCatalog.h"
#include "demo/BackendServer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppHome.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceConsole.h"
#include "platform/ui/ScreenRefresher.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/WindowPainter.h"

namespace {

constexpr double kScale = 2;
constexpr int kWholeFrames = 60;
constexpr long kRows = 500;
constexpr double kFingerPointsPerFrame = 8;

// A frame's wall time, and the processor time its thread spent, which a busy machine's other
// programs do not stretch.
struct FrameTime {
  double wall = 0;
  double processor = 0;
};

double secondsOn(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

FrameTime timeOf(const std::function<void()>& work) {
  const double wall = secondsOn(CLOCK_MONOTONIC), processor = secondsOn(CLOCK_THREAD_CPUTIME_ID);
  work();
  return {(secondsOn(CLOCK_MONOTONIC) - wall) * 1000, (secondsOn(CLOCK_THREAD_CPUTIME_ID) - processor) * 1000};
}

void report(const char* what, const std::vector<FrameTime>& frames) {
  const auto line = [&frames](const char* kind, double FrameTime::*member) {
    std::vector<double> times;
    for (const auto& frame : frames) times.push_back(frame.*member);
    std::sort(times.begin(), times.end());
    std::printf("  %-10s median %6.2f ms  99th percentile %6.2f ms  worst %6.2f ms\n", kind, times[times.size() / 2],
                times[times.size() * 99 / 100], times.back());
  };
  std::printf("%s: %zu frames\n", what, frames.size());
  line("wall", &FrameTime::wall);
  line("processor", &FrameTime::processor);
}

// Runs the app on the demo catalog until its home screen has filled, then times its paint.
void paintHomeScreen(const char* picturePath) {
  char folder[] = "/tmp/render_frames.XXXXXX";
  if (!mkdtemp(folder)) return;
  BackendServer server(AppSettings::current().backendKey());
  BackendCatalog::load(VIDEOAPP_DEMO_CATALOG_DIR, server, BackendCatalog::Ads::Off);
  server.start();
  setenv("VIDEOAPP_HOME", folder, 1);
  for (const char* name : {"VIDEOAPP_CONTENT_HOST", "VIDEOAPP_REPORT_HOST", "VIDEOAPP_STREAM_HOST"}) {
    setenv(name, server.host().c_str(), 1);
  }
  AppHome::applyEnvironment();
  AppSettings::applyEnvironment();
  AppHome::createFolders();
  const auto storyboard = AppStoryboard::registerMain();
  const auto console = DeviceConsole::create(std::cout, [] { RunLoop::main().stop(); });
  console->runScript("wait 3");
  Application::run([] { return AppDelegate::create(); },
                   [&storyboard] { return storyboard->instantiateInitialViewController(); });
  if (const auto window = UIApplication::sharedApplication().keyWindow()) {
    const WindowPainter painter(window, kScale);
    // The first paint also loads the fonts and fills the caches of the text library.
    std::printf("home screen, first paint: %.2f ms\n", timeOf([&] { painter.paintSurface(); }).wall);
    std::vector<FrameTime> times;
    for (int frame = 0; frame < kWholeFrames; ++frame) times.push_back(timeOf([&] { painter.paintSurface(); }));
    report("home screen, painted whole", times);
    std::string error;
    if (picturePath && !painter.writePng(picturePath, error)) std::fprintf(stderr, "%s: %s\n", picturePath, error.c_str());
  }
  UIApplication::sharedApplication().reset();
  std::filesystem::remove_all(folder);
}

// Rows as a list screen has them: a poster, a title and a line under it.
class Rows : public UITableViewDataSource {
 public:
  Rows() {
    Bitmap poster(120, 160);
    for (size_t y = 0; y < poster.height(); ++y) {
      for (size_t x = 0; x < poster.width(); ++x) poster.setPixel(x, y, {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y), 160, 255});
    }
    poster_ = UIImage::imageWithBitmap(std::move(poster), 2);
  }
  long numberOfRowsInSection(UITableView&, long) override { return kRows; }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Subtitle, "row");
    cell->imageView()->setImage(poster_);
    cell->textLabel()->setText("青石桥 第" + std::to_string(path.row + 1) + "集");
    cell->detailTextLabel()->setText("更新至第60集 / 共80集");
    return cell;
  }

 private:
  std::shared_ptr<UIImage> poster_;
};

void scrollTable() {
  const auto window = UIWindow::create(CGRect::make(0, 0, 320, 568));
  window->setBackgroundColor(UIColor::colorWithWhite(1, 1));
  // Under a navigation bar and over a tab bar, as the list screens are.
  const auto bar = UILabel::create(CGRect::make(0, 20, 320, 44));
  bar->setText("频道");
  window->addSubview(bar);
  const auto tabs = UIView::create(CGRect::make(0, 519, 320, 49));
  tabs->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
  window->addSubview(tabs);
  const auto table = UITableView::create(CGRect::make(0, 64, 320, 455));
  const auto rows = std::make_shared<Rows>();
  table->setDataSource(rows);
  table->setRowHeight(88);
  window->addSubview(table);
  window->makeKeyAndVisible();
  table->reloadData();
  window->layoutIfNeeded();

  const auto refresher = ScreenRefresher::start([window] { return window; }, [](const ScreenRefresher::Frame&) {},
                                                kScale);
  refresher->refresh();
  // The first partial repaint also lays out and draws the rows' fonts for the first time.
  std::printf("table, first frame: %.2f ms\n", timeOf([&] {
                table->setContentOffset({0, kFingerPointsPerFrame});
                window->layoutIfNeeded();
                refresher->refresh();
              }).wall);
  std::vector<FrameTime> times;
  const CGFloat end = table->contentSize().height - table->bounds().height();
  for (CGFloat offset = 2 * kFingerPointsPerFrame; offset <= end; offset += kFingerPointsPerFrame) {
    times.push_back(timeOf([&] {
      table->setContentOffset({0, offset});
      window->layoutIfNeeded();
      refresher->refresh();
    }));
  }
  report("500-row table scrolled 8 points a frame, partial repaint", times);
}

}  // namespace

int main(int argc, char** argv) {
  paintHomeScreen(argc > 1 ? argv[1] : nullptr);
  scrollTable();
  return 0;
}
