// The app: applies the launch environment, registers the storyboard and runs the application with
// its delegate until the main loop stops. --dump prints what the window shows once start-up has
// shown it; --exit-after SECONDS stops the loop after that long. --console takes device console
// commands from standard input, --do "cmd; cmd" from its argument; either stops the app when its
// commands are done. --window shows the app in a window of the display the environment names and
// takes its pointer and keys as touches, and web addresses the app opens go to the desktop's
// browser; closing the window stops the app.
// --shot PATH.png writes the key window as a picture when the app stops (after the last console
// command, or at --exit-after).
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppStoryboard.h"
#include "core/context/AppSettings.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppHome.h"
#include "platform/kits/SplashCacheKit.h"
#include "platform/kits/WeChatClient.h"
#include "platform/media/engine/FfmpegMediaEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceConsole.h"
#include "platform/ui/TouchScreen.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/WindowPainter.h"
#include "platform/web/WebEngine.h"
#include "platform/web/engine/DesktopURLOpener.h"
#include "platform/web/engine/WebKitEngine.h"
#include "platform/web/engine/WindowDisplay.h"

namespace {

constexpr const char* kUsage =
    "usage: videoapp [--window] [--dump] [--exit-after SECONDS] [--console | --do \"COMMAND; COMMAND...\"]\n"
    "                [--shot PATH.png]\n";
// How often the dump looks again for a window that start-up has not shown yet.
constexpr double kDumpPollInterval = 0.1;
// How long the shown window is left to take in the first replies before the dump.
constexpr double kDumpSettleDelay = 3.0;

struct Options {
  bool window = false;
  bool dump = false;
  std::optional<double> exitAfter;
  bool console = false;
  std::optional<std::string> script;
  std::optional<std::string> shot;
};

std::optional<Options> parse(const std::vector<std::string>& arguments) {
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--window") {
      options.window = true;
    } else if (arguments[i] == "--dump") {
      options.dump = true;
    } else if (arguments[i] == "--exit-after" && i + 1 < arguments.size()) {
      char* end = nullptr;
      const double seconds = std::strtod(arguments[++i].c_str(), &end);
      if (*end != '\0' || !(seconds >= 0)) return std::nullopt;
      options.exitAfter = seconds;
    } else if (arguments[i] == "--console") {
      options.console = true;
    } else if (arguments[i] == "--do" && i + 1 < arguments.size()) {
      options.script = arguments[++i];
    } else if (arguments[i] == "--shot" && i + 1 < arguments.size()) {
      options.shot = arguments[++i];
    } else {
      return std::nullopt;
    }
  }
  if (options.console && options.script) return std::nullopt;
  return options;
}

void dumpWindow() {
  const auto window = UIApplication::sharedApplication().keyWindow();
  if (window) std::cout << TouchScreen(window).dump() << std::flush;
}

// Prints the window's dump a moment after the first pass that finds it shown, so that the replies
// the first screen asked for at start-up have filled it.
void dumpWhenShown() {
  const auto window = UIApplication::sharedApplication().keyWindow();
  if (!window || !window->isKeyWindow()) {
    RunLoop::main().after(kDumpPollInterval, dumpWhenShown);
    return;
  }
  RunLoop::main().after(kDumpSettleDelay, dumpWindow);
}

// False when there is no window or the file cannot be written, after saying why.
bool writeShot(const std::string& path) {
  const auto window = UIApplication::sharedApplication().keyWindow();
  if (!window) {
    std::cerr << "videoapp: no window to write to " << path << "\n";
    return false;
  }
  std::string error;
  if (WindowPainter(window).writePng(path, error)) return true;
  std::cerr << "videoapp: cannot write " << path << ": " << error << "\n";
  return false;
}

// The device console of --console or --do, if asked for; it stops the app once its commands are done.
std::shared_ptr<DeviceConsole> startConsole(const Options& options) {
  if (!options.console && !options.script) return nullptr;
  auto console = DeviceConsole::create(std::cout, [] { RunLoop::main().stop(); });
  if (options.script) {
    console->runScript(*options.script);
  } else {
    console->readFrom(STDIN_FILENO);
  }
  return console;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  AppHome::applyEnvironment();
  AppSettings::applyEnvironment();
  // A phone gives every app its home folders before it starts.
  AppHome::createFolders();
  // Web views load their pages with WebKitGTK; its thread starts with the first page.
  WebEngine::install(std::make_shared<WebKitEngine>());
  auto storyboard = AppStoryboard::registerMain();
  // The app plays for real; tests of the app keep the fake engine.
  MediaEngine::setCurrent(std::make_shared<FfmpegMediaEngine>());
  auto& loop = RunLoop::main();
  // These are queued before launch, so they run on the loop's passes after start-up.
  if (options->dump) loop.post(dumpWhenShown);
  if (options->exitAfter) loop.after(*options->exitAfter, [] { RunLoop::main().stop(); });
  std::shared_ptr<WindowDisplay> display;
  if (options->window) {
    display = WindowDisplay::open([] { RunLoop::main().stop(); });
    if (!display) {
      std::cerr << "videoapp: --window needs a display (DISPLAY, or GDK_BACKEND=broadway and BROADWAY_DISPLAY)\n";
      return 1;
    }
    // Web pages the app opens outside itself go to the desktop's browser beside the window.
    UIApplication::sharedApplication().setURLOpener(&DesktopURLOpener::open);
  }
  // The demo's WeChat app answers each shared title as sent.
  WeChatClient::shared().setAnswersSends(true);
  const auto console = startConsole(*options);
  const int status = Application::run([] { return AppDelegate::create(); },
                                      [&storyboard] { return storyboard->instantiateInitialViewController(); });
  const bool shotWritten = !options->shot || writeShot(*options->shot);
  // A fetch of splash ads may still wait on the backend: it is cancelled, not waited for.
  SplashCacheKit::shared().stop();
  // The app lets go of its delegate and screens while the services they hold still exist, not in
  // the unordered teardown of the process-wide objects.
  UIApplication::sharedApplication().reset();
  return status == 0 && !shotWritten ? 1 : status;
}
