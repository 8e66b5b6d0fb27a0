/*
 * Tests WebViewController as the home screen opens it: the top of a navigation controller
 * presented modally, with FakeWebEngine standing in for the page loader. open() presents the page
 * and waits one transition. engine() returns the last page the engine made, whose start, progress
 * and finish calls drive the controller's progress bar and the cache settings it stores. The tests
 * cover layout, the bar's behaviour across loads, stored defaults, teardown on close, and
 * addresses that do not parse.
 */
#include "browse/WebViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIProgressView.h"
#include "platform/web/UIWebView.h"
#include "support/FakeWebEngine.h"
#include "support/ScreenHarness.h"

namespace {

constexpr const char* kAddress = "http://127.0.0.1:1/promo.html";

class WebViewControllerTest : public ::testing::Test {
 protected:
  // The page as the home screen opens it: the top of a navigation controller presented modally.
  void open(const std::string& address) {
    auto home = harness.show<UIViewController>();
    auto web = WebViewController::create();
    web->setUrlStr(address);
    home->presentViewController(UINavigationController::create(web), true);
    // Waiting out the transition lets presented() find the new page.
    harness.advance(UIViewController::kTransitionDuration);
    page = harness.presented<WebViewController>();
  }
  FakeWebPage& engine() { return *engine_->lastPage(); }

  ScreenHarness harness;
  // The fake engine is installed as a member so it is in place before any page is created.
  std::shared_ptr<FakeWebEngine> engine_ = FakeWebEngine::install();
  std::shared_ptr<WebViewController> page;
};

TEST_F(WebViewControllerTest, LoadsTheAddressWithACloseButtonAndAHiddenBarOnTheNavigationBar) {
  open(kAddress);
  ASSERT_TRUE(page);

  ASSERT_EQ(engine().loads().size(), 1u);
  EXPECT_EQ(engine().loads()[0].url, kAddress);
  EXPECT_TRUE(page->webview()->scalesPageToFit());
  EXPECT_EQ(page->closeButton()->titleForState(UIControlStateNormal), "关闭");
  auto bar = page->navigationController()->navigationBar();
  ASSERT_TRUE(page->progressView());
  EXPECT_EQ(page->progressView()->superview(), bar);
  // The bar is 2.5 points tall and spans the navigation bar's full width along its bottom edge.
  EXPECT_EQ(page->progressView()->frame(),
            (CGRect{{0, bar->frame().size.height - 2.5}, {bar->frame().size.width, 2.5}}));
  EXPECT_TRUE(page->progressView()->isHidden());
}

TEST_F(WebViewControllerTest, ThePageBeginsBelowTheNavigationBar) {
  open(kAddress);
  const auto web = page->webview();
  const CGFloat barBottom = page->navigationController()->navigationBar()->frame().maxY();
  // In window coordinates, the web view fills a 320 by 568 screen from the navigation bar's bottom
  // down.
  EXPECT_EQ(web->convertRectToView(web->bounds(), nullptr), CGRect::make(0, barBottom, 320, 568 - barBottom));
}

TEST_F(WebViewControllerTest, TheBarShowsAtTheStartAndFollowsTheProgressToOne) {
  open(kAddress);
  auto bar = page->progressView();

  engine().start();
  EXPECT_FALSE(bar->isHidden());
  engine().progress(0.4);
  EXPECT_FLOAT_EQ(bar->progress(), 0.4f);
  // Within one load the bar never goes back.
  engine().progress(0.3);
  EXPECT_FLOAT_EQ(bar->progress(), 0.4f);
  engine().finish();
  EXPECT_FLOAT_EQ(bar->progress(), 1.0f);
  EXPECT_FALSE(bar->isHidden());

  // A later load (a link followed) starts the bar over.
  engine().start();
  // A new start resets the bar to 0.
  EXPECT_FLOAT_EQ(bar->progress(), 0.0f);
}

TEST_F(WebViewControllerTest, EveryFinishedLoadTurnsTheCachesOffInTheStoredDefaults) {
  open(kAddress);
  auto defaults = NSUserDefaults::standardUserDefaults();
  engine().start();
  EXPECT_TRUE(defaults->objectForKey(WebViewController::kCacheModelKey).is_null());

  engine().finish();

  // Rereading after a reset shows the values were stored, not only held in memory: a cache model
  // of 0, with disk and offline caches off.
  NSUserDefaults::resetStandardUserDefaults();
  auto stored = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(stored->objectForKey(WebViewController::kCacheModelKey), Value(0));
  EXPECT_EQ(stored->objectForKey(WebViewController::kDiskCacheEnabledKey), Value(false));
  EXPECT_EQ(stored->objectForKey(WebViewController::kOfflineCacheKey), Value(false));

  // A stored 3 is overwritten with 0 by the next finished load.
  stored->setInteger(3, WebViewController::kCacheModelKey);
  engine().start();
  engine().finish();
  EXPECT_EQ(stored->objectForKey(WebViewController::kCacheModelKey), Value(0));
}

TEST_F(WebViewControllerTest, CloseWhileLoadingStopsThePageAndNothingArrivesAfterwards) {
  open(kAddress);
  auto& loading = engine();
  loading.start();
  std::weak_ptr<WebViewController> closed = page;
  auto bar = page->progressView();

  harness.driver().tap(*page->closeButton());
  // Dropping the test's own reference lets the weak pointer show that closing frees the
  // controller.
  page.reset();
  harness.advance(UIViewController::kTransitionDuration);

  EXPECT_FALSE(harness.presented());
  EXPECT_FALSE(closed.lock());
  // The loading page is stopped once, and later progress or finish reaches nothing: the bar stays
  // at 0 and no defaults are written.
  EXPECT_EQ(loading.stops(), 1);
  loading.progress(0.9);
  loading.finish();
  EXPECT_FLOAT_EQ(bar->progress(), 0.0f);
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey(WebViewController::kCacheModelKey).is_null());
}

TEST_F(WebViewControllerTest, AnAddressThatDoesNotParseLoadsNothing) {
  // An empty address, a space, a bad percent escape and a non-ASCII host. None loads anything on
  // any page, and each page is closed before the next opens.
  for (const std::string address : {"", "http://127.0.0.1/a page", "http://127.0.0.1/%zz", "http://例子.cn/"}) {
    SCOPED_TRACE(address);
    open(address);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->url());
    for (const auto& made : engine_->pages()) EXPECT_TRUE(made->loads().empty());
    page->btn_close_click();
    harness.advance(UIViewController::kTransitionDuration);
  }
}

}  // namespace
