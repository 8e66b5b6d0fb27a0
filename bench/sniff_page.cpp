// sniff_page PAGE_URL [--script JS] [--agent UA] [--html]
//
// Runs the page sniffer on the real web engine against one page: the site's script (default: the
// first video's source), its user agent, and with --html the page fetched by the client and loaded
// as text without a base address. Prints the address found or "fetch error!", then one line per
// navigation the web view was asked about with the answer, then the longest time the main loop
// was held during the sniff (how late a 20 ms timer on it fired at worst). Needs a GTK display (run
// it under scripts/with-broadway). Exits 0 when an address was found, 1 when not, 2 on bad
// arguments.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/NSTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppHome.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPageClient.h"
#include "platform/web/engine/WebKitEngine.h"
#include "sniff/M3u8Parser.h"

namespace {

// Longer than any sniff: 32 polls a second apart, and the checks between them.
constexpr auto kSniffLimit = std::chrono::seconds(120);

struct Options {
  std::string pageUrl;
  std::optional<std::string> script;
  std::optional<std::string> agent;
  bool html = false;
};

std::optional<Options> parse(const std::vector<std::string>& arguments) {
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const bool hasValue = i + 1 < arguments.size();
    if (arguments[i] == "--script" && hasValue) {
      options.script = arguments[++i];
    } else if (arguments[i] == "--agent" && hasValue) {
      options.agent = arguments[++i];
    } else if (arguments[i] == "--html") {
      options.html = true;
    } else if (options.pageUrl.empty() && !arguments[i].starts_with("--")) {
      options.pageUrl = arguments[i];
    } else {
      return std::nullopt;
    }
  }
  if (options.pageUrl.empty()) return std::nullopt;
  return options;
}

// Stands between a page and its view: passes everything on and keeps each navigation question
// with the view's answer.
class NavigationLog : public WebPageClient {
 public:
  NavigationLog(std::weak_ptr<WebPageClient> view, std::shared_ptr<std::vector<std::string>> lines)
      : view_(std::move(view)), lines_(std::move(lines)) {}

  bool webPageShouldStartLoad(const std::string& absoluteUrl, UIWebViewNavigationType navigationType) override {
    auto view = view_.lock();
    const bool allowed = view && view->webPageShouldStartLoad(absoluteUrl, navigationType);
    lines_->push_back((allowed ? "allowed " : "refused ") + absoluteUrl);
    return allowed;
  }
  void webPageDidStartLoad() override {
    if (auto view = view_.lock()) view->webPageDidStartLoad();
  }
  void webPageDidChangeProgress(double progress) override {
    if (auto view = view_.lock()) view->webPageDidChangeProgress(progress);
  }
  void webPageDidFinishLoad() override {
    if (auto view = view_.lock()) view->webPageDidFinishLoad();
  }
  void webPageDidFailLoad(const NSError& error) override {
    if (auto view = view_.lock()) view->webPageDidFailLoad(error);
  }
  void webPageDidChangeAddress(const std::string& absoluteUrl) override {
    if (auto view = view_.lock()) view->webPageDidChangeAddress(absoluteUrl);
  }
  void webPageDidChangeContent() override {
    if (auto view = view_.lock()) view->webPageDidChangeContent();
  }

 private:
  std::weak_ptr<WebPageClient> view_;
  std::shared_ptr<std::vector<std::string>> lines_;
};

// The real engine, with a NavigationLog before every page's view.
class LoggedEngine : public WebEngine {
 public:
  std::shared_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client) override {
    logs_.push_back(std::make_shared<NavigationLog>(client, lines_));
    return engine_.createPage(logs_.back());
  }
  const std::vector<std::string>& lines() const { return *lines_; }

 private:
  WebKitEngine engine_;
  std::vector<std::shared_ptr<NavigationLog>> logs_;
  std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

// A timer on the main loop that notes the longest gap between its fires beyond its interval.
class StallMeter {
 public:
  static constexpr double kInterval = 0.02;

  StallMeter()
      : timer_(NSTimer::scheduledTimerWithTimeInterval(kInterval, true, [this](NSTimer&) {
          const auto now = std::chrono::steady_clock::now();
          longest_ =
              std::max(longest_, std::chrono::duration<double>(now - last_) - std::chrono::duration<double>(kInterval));
          last_ = now;
        })) {}
  ~StallMeter() { timer_->invalidate(); }
  StallMeter(const StallMeter&) = delete;
  StallMeter& operator=(const StallMeter&) = delete;

  long long longestMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest_).count();
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  std::chrono::duration<double> longest_{};
  std::shared_ptr<NSTimer> timer_;
};

class SniffEnd : public M3u8ParserDelegate {
 public:
  void m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& errorInfo) override {
    ended = true;
    found = errorInfo ? std::nullopt : parser.resultUrl();
  }
  bool ended = false;
  std::optional<std::string> found;
};

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::fprintf(stderr, "usage: sniff_page PAGE_URL [--script JS] [--agent UA] [--html]\n");
    return 2;
  }
  // The user defaults the sniffer touches live in a home of this run only.
  char folder[] = "/tmp/sniff_page.XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("sniff_page: mkdtemp");
    return 1;
  }
  AppHome::setRoot(folder);
  AppHome::createFolders();
  auto engine = std::make_shared<LoggedEngine>();
  WebEngine::install(engine);

  auto end = std::make_shared<SniffEnd>();
  long long stall = 0;
  {
    StallMeter meter;
    auto parser = M3u8Parser::create();
    parser->setDelegate(end);
    parser->setPageUrl(options->pageUrl);
    parser->setSpecialJS(options->script);
    parser->setSpecialUA(options->agent);
    parser->setLoadHtml(options->html);
    parser->startParse();
    RunLoop::main().runUntil([&] { return end->ended; }, kSniffLimit);
    parser->stopParse();
    stall = meter.longestMilliseconds();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  std::printf("%s\n", end->found ? end->found->c_str() : M3u8Parser::kFetchErrorText);
  for (const auto& line : engine->lines()) std::printf("%s\n", line.c_str());
  std::printf("longest main-loop stall %lld ms\n", stall);
  return end->found ? 0 : 1;
}
