/*
 * Tests the web view against a fake engine in a sandbox with virtual time: which user agent each
 * load sends, behaviour with no engine, script answers that come later and only to a living
 * receiver, silence after the delegate is cleared, and, in the shown fixture, how page pictures
 * are asked for, throttled, skipped while the view cannot be seen, and painted, plus taps, drags
 * and address changes forwarded between view and page. Tests drive the page through FakeWebPage
 * calls and advance or drain the sandbox's loop to let deferred work run.
 */
#include "platform/web/UIWebView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/TouchScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeWebEngine.h"
#include "support/PlatformSandbox.h"
#include "support/WindowPicture.h"

namespace {

// Counts every delegate callback in one total; the tests only need to know whether any arrived.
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
  // Declared before the view, so the sandbox exists before the view is created and outlives it.
  PlatformSandbox sandbox;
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
  // The last two cases expect no agent: nothing stored or registered, or an empty stored value.
  for (const Case& check : {Case{"both", "App/1", "Site/1", "App/1"}, Case{"registered only", {}, "Site/1", "Site/1"},
                            Case{"none", {}, {}, std::nullopt}, Case{"empty app value", "", {}, std::nullopt}}) {
    SCOPED_TRACE(check.name);
    // Both the stored value and the registered default are cleared first, so no case inherits the
    // one before it.
    defaults->removeObjectForKey(UIWebView::kUserAgentKey);
    defaults->unregisterDefault(UIWebView::kUserAgentKey);
    if (check.appValue) defaults->setObject(*check.appValue, UIWebView::kUserAgentKey);
    if (check.registered) defaults->registerDefaults(Value{{UIWebView::kUserAgentKey, *check.registered}});

    view->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/page"));

    EXPECT_EQ(engine->lastPage()->loads().back().userAgent, check.expected);
  }
  // Four loads on the same view all went to one page of the engine.
  EXPECT_EQ(engine->pages().size(), 1u) << "one page serves every load of a view";
}

// No fake engine is installed here, so loads do nothing and a script's answer comes only after the
// loop runs, as an empty string, with no delegate calls.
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

  // Answers are handed out in queue order; the second is one character over the limit and is
  // expected to arrive as an empty string.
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
    // Either the view or the receiver is dropped before the loop delivers the queued answer; in
    // both cases nothing may be taken.
    if (check.releaseView) {
      target.reset();
    } else {
      taker.reset();
    }
    sandbox.time().loop().runUntilIdle();
    EXPECT_TRUE(!taker || taker->taken.empty());
    // The receiver expires exactly when the test drops its own reference, so the view held it only
    // weakly; when the view goes, the test's reference keeps it alive.
    EXPECT_EQ(watched.expired(), !check.releaseView) << "the receiver is held weakly";
  }
}

TEST_F(UIWebViewTest, AClearedDelegateHearsNothingMore) {
  auto engine = FakeWebEngine::install();
  auto counter = std::make_shared<CallCounter>();
  view->setDelegate(counter);
  view->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/page"));
  auto page = engine->lastPage();
  // The page's start is the one callback; after stopping and clearing the delegate, neither
  // progress nor failure reaches the counter.
  page->start();
  ASSERT_EQ(counter->calls, 1);

  view->stopLoading();
  view->setDelegate(nullptr);
  page->progress(0.5);
  page->fail();
  EXPECT_EQ(counter->calls, 1);
  // stopLoading reached the page once.
  EXPECT_EQ(page->stops(), 1);
}

// A web view below a 64-point bar of a drawn window, its page loaded on the fake engine.
class ShownWebViewTest : public ::testing::Test {
 protected:
  // Blue so the view's own background is told apart from a red page picture.
  void SetUp() override {
    view->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));
    window->addSubview(view);
    view->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/page"));
    page = engine->lastPage();
  }

  // One pass of the screen's painter; a finished snapshot's answer runs first.
  std::unique_ptr<WindowPicture> painted() {
    // Drains pending work, paints one picture, then drains again so anything the paint set off
    // settles before the caller checks counts.
    sandbox.time().loop().runUntilIdle();
    auto picture = std::make_unique<WindowPicture>(window);
    sandbox.time().loop().runUntilIdle();
    return picture;
  }
  static WebPage::Picture solid(int width, int height, double red, double green, double blue) {
    // A single-colour ARGB32 surface owned by the returned Picture with cairo_surface_destroy as
    // deleter; the drawing context is destroyed after painting, the surface kept.
    WebPage::Picture picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    cairo_t* context = cairo_create(picture.get());
    cairo_set_source_rgb(context, red, green, blue);
    cairo_paint(context);
    cairo_destroy(context);
    return picture;
  }

  PlatformSandbox sandbox;
  // Installed before the view is created, so the view's page comes from this engine.
  std::shared_ptr<FakeWebEngine> engine = FakeWebEngine::install();
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  std::shared_ptr<UIWebView> view = UIWebView::create(CGRect::make(0, 64, 320, 416));
  std::shared_ptr<FakeWebPage> page;
};

