#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPageClient.h"

// A scripted page: it records every load it was asked for with the user agent and whether the
// view allowed it, answers evaluations from a queue ("" once the queue is empty, "" for a text
// over kMaxResultLength) on the next pass of the main loop, and reports start, progress, finish and
// failure when the test says so, straight to its view. While scripts hang, evaluations wait
// unanswered until the test ends them. It records its sizes, snapshot requests (answered on the
// next pass with the picture the test set, null by default), clicks and scrolls, and tells its view
// of new content and addresses when the test says so.
class FakeWebPage : public WebPage, public std::enable_shared_from_this<FakeWebPage> {
 public:
  enum class Kind { Page, Html, Redirect, Frame };
  struct Load {
    Kind kind;
    std::string url;  // "about:blank" for a text without a base address
    std::optional<std::string> userAgent;
    bool allowed;
    std::string html;
  };

  explicit FakeWebPage(std::weak_ptr<WebPageClient> client) : client_(std::move(client)) {}

  void load(const std::string& url, const std::optional<std::string>& userAgent) override;
  void loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                const std::optional<std::string>& userAgent) override;
  void stop() override { ++stops_; }
  void evaluate(const std::string& script, EvaluationHandler done) override;
  struct Size {
    CGSize points;
    double scale;
    bool operator==(const Size&) const = default;
  };
  void resize(CGSize points, double scale) override { sizes_.push_back({points, scale}); }
  void snapshot(PictureHandler done) override;
  void click(CGPoint point) override { clicks_.push_back(point); }
  void scrollBy(CGPoint distance) override { scrolls_.push_back(distance); }

  // The page asks its view about a redirect or a frame of the current load; the answer is recorded.
  bool navigate(const std::string& url, Kind kind);
  void start();
  void progress(double value);
  void finish();
  void fail();
  void changeContent();
  void changeAddress(const std::string& url);
  // Later snapshots answer this picture.
  void setPicture(Picture picture) { picture_ = std::move(picture); }

  // The next evaluations answer these, one each, in order.
  void queueEvaluations(const std::vector<std::string>& results);
  // Scripts evaluated from now on never end by themselves (as an endless loop or a dialog waiting).
  void hangScripts(bool hang) { hang_ = hang; }
  // The hanging scripts end: each answers (in order, from the queue) on the next pass.
  void endHangingScripts();
  size_t hangingScripts() const { return hanging_.size(); }

  const std::vector<Load>& loads() const { return loads_; }
  const std::vector<std::string>& evaluatedScripts() const { return evaluated_; }
  int stops() const { return stops_; }
  const std::vector<Size>& sizes() const { return sizes_; }
  int snapshots() const { return snapshots_; }
  const std::vector<CGPoint>& clicks() const { return clicks_; }
  const std::vector<CGPoint>& scrolls() const { return scrolls_; }

 private:
  void record(Kind kind, const std::string& url, const std::optional<std::string>& userAgent, std::string html);
  void answer(EvaluationHandler done);

  std::weak_ptr<WebPageClient> client_;
  std::vector<Load> loads_;
  std::deque<std::string> evaluations_;
  std::vector<std::string> evaluated_;
  bool hang_ = false;
  std::vector<EvaluationHandler> hanging_;
  int stops_ = 0;
  std::vector<Size> sizes_;
  int snapshots_ = 0;
  Picture picture_;
  std::vector<CGPoint> clicks_;
  std::vector<CGPoint> scrolls_;
};

// The process's web engine for a test, installed by install() (ProcessReset removes it). It keeps every
// page it made.
class FakeWebEngine : public WebEngine, public std::enable_shared_from_this<FakeWebEngine> {
 public:
  static std::shared_ptr<FakeWebEngine> install();

  std::shared_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client) override;

  const std::vector<std::shared_ptr<FakeWebPage>>& pages() const { return pages_; }
  // Null when no page was made.
  std::shared_ptr<FakeWebPage> lastPage() const { return pages_.empty() ? nullptr : pages_.back(); }

 private:
  std::vector<std::shared_ptr<FakeWebPage>> pages_;
};
