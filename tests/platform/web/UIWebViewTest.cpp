#include "platform/web/UIWebView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSUserDefaults.h"
#include "support/AppSandbox.h"
#include "support/FakeWebEngine.h"

namespace {

class CallCounter : public UIWebViewDelegate {
 public:
  void webViewDidStartLoad(UIWebView& /*webView*/) override { ++calls; }
  void webViewDidFinishLoad(UIWebView& /*webView*/) override { ++calls; }
  void webViewDidFailLoadWithError(UIWebView& /*webView*/, const NSError& /*error*/) override { ++calls; }
  void webViewDidChangeProgress(UIWebView& /*webView*/, double /*progress*/) override { ++calls; }
  int calls = 0;
};

class UIWebViewTest : public ::testing::Test {
 protected:
  AppSandbox sandbox;
  std::shared_ptr<UIWebView> view = UIWebView::create();
};

TEST_F(UIWebViewTest, EachLoadTakesTheAppsAgentElseTheRegisteredOneElseTheEnginesOwn) {
  auto engine = FakeWebEngine::install();
  auto defaults = NSUserDefaults::standardUserDefaults();
  struct Case {
    const char* name;
    std::optional<std::string> appValue;
    std::optional<std::string> registered;
    std::optional<std::string> expected;
  };
  for (const Case& check : {Case{"both", "App/1", "Site/1", "App/1"}, Case{"registered only", {}, "Site/1", "Site/1"},
                            Case{"none", {}, {}, std::nullopt}, Case{"empty app value", "", {}, std::nullopt}}) {
    SCOPED_TRACE(check.name);
    defaults->removeObjectForKey(UIWebView::kUserAgentKey);
    defaults->unregisterDefault(UIWebView::kUserAgentKey);
    if (check.appValue) defaults->setObject(*check.appValue, UIWebView::kUserAgentKey);
    if (check.registered) defaults->registerDefaults(Value{{UIWebView::kUserAgentKey, *check.registered}});

    view->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/page"));

    EXPECT_EQ(engine->lastPage()->loads().back().userAgent, check.expected);
  }
  EXPECT_EQ(engine->pages().size(), 1u) << "one page serves every load of a view";
}

TEST_F(UIWebViewTest, WithoutAnEngineNothingLoadsAndScriptsGiveNothing) {
  auto counter = std::make_shared<CallCounter>();
  view->setDelegate(counter);
  view->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/page"));
  view->loadHTMLString("<p>text</p>", std::nullopt);
  view->stopLoading();
  std::optional<std::string> result;
  view->evaluateJavaScript("1 + 1", [&](const std::string& text) { result = text; });
  EXPECT_FALSE(result) << "never answered inline";
  sandbox.time().loop().runUntilIdle();
  EXPECT_EQ(result, "");
  EXPECT_EQ(counter->calls, 0);
}

// Takes evaluation answers for as long as it lives.
class Answers {
 public:
  void take(const std::string& result) { taken.push_back(result); }
  std::vector<std::string> taken;
};

TEST_F(UIWebViewTest, AnEvaluationAnswersLaterAndOnlyWhileTheViewAndItsReceiverLive) {
  auto engine = FakeWebEngine::install();
  view->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/page"));
  auto page = engine->lastPage();
  auto answers = std::make_shared<Answers>();

  page->queueEvaluations({"first", std::string(WebPage::kMaxResultLength + 1, 'x')});
  view->evaluateJavaScript("a", answers, &Answers::take);
  view->evaluateJavaScript("b", answers, &Answers::take);
  EXPECT_TRUE(answers->taken.empty());
  sandbox.time().loop().runUntilIdle();
  EXPECT_EQ(answers->taken, (std::vector<std::string>{"first", ""}));

  struct Case {
    const char* name;
    bool releaseView;
  };
  for (const Case& check : {Case{"receiver released", false}, Case{"view released", true}}) {
    SCOPED_TRACE(check.name);
    auto target = UIWebView::create();
    target->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/page"));
    auto taker = std::make_shared<Answers>();
    std::weak_ptr<Answers> watched = taker;
    engine->lastPage()->queueEvaluations({"late"});
    target->evaluateJavaScript("c", taker, &Answers::take);
    if (check.releaseView) {
      target.reset();
    } else {
      taker.reset();
    }
    sandbox.time().loop().runUntilIdle();
    EXPECT_TRUE(!taker || taker->taken.empty());
    EXPECT_EQ(watched.expired(), !check.releaseView) << "the receiver is held weakly";
  }
}

TEST_F(UIWebViewTest, AClearedDelegateHearsNothingMore) {
  auto engine = FakeWebEngine::install();
  auto counter = std::make_shared<CallCounter>();
  view->setDelegate(counter);
  view->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/page"));
  auto page = engine->lastPage();
  page->start();
  ASSERT_EQ(counter->calls, 1);

  view->stopLoading();
  view->setDelegate(nullptr);
  page->progress(0.5);
  page->fail();
  EXPECT_EQ(counter->calls, 1);
  EXPECT_EQ(page->stops(), 1);
}

}  // namespace