TEST_F(ShownWebViewTest, TheBackgroundShowsUntilTheFirstPictureWhichThenFillsTheFrame) {
  // 640 x 832 pixels is the view's 320 x 416 points at two pixels per point.
  page->setPicture(solid(640, 832, 1, 0, 0));

  // The first paint only asks for a picture, so the blue background shows; the next paint draws
  // the red one.
  EXPECT_TRUE(painted()->at({160, 300}).near(0, 0, 255)) << "before any picture came";
  const auto drawn = painted();

  ASSERT_EQ(page->sizes(), (std::vector<FakeWebPage::Size>{{{320, 416}, 2}})) << "the frame's size, at the painter's scale";
  for (const CGPoint point : {CGPoint{1, 65}, CGPoint{160, 300}, CGPoint{318, 478}}) {
    EXPECT_TRUE(painted()->at(point).near(255, 0, 0)) << point.x << "," << point.y;
  }
  // The window has no background here, so the bar's area above the view at y 64 stays transparent.
  EXPECT_TRUE(drawn->at({160, 30}).alpha == 0) << "nothing over the bar above the view";
}

TEST_F(ShownWebViewTest, PicturesAreAskedForOnlyWhenThePageChangedAndAtMostAFewTimesASecond) {
  page->setPicture(solid(4, 4, 1, 0, 0));
  painted();
  ASSERT_EQ(page->snapshots(), 1);
  painted();
  EXPECT_EQ(page->snapshots(), 1) << "nothing changed";

  page->changeContent();
  page->changeContent();
  painted();
  // The second change also comes too soon after the first snapshot; neither asks for one before
  // the interval ends.
  EXPECT_EQ(page->snapshots(), 1) << "too soon after the last";
  const auto generation = window->displayGeneration();
  // Once the interval passes, the view asks for a redraw itself, and that paint takes one snapshot
  // for both changes.
  sandbox.time().loop().advance(1 / WebPagePictures::kPerSecond);
  EXPECT_GT(window->displayGeneration(), generation) << "the view asks to be drawn again when it may ask";
  painted();
  EXPECT_EQ(page->snapshots(), 2) << "the held-back request goes once, for both changes";

  sandbox.time().loop().advance(1);
  // A second later, a new frame size alone asks for a picture, sent at the same two pixels per
  // point.
  view->setFrame(CGRect::make(0, 64, 320, 200));
  painted();
  EXPECT_EQ(page->snapshots(), 3) << "a new size";
  EXPECT_EQ(page->sizes().back(), (FakeWebPage::Size{{320, 200}, 2}));
}

TEST_F(ShownWebViewTest, ARequestThatBringsNoPictureIsAskedAgainWithinTheLimitKeepingTheLastPicture) {
  const double interval = 1 / WebPagePictures::kPerSecond;
  page->setPicture(solid(4, 4, 1, 0, 0));
  painted();
  // From here the page answers requests with no picture; the change plus one interval already
  // makes the second request.
  page->setPicture(nullptr);
  page->changeContent();
  sandbox.time().loop().advance(interval);
  ASSERT_EQ(page->snapshots(), 2);

  EXPECT_TRUE(painted()->at({160, 300}).near(255, 0, 0)) << "the last picture stays";
  EXPECT_EQ(page->snapshots(), 2) << "not before the limit";
  sandbox.time().loop().advance(interval);
  EXPECT_EQ(page->snapshots(), 3);
  sandbox.time().loop().advance(1);
  // Each interval without a picture asks again: over one second that is kPerSecond more requests,
  // for example 7 in all if kPerSecond were 4.
  EXPECT_EQ(page->snapshots(), 3 + static_cast<int>(WebPagePictures::kPerSecond));
}

