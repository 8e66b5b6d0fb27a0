/*
 * Stands in for the web engine in tests. Pages record what they are asked to load, evaluate, stop,
 * resize, click and scroll, and they send lifecycle events to their client only when a test calls
 * the matching method. Evaluation and snapshot answers are posted to the main run loop, so they
 * arrive on a later pass and only while the page still exists. The engine keeps a strong reference
 * to every page it creates.
 */
#include "support/FakeWebEngine.h"

#include "platform/dispatch/RunLoop.h"

void FakeWebPage::record(Kind kind, const std::string& url, const std::optional<std::string>& userAgent,
                         std::string html) {
  auto client = client_.lock();
  // When the client is gone the load counts as allowed; every kind is put to the client as
  // navigation type Other.
  const bool allowed = !client || client->webPageShouldStartLoad(url, UIWebViewNavigationType::Other);
  loads_.push_back({kind, url, userAgent, allowed, std::move(html)});
}

void FakeWebPage::load(const std::string& url, const std::optional<std::string>& userAgent) {
  record(Kind::Page, url, userAgent, {});
}

void FakeWebPage::loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                           const std::optional<std::string>& userAgent) {
  record(Kind::Html, baseUrl.value_or("about:blank"), userAgent, html);
}

void FakeWebPage::evaluate(const std::string& script, EvaluationHandler done) {
  evaluated_.push_back(script);
  // A hanging script takes nothing from the queue yet, so queued results go to scripts in the
  // order they are answered, not the order they were evaluated.
  if (hang_) {
    hanging_.push_back(std::move(done));
    return;
  }
  answer(std::move(done));
}

void FakeWebPage::answer(EvaluationHandler done) {
  std::string result;
  if (!evaluations_.empty()) {
    result = std::move(evaluations_.front());
    evaluations_.pop_front();
  }
  // An over-long result is answered as empty text, just like an empty queue.
  if (result.size() > kMaxResultLength) result.clear();
  // The result is chosen now, but the handler runs on a later main-loop pass and is skipped if the
  // page no longer exists.
  RunLoop::main().post([page = weak_from_this(), done = std::move(done), result = std::move(result)] {
    if (page.lock()) done(result);
  });
}

void FakeWebPage::endHangingScripts() {
  // The vector is moved out and then cleared, so hanging_ is surely empty before the ended scripts
  // are answered.
  auto ending = std::move(hanging_);
  hanging_.clear();
  for (auto& done : ending) answer(std::move(done));
}

bool FakeWebPage::navigate(const std::string& url, Kind kind) {
  // Redirects and frames reuse the user agent of the latest load, or none before the first load.
  const std::optional<std::string> userAgent = loads_.empty() ? std::nullopt : loads_.back().userAgent;
  record(kind, url, userAgent, {});
  // record has just appended this navigation, so back() holds the client's answer.
  return loads_.back().allowed;
}

void FakeWebPage::start() {
  if (auto client = client_.lock()) client->webPageDidStartLoad();
}

void FakeWebPage::progress(double value) {
  if (auto client = client_.lock()) client->webPageDidChangeProgress(value);
}

void FakeWebPage::finish() {
  if (auto client = client_.lock()) client->webPageDidFinishLoad();
}

void FakeWebPage::fail() {
  if (auto client = client_.lock()) client->webPageDidFailLoad(NSError("WebKitErrorDomain", 102, "Frame load interrupted"));
}

void FakeWebPage::snapshot(PictureHandler done) {
  ++snapshots_;
  // The picture is copied when requested, so a later setPicture does not change this answer.
  RunLoop::main().post([page = weak_from_this(), done = std::move(done), picture = picture_] {
    if (page.lock()) done(picture);
  });
}

void FakeWebPage::changeContent() {
  if (auto client = client_.lock()) client->webPageDidChangeContent();
}

void FakeWebPage::changeAddress(const std::string& url) {
  if (auto client = client_.lock()) client->webPageDidChangeAddress(url);
}

void FakeWebPage::queueEvaluations(const std::vector<std::string>& results) {
  evaluations_.insert(evaluations_.end(), results.begin(), results.end());
}

std::shared_ptr<FakeWebEngine> FakeWebEngine::install() {
  auto engine = std::make_shared<FakeWebEngine>();
  WebEngine::install(engine);
  return engine;
}

std::shared_ptr<WebPage> FakeWebEngine::createPage(const std::weak_ptr<WebPageClient>& client) {
  auto page = std::make_shared<FakeWebPage>(client);
  // Keeping every page alive here means posted answers still reach their handlers while the engine
  // lives.
  pages_.push_back(page);
  return page;
}
