// The painter's time per frame at the phone's two pixels a point, printed as median and worst:
// the app's home screen on the demo catalog (served in-process on loopback, without ads) painted
// whole, then a table of 500 rows scrolled by a finger's 8 points a frame from top to bottom, each
// frame's offset change, rows coming into view and partial repaint timed through ScreenRefresher.
// Run it pinned to one core on a Release build: taskset -c 2 build/release/bench/render_frames
#include <stdlib.h>

#include <algorithm>
#include <chrono>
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

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-58s %5zu frames  median %6.2f ms  worst %6.2f ms\n", what, times.size(), times[times.size() / 2],
              times.back());
}

// Runs the app on the demo catalog until its home screen has filled, then times its paint.
void paintHomeScreen() {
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
    std::vector<double> times;
    for (int frame = 0; frame < kWholeFrames; ++frame) times.push_back(millisecondsOf([&] { painter.paintSurface(); }));
    report("home screen, painted whole", times);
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
  std::vector<double> times;
  const CGFloat end = table->contentSize().height - table->bounds().height();
  for (CGFloat offset = kFingerPointsPerFrame; offset <= end; offset += kFingerPointsPerFrame) {
    times.push_back(millisecondsOf([&] {
      table->setContentOffset({0, offset});
      window->layoutIfNeeded();
      refresher->refresh();
    }));
  }
  report("500-row table scrolled 8 points a frame, partial repaint", times);
}

}  // namespace

int main() {
  paintHomeScreen();
  scrollTable();
  return 0;
}