TEST_F(ShownWebViewTest, AViewOffShowNeverAsksForAPictureWhateverItsPageDoes) {
  struct Case {
    const char* name;
    std::function<void(UIWebView&)> hide;
    std::function<void(UIWebView&)> show;
  };
  // Changes, paints and a second's wait while the view cannot be seen; none of it may ask for a
  // picture or send a size.
  const auto changesWhileOff = [this](FakeWebPage& hiddenPage) {
    hiddenPage.changeContent();
    painted();
    sandbox.time().loop().advance(1);
    hiddenPage.changeContent();
    painted();
  };
  for (const Case& check : {Case{"hidden", [](UIWebView& shown) { shown.setHidden(true); },
                                 [](UIWebView& shown) { shown.setHidden(false); }},
                            Case{"transparent", [](UIWebView& shown) { shown.setAlpha(0); },
                                 [](UIWebView& shown) { shown.setAlpha(1); }},
                            Case{"out of the window", [](UIWebView& shown) { shown.removeFromSuperview(); },
                                 [this](UIWebView& shown) { window->addSubview(shown.shared_from_this()); }}}) {
    SCOPED_TRACE(check.name);
    // Covers the whole window and is added last, so it is on top of the fixture's view.
    auto hidden = UIWebView::create(CGRect::make(0, 0, 320, 480));
    window->addSubview(hidden);
    hidden->loadRequest(NSURL::URLWithString("http://127.0.0.1:1/hidden"));
    auto& hiddenPage = *engine->lastPage();
    check.hide(*hidden);
    changesWhileOff(hiddenPage);
    EXPECT_EQ(hiddenPage.snapshots(), 0) << "never drawn";
    EXPECT_TRUE(hiddenPage.sizes().empty());

    check.show(*hidden);
    painted();
    // Shown again, one paint takes a single snapshot; hiding it once more stops further requests.
    ASSERT_EQ(hiddenPage.snapshots(), 1);
    check.hide(*hidden);
    changesWhileOff(hiddenPage);
    EXPECT_EQ(hiddenPage.snapshots(), 1) << "drawn before";
    hidden->removeFromSuperview();
  }
}

TEST_F(ShownWebViewTest, AChangeOnShowIsPicturedWithoutWaitingForTheNextDraw) {
  page->setPicture(solid(4, 4, 1, 0, 0));
  painted();
  page->changeContent();
  sandbox.time().loop().advance(1 / WebPagePictures::kPerSecond);
  sandbox.time().loop().runUntilIdle();

  // The change was pictured within the interval by the loop alone, without a paint in between.
  EXPECT_EQ(page->snapshots(), 2) << "a shot taken now shows the change";
}

TEST_F(ShownWebViewTest, AFingersTapClicksThePageAndItsDragScrollsItInPagePoints) {
  TouchScreen screen(window);

  // Both gestures are expected to return nullopt; the view starts at y 64, so the tap at y 164
  // lands at page point (100, 100).
  ASSERT_EQ(screen.tapAt({100, 164}), std::nullopt);
  ASSERT_EQ(screen.drag({100, 400}, {80, 250}, 0.3), std::nullopt);

  EXPECT_EQ(page->clicks(), (std::vector<CGPoint>{{100, 100}}));
  // The page follows the finger step by step as it moves.
  ASSERT_GT(page->scrolls().size(), 1u);
  CGPoint scrolled{};
  for (const CGPoint step : page->scrolls()) {
    EXPECT_GE(step.y, 0) << "the content moves up under a finger moving up";
    scrolled = {scrolled.x + step.x, scrolled.y + step.y};
  }
  EXPECT_NEAR(scrolled.x, 20, 1e-9);
  // The finger moved by (−20, −150); the scroll steps add up to the opposite, in points rather
  // than pixels.
  EXPECT_NEAR(scrolled.y, 150, 1e-9);
}

TEST_F(ShownWebViewTest, TheDumpFollowsThePagesOwnNavigations) {
  page->changeAddress("http://127.0.0.1:1/next");
  EXPECT_EQ(view->dumpDescription(), "http://127.0.0.1:1/next");
  // An empty address leaves the dump at the last real one.
  page->changeAddress("");
  EXPECT_EQ(view->dumpDescription(), "http://127.0.0.1:1/next") << "no address leaves the last";
}

}  // namespace
